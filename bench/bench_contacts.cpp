// The contact list's hot paths: reading a CSV import, indexing, filtering and searching, rebuilding the list after
// a change,
// and one keystroke in the search field as the user waits for it (filter, rows laid out, list painted), beside its
// floor: a plain substring scan over the same lower-cased texts, timed in the same loop.
#include "widgets/contacts/contact_exchange.h"
#include "widgets/contacts/contact_manager_widget.h"
#include "widgets/contacts/contact_search_index.h"

#include "persistence/app_paths.h"
#include "persistence/json_file.h"
#include "widgets/frame/board_interface.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {
const QDateTime kNow(QDate(2025, 3, 14), QTime(9, 30, 12));

ContactList sampleContacts(int count)
{
    QByteArray csv = "Name,Email,Phone,Company,Title,Tags\r\n";
    for (int i = 0; i < count; ++i)
        csv += QStringLiteral("Person %1,person%1@mail.test,+34 600 %1,Company %2,Engineer,\"work,team%2\"\r\n")
                   .arg(i)
                   .arg(i % 37)
                   .toUtf8();
    return contactexchange::importCsv(csv, kNow);
}

// The least of the board a contact manager needs.
class BenchBoard : public QWidget, public BoardInterface {
public:
    explicit BenchBoard(const QString& folder)
        : paths_(folder, folder)
    {
    }
    QWidget* boardWidget() override { return this; }
    const AppPaths& paths() const override { return paths_; }
    void guardar_notas() override {}
    void update_note_stacking() override {}
    void refrescar_transparencia() override {}
    void show_message(const QString&) override {}
    void show_notification(const QString&, int) override {}
    BoardItem* crear_widget_desde_datos(const Record&) override { return nullptr; }
    BoardItem* agregar_nota() override { return nullptr; }
    void agregar_widget(const QString&) override {}
    TemplateManager* template_manager() override { return nullptr; }
    void toggle_transparency() override {}
    void reiniciar_template_desde_menu() override {}

private:
    AppPaths paths_;
};

// A contacts file of `count` contacts in a temporary folder, and a shown board holding a contact manager on it.
struct ShownManager {
    QTemporaryDir dir;
    BenchBoard board{dir.path()};
    std::unique_ptr<ContactManagerWidget> widget;

    explicit ShownManager(int count)
    {
        Record document = Record::array();
        for (const Record& c : sampleContacts(count))
            document.push_back(c);
        jsonfile::writeDocument(board.paths().contactsFile(), document, 2);
        board.resize(800, 700);
        board.show();
        widget = std::make_unique<ContactManagerWidget>(&board, Record());
        widget->setGeometry(20, 20, 280, 500);
        widget->show();
        QCoreApplication::processEvents();
    }
};

// The floor: the lower-cased texts a search looks in, and a scan for the text in each.
struct Floor {
    QList<QStringList> texts;

    explicit Floor(const ContactList& contacts)
    {
        for (const Record& c : contacts) {
            QStringList fields;
            for (const char* key : {"name", "company", "email"})
                fields << contact::text(c, key).toLower();
            for (const QString& tag : contact::tags(c))
                fields << tag.toLower();
            texts << fields;
        }
    }

    int scan(const QString& search) const
    {
        const QString needle = search.toLower();
        int found = 0;
        for (const QStringList& fields : texts) {
            for (const QString& field : fields) {
                if (field.contains(needle)) {
                    ++found;
                    break;
                }
            }
        }
        return found;
    }
};

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// One keystroke: the search text changes, pending work runs (the list lays its rows out) and the list paints.
// Range 0: contacts; range 1: 0 for searches that switch between every contact and a tenth of them (the most
// rows to lay out), 1 for typing a name that narrows the list to a few rows. Each iteration times the keystroke, then the floor on the
// same text; the floor's mean and the ratio of the two are counters.
void BM_SearchKeystroke(benchmark::State& state)
{
    const int count = int(state.range(0));
    // Every step changes the rows: all of them and a tenth of them in turn.
    const QStringList broad = {QString(), QStringLiteral("person 1"), QStringLiteral("person"),
                               QStringLiteral("person 9")};
    const QStringList narrow = {QStringLiteral("person 42"), QStringLiteral("person 421"), QStringLiteral("person 4")};
    const QStringList& searches = state.range(1) == 0 ? broad : narrow;
    ShownManager manager(count);
    const Floor floor(manager.widget->contactList());
    QListView* list = manager.widget->contactsList();
    double floorTotal = 0;
    double keystrokeTotal = 0;
    int step = 0;
    int matched = 0;
    for (auto _ : state) {
        const QString& search = searches.at(step++ % searches.size());
        const auto start = Clock::now();
        manager.widget->searchInput()->setText(search);
        QCoreApplication::processEvents();
        list->viewport()->repaint();
        const double keystroke = millisecondsSince(start);
        state.SetIterationTime(keystroke / 1000.0);
        keystrokeTotal += keystroke;

        const auto floorStart = Clock::now();
        matched = floor.scan(search);
        benchmark::DoNotOptimize(matched);
        floorTotal += millisecondsSince(floorStart);
    }
    if (list->model()->rowCount() != matched)
        state.SkipWithError("the list and the floor disagree on the rows");
    const double floorMean = floorTotal / double(state.iterations());
    state.counters["last_rows"] = double(matched);
    state.counters["floor_ms"] = floorMean;
    state.counters["ratio"] = keystrokeTotal / floorTotal;
}
BENCHMARK(BM_SearchKeystroke)
    ->ArgsProduct({{1000, 10000}, {0, 1}})
    ->ArgNames({"contacts", "narrow"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_ImportCsv(benchmark::State& state)
{
    const int count = int(state.range(0));
    const QByteArray csv = contactexchange::exportCsv(sampleContacts(count));
    for (auto _ : state)
        benchmark::DoNotOptimize(contactexchange::importCsv(csv, kNow));
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ImportCsv)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Taking the searched texts from the contacts: once per change of the list.
void BM_SearchIndexBuild(benchmark::State& state)
{
    const ContactList contacts = sampleContacts(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ContactSearchIndex(contacts));
}
BENCHMARK(BM_SearchIndexBuild)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Filtering and searching on the built index: what a keystroke or a filter button costs before the list lays out.
void BM_FilterAndSearch(benchmark::State& state)
{
    const ContactSearchIndex index(sampleContacts(int(state.range(0))));
    for (auto _ : state) {
        benchmark::DoNotOptimize(index.apply(QStringLiteral("recent"), QString()));
        benchmark::DoNotOptimize(index.apply(QStringLiteral("work"), QStringLiteral("team3")));
    }
}
BENCHMARK(BM_FilterAndSearch)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// What follows a change of a contact: the rows' texts and the search index built again, the list laid out and
// painted.
void BM_RebuildList(benchmark::State& state)
{
    ShownManager manager(int(state.range(0)));
    QListView* list = manager.widget->contactsList();
    for (auto _ : state) {
        manager.widget->load_contacts();
        QCoreApplication::processEvents();
        list->viewport()->repaint();
    }
}
BENCHMARK(BM_RebuildList)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
