// The contact list's hot paths: reading a CSV import, filtering and searching (run on every keystroke in the
// search field) and rebuilding the list of row widgets that follows each of them.
#include "widgets/contacts/contact_exchange.h"
#include "widgets/contacts/contact_filter.h"
#include "widgets/contacts/contact_manager_widget.h"

#include "persistence/app_paths.h"
#include "widgets/frame/board_interface.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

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

void BM_ImportCsv(benchmark::State& state)
{
    const int count = int(state.range(0));
    const QByteArray csv = contactexchange::exportCsv(sampleContacts(count));
    for (auto _ : state)
        benchmark::DoNotOptimize(contactexchange::importCsv(csv, kNow));
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ImportCsv)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_FilterAndSearch(benchmark::State& state)
{
    const ContactList contacts = sampleContacts(int(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(contactfilter::apply(contacts, QStringLiteral("recent"), QString()));
        benchmark::DoNotOptimize(contactfilter::apply(contacts, QStringLiteral("work"), QStringLiteral("team3")));
    }
}
BENCHMARK(BM_FilterAndSearch)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_RebuildList(benchmark::State& state)
{
    QTemporaryDir dir;
    const QByteArray file = [&] {
        QByteArray bytes = "[";
        const ContactList contacts = sampleContacts(int(state.range(0)));
        for (int i = 0; i < contacts.size(); ++i)
            bytes += (i ? "," : "") + QByteArray::fromStdString(contacts.at(i).dump());
        return bytes + "]";
    }();
    AppPaths paths(dir.path(), dir.path());
    QFile out(paths.contactsFile());
    out.open(QIODevice::WriteOnly);
    out.write(file);
    out.close();
    BenchBoard board(dir.path());
    ContactManagerWidget widget(&board, Record());
    for (auto _ : state) {
        widget.load_contacts();
        // The old rows are deleted later, as the event loop would between two keystrokes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_RebuildList)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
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
