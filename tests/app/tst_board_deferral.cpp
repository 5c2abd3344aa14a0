#include "board_fixture.h"

#include "app/board_deferral.h"
#include "app/board_search_model.h"
#include "app/board_search_panel.h"
#include "catalogue/widget_catalogue.h"
#include "persistence/json_file.h"
#include "persistence/sync_stamp.h"
#include "widgets/frame/board_item.h"

#include <QLineEdit>
#include <QTest>
#include <QTextEdit>

namespace {
// Records of every kind, and whether a stand-in reads its searchable texts from the record.
void waitingRecords()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<bool>("fromRecord");
    const auto row = [](const char* name, const char* json, bool fromRecord = true) {
        QTest::newRow(name) << QByteArray(json) << fromRecord;
    };
    row("note", R"({"x": 10, "y": 10, "w": 220, "h": 180, "title": "Plan", "color_function": "importante",
        "content": "<h1>Caf&eacute;</h1><ul><li>one</li><li>two &amp; three</li></ul><p>a<br>b</p><table><tr><td>x</td><td>y</td></tr></table>"})");
    row("note without a title, old colour index", R"({"x": 10, "y": 10, "w": 220, "h": 180, "color": 3,
        "content": "plain text\nsecond line"})");
    row("note with a picture", R"({"x": 10, "y": 10, "w": 220, "h": 180, "title": "Pic",
        "content": "<p>before <img src=data:image/png;base64,iVBORw0KGgo=> after</p>"})");
    row("unknown kind, built as a note", R"({"type": "sketch", "x": 10, "y": 10, "w": 220, "h": 180,
        "title": "Later", "content": "<p>kept</p>"})");
    row("stopwatch", R"({"type": "timer", "x": 10, "y": 10, "w": 260, "h": 200, "title": "Run", "color": 0})");
    row("stopwatch without a title", R"({"type": "timer", "x": 10, "y": 10, "w": 260, "h": 200, "color": 0})");
    row("calculator", R"({"type": "calculator", "x": 10, "y": 10, "w": 300, "h": 400, "color": 1})");
    row("pomodoro", R"({"type": "pomodoro", "x": 10, "y": 10, "w": 300, "h": 300, "title": "Focus"})");
    row("converter", R"({"type": "converter", "x": 10, "y": 10, "w": 300, "h": 300})");
    row("to-do list", R"({"type": "todo", "x": 10, "y": 10, "w": 260, "h": 320, "title": "Shop", "color": 0,
        "tasks": [{"text": "Bread", "completed": true}, {"text": "Milk"}, "Eggs"]})");
    row("world clock", R"({"type": "world_clock", "x": 10, "y": 10, "w": 280, "h": 350,
        "timezones": ["🇪🇸 Madrid", "🇯🇵 Tokio"]})");
    row("calendar", R"({"type": "calendar", "x": 10, "y": 10, "w": 320, "h": 400, "title": "Dates",
        "events": {"2025-03-14": ["Dentist", "Bank"], "not a date": ["x"], "2025-04-01": "Fools"}})");
    row("chat", R"({"type": "chatgpt", "x": 10, "y": 10, "w": 450, "h": 500,
        "conversation_history": [{"role": "system", "content": "Be kind"}, {"role": "user", "content": "Qué es un ñu"},
                                 {"role": "assistant", "content": "An antelope"}]})");
    row("chat without a history", R"({"type": "chatgpt", "x": 10, "y": 10, "w": 450, "h": 500, "title": "Ask"})");
    row("interview", R"({"type": "interview", "x": 10, "y": 10, "w": 500, "h": 600, "job_description": "Baker",
        "questions": ["Why bread?", "Why now?"], "candidate_notes": {"1": "Soon"}})");
    // Their texts are read and checked as the widget is built: they are built for the search.
    row("contacts", R"({"type": "contacts", "x": 10, "y": 10, "w": 400, "h": 500,
        "contacts": [{"name": "Ana", "email": "ana@example.org"}]})",
        false);
    row("flashcards", R"({"type": "flashcards", "x": 10, "y": 10, "w": 500, "h": 600,
        "decks": {"Animals": [{"question": "perro", "answer": "Hund"}]}})",
        false);
}
} // namespace

// A large board builds only the widgets the user can see; the others wait as stand-ins that keep their records,
// and each is built as soon as something uncovers it.
class TestBoardDeferral : public QObject {
    Q_OBJECT

private:
    // The widget on top of the board: large, its opaque middle covering the rest.
    static constexpr QRect kCover{100, 100, 700, 600};
    // Under the cover, on top of the small ones: its own middle covers them once the cover is gone.
    static constexpr QRect kMiddle{200, 200, 400, 400};
    static constexpr QRect kSmall{260, 260, 220, 200};

    static Record note(const QRect& r, const QString& title)
    {
        Record n = Record::object();
        n["x"] = r.x();
        n["y"] = r.y();
        n["w"] = r.width();
        n["h"] = r.height();
        n["title"] = rec::fromQString(title);
        n["content"] = rec::fromQString(QStringLiteral("<p>text of %1</p>").arg(title));
        n["color"] = 0;
        return n;
    }

    // `small` notes at kSmall (the lowest), then the middle note, then `extra` records, then the cover on top.
    static QByteArray board(int small, const std::vector<Record>& extra = {})
    {
        Record notas = Record::array();
        for (int i = 0; i < small; ++i)
            notas.push_back(note(kSmall, QStringLiteral("Small %1").arg(i)));
        notas.push_back(note(kMiddle, QStringLiteral("Middle")));
        for (const Record& r : extra)
            notas.push_back(r);
        notas.push_back(note(kCover, QStringLiteral("Cover")));
        Record doc = Record::object();
        doc["notas"] = notas;
        doc["cuadro"] = {{"x", 900}, {"y", 150}, {"w", 400}, {"h", 300}};
        doc["opacidad"] = 255;
        doc["color_hue"] = 0;
        return QByteArray::fromStdString(doc.dump());
    }

    static int standIns(const VentanaTransparente& b)
    {
        int n = 0;
        for (const BoardItem* item : b.notas())
            n += qobject_cast<const DeferredItem*>(item) ? 1 : 0;
        return n;
    }

    static BoardItem* titled(const VentanaTransparente& b, const QString& title)
    {
        for (BoardItem* item : b.notas()) {
            // A built note puts an emoji before its title.
            const QString own = rec::stringOr(item->to_dict(), "title", QString());
            if (own == title || own.endsWith(QLatin1Char(' ') + title))
                return item;
        }
        return nullptr;
    }

private Q_SLOTS:
    void onlyLargeBoardsWait_data()
    {
        QTest::addColumn<int>("small");
        QTest::addColumn<int>("waiting");
        QTest::newRow("small board: everything built") << 8 << 0;
        QTest::newRow("large board: what lies under the cover waits") << 60 << 61;
    }
    void onlyLargeBoardsWait()
    {
        QFETCH(int, small);
        QFETCH(int, waiting);
        BoardFixture f;
        f.seedBoard(board(small));
        VentanaTransparente& b = f.open();
        QCOMPARE(b.notas().size(), small + 2);
        QCOMPARE(standIns(b), waiting);
        QCOMPARE(b.deferral()->waiting(), waiting);
        QVERIFY(qobject_cast<NoteWidget*>(b.notas().constLast()));
    }

    void standInsWriteTheirRecordsBack()
    {
        BoardFixture f;
        const QByteArray seeded = board(60);
        f.seedBoard(seeded);
        VentanaTransparente& b = f.open();
        QCOMPARE(standIns(b), 61);
        f.settle();
        b.storage()->guardar_notas(true);
        const Record before = Record::parse(seeded.toStdString());
        const Record after = f.boardDocument();
        QCOMPARE(after["notas"].size(), before["notas"].size());
        // Every record but the cover's (a built note writes its own) is written back as it was read, with the id
        // and stamp the board gives every record.
        for (std::size_t i = 0; i + 1 < before["notas"].size(); ++i) {
            QCOMPARE(QString::fromStdString(syncstamp::withoutIdentity(after["notas"][i]).dump()),
                     QString::fromStdString(before["notas"][i].dump()));
            QVERIFY(!syncstamp::idOf(after["notas"][i]).isEmpty());
        }
    }

    // A save writes each stand-in's kept text: the file must still be the document, byte for byte, after a
    // stand-in moved (its kept text is stale then), with records kept unread among them and a template current.
    void savedTextIsTheDocument()
    {
        BoardFixture f;
        f.seedBoard(board(60, {Record("a bare string"), note(kSmall, QStringLiteral("Ünïcode \"q\" 🌟"))}));
        VentanaTransparente& b = f.open();
        f.settle();
        b.model().setCurrentTemplate(QStringLiteral("center"));
        const auto saveMatchesDocument = [&] {
            b.storage()->guardar_notas(true);
            return f.boardBytes() == jsonfile::dump(b.storage()->currentDocument(), 4);
        };
        QVERIFY(saveMatchesDocument());
        BoardItem* first = b.notas().first();
        QVERIFY(qobject_cast<DeferredItem*>(first));
        first->move(first->pos() + QPoint(3, 4));
        QVERIFY(saveMatchesDocument());
        QCOMPARE(f.boardDocument()["notas"][0]["x"].get<int>(), kSmall.x() + 3);
        QVERIFY(f.boardBytes().contains("a bare string"));
    }

    void uncoveringBuildsWhatCanBeSeen_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("cover moved away") << QStringLiteral("move");
        QTest::newRow("cover made small") << QStringLiteral("resize");
        QTest::newRow("cover closing (fading out)") << QStringLiteral("close");
        QTest::newRow("cover hidden") << QStringLiteral("hide");
    }
    void uncoveringBuildsWhatCanBeSeen()
    {
        QFETCH(QString, change);
        BoardFixture f;
        f.seedBoard(board(60));
        VentanaTransparente& b = f.open();
        BoardItem* cover = b.notas().constLast();
        QCOMPARE(standIns(b), 61);
        if (change == QLatin1String("move"))
            cover->move(900, 100);
        else if (change == QLatin1String("resize"))
            cover->resize(240, 200);
        else if (change == QLatin1String("close"))
            cover->cerrar_animado();
        else
            cover->hide();
        // The middle note is built; its own opaque middle covers the small ones, which go on waiting.
        QTRY_COMPARE(standIns(b), 60);
        QVERIFY(qobject_cast<NoteWidget*>(titled(b, QStringLiteral("Middle"))));
        titled(b, QStringLiteral("Middle"))->move(900, 500);
        // Small notes share one place: the top one is seen whole, and each one's corners show beside the middle of
        // the one above (rounded corners are not opaque), so all of them are built.
        QTRY_COMPARE(standIns(b), 0);
        QCOMPARE(b.deferral()->waiting(), 0);
        QVERIFY(qobject_cast<NoteWidget*>(titled(b, QStringLiteral("Small 59"))));
        QCOMPARE(titled(b, QStringLiteral("Small 0"))->geometry(), kSmall);
    }

    void aHiddenBoardBuildsWhenShown()
    {
        BoardFixture f;
        f.seedBoard(board(60));
        VentanaTransparente& b = f.open();
        b.hide();
        // Nothing can be seen on a hidden board: uncovering builds nothing yet.
        b.notas().constLast()->move(900, 100);
        QCoreApplication::processEvents();
        QCOMPARE(standIns(b), 61);
        // Shown again, what can now be seen is built before the window is mapped and painted.
        b.show();
        QCOMPARE(standIns(b), 60);
        QVERIFY(qobject_cast<NoteWidget*>(titled(b, QStringLiteral("Middle"))));
    }

    void builtWidgetsKeepTheirPlaceInTheStack()
    {
        BoardFixture f;
        f.seedBoard(board(60));
        VentanaTransparente& b = f.open();
        b.notas().constLast()->move(900, 100);
        titled(b, QStringLiteral("Middle"))->move(900, 500);
        QTRY_COMPARE(standIns(b), 0);
        // The board's list and the children's stacking agree, from the lowest small note up.
        QList<BoardItem*> stacked;
        for (QObject* child : b.children()) {
            if (auto* item = qobject_cast<BoardItem*>(child); item && !item->isHidden())
                stacked << item;
        }
        QCOMPARE(stacked, b.notas());
        QCOMPARE(b.notas().constFirst(), titled(b, QStringLiteral("Small 0")));
    }

    void runningAndGrowingWidgetsAreBuilt()
    {
        // A running stopwatch must go on counting, seen or not. A calculator never gets smaller than its keypad:
        // one whose record fits under the cover but whose keypad reaches below it is seen, so it is built.
        Record watch = {{"type", "timer"},    {"x", 300},   {"y", 300},           {"w", 220},       {"h", 180},
                        {"title", "Running"}, {"color", 0}, {"is_running", true}, {"elapsed", 1000}};
        // A stopped one above it, built first, tells the board the least size of the kind.
        Record stopped = {{"type", "timer"}, {"x", 320},           {"y", 320},  {"w", 220},
                          {"h", 180},        {"title", "Stopped"}, {"color", 0}};
        Record firstCalc = {{"type", "calculator"}, {"x", 300},  {"y", 150}, {"w", 220}, {"h", 80},
                            {"title", "Calc A"},    {"color", 0}};
        Record lowCalc = {{"type", "calculator"}, {"x", 300},  {"y", 600}, {"w", 220}, {"h", 60},
                          {"title", "Calc B"},    {"color", 0}};
        BoardFixture f;
        f.seedBoard(board(60, {lowCalc, firstCalc, watch, stopped}));
        VentanaTransparente& b = f.open();
        QVERIFY(!qobject_cast<DeferredItem*>(titled(b, QStringLiteral("Running"))));
        QVERIFY(!qobject_cast<DeferredItem*>(titled(b, QStringLiteral("Stopped"))));
        QVERIFY(!qobject_cast<DeferredItem*>(titled(b, QStringLiteral("Calc A"))));
        BoardItem* low = titled(b, QStringLiteral("Calc B"));
        QVERIFY(!qobject_cast<DeferredItem*>(low));
        QVERIFY(low->geometry().bottom() > kCover.bottom() - 16);
    }

    // A widget waiting unseen answers the search from its record, with what its built widget answers.
    void aWaitingWidgetAnswersTheSearchAsItsWidget_data() { waitingRecords(); }
    void aWaitingWidgetAnswersTheSearchAsItsWidget()
    {
        QFETCH(QByteArray, record);
        QFETCH(bool, fromRecord);
        BoardFixture f;
        f.seedBoard(board(0));
        VentanaTransparente& b = f.open();
        const Record r = jsonfile::parse(record);
        DeferredItem standIn(&b, r);
        QCOMPARE(standIn.recordSearchText().has_value(), fromRecord);
        if (!fromRecord)
            return;
        std::unique_ptr<BoardItem> built(catalogue::createFromRecord(&b, r));
        const SearchTexts expected = built->searchText();
        const SearchTexts texts = standIn.searchText();
        QCOMPARE(texts.size(), expected.size());
        for (int i = 0; i < texts.size(); ++i) {
            QCOMPARE(texts.at(i).label, expected.at(i).label);
            QCOMPARE(texts.at(i).text, expected.at(i).text);
        }
    }

    // Once saved, a stand-in keeps its record's text alone: it still gives back the record it was read with, moved
    // or not, and answers the search as before.
    void aSavedStandInGivesBackItsRecord_data() { waitingRecords(); }
    void aSavedStandInGivesBackItsRecord()
    {
        QFETCH(QByteArray, record);
        QFETCH(bool, fromRecord);
        BoardFixture f;
        f.seedBoard(board(0));
        VentanaTransparente& b = f.open();
        const Record r = jsonfile::parse(record);
        const QString read = QString::fromStdString(syncstamp::withoutIdentity(r).dump());
        DeferredItem fresh(&b, r);
        DeferredItem saved(&b, r);
        std::string text;
        saved.appendRecordText(text);
        QCOMPARE(QString::fromStdString(jsonfile::parse(QByteArray::fromStdString(text)).dump()), read);
        QCOMPARE(QString::fromStdString(saved.to_dict().dump()), read);
        QCOMPARE(saved.recordSearchText().has_value(), fromRecord);
        const SearchTexts expected = fresh.searchText();
        const SearchTexts texts = saved.searchText();
        QCOMPARE(texts.size(), expected.size());
        for (int i = 0; i < texts.size(); ++i)
            QCOMPARE(texts.at(i).text, expected.at(i).text);

        saved.move(saved.pos() + QPoint(5, 7));
        Record moved = syncstamp::withoutIdentity(r);
        moved["x"] = moved["x"].get<int>() + 5;
        moved["y"] = moved["y"].get<int>() + 7;
        QCOMPARE(QString::fromStdString(saved.to_dict().dump()), QString::fromStdString(moved.dump()));
        text.clear();
        saved.appendRecordText(text);
        QCOMPARE(QString::fromStdString(jsonfile::parse(QByteArray::fromStdString(text)).dump()),
                 QString::fromStdString(moved.dump()));
    }

    void searchLooksThroughEveryWidget()
    {
        // The first widget of a kind is built at once (its least size is learnt from it); the second waits.
        const auto contacts = [](const char* name) {
            return Record{{"type", "contacts"}, {"x", 300}, {"y", 300},
                          {"w", 300},           {"h", 200}, {"contacts", {{{"name", name}}}}};
        };
        BoardFixture f;
        f.seedBoard(board(60, {contacts("Bob"), contacts("Ana Pérez")}));
        VentanaTransparente& b = f.open();
        const int waiting = standIns(b);
        QVERIFY(waiting > 0);
        BoardSearchModel model(&b);
        model.refresh(QStringLiteral("text of Small 17"));
        // The notes answer from their records; only the contact list, whose texts its records cannot tell, is built.
        QCOMPARE(standIns(b), waiting - 1);
        QCOMPARE(model.rowCount(), 1);
        auto* standIn = qobject_cast<DeferredItem*>(model.itemAt(0));
        QVERIFY(standIn);
        QCOMPARE(model.kindAt(0).name, QStringLiteral("Note"));
        QCOMPARE(model.resultAt(0).line, QStringLiteral("text of Small 17"));

        // Shown, it is built, and the row leads to the built widget.
        BoardItem* built = model.builtItemAt(0);
        QVERIFY(qobject_cast<NoteWidget*>(built));
        QCOMPARE(model.itemAt(0), built);
        QCOMPARE(titled(b, QStringLiteral("Small 17")), built);
        QCOMPARE(standIns(b), waiting - 2);

        model.refresh(QStringLiteral("ana perez"));
        QVERIFY(model.rowCount() > 0);
        for (int row = 0; row < model.rowCount(); ++row)
            QCOMPARE(model.kindAt(row).name, QStringLiteral("Contacts"));
    }

    // Going to a result that waited unseen builds it, brings it forward and selects the match in its text.
    void goingToAWaitingWidgetBuildsIt()
    {
        Record recipe = note(kSmall, QStringLiteral("Recipe"));
        recipe["content"] = "<p>Bake the bread at noon</p>";
        BoardFixture f;
        f.seedBoard(board(60, {recipe}));
        VentanaTransparente& b = f.open();
        b.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        QVERIFY(qobject_cast<DeferredItem*>(titled(b, QStringLiteral("Recipe"))));
        b.open_search();
        BoardSearchPanel* panel = b.searchPanel();
        QTest::keyClicks(panel->field(), QStringLiteral("noon"));
        QCOMPARE(panel->model()->rowCount(), 1);
        QTest::keyClick(panel->field(), Qt::Key_Return);
        auto* built = qobject_cast<NoteWidget*>(b.notas().last());
        QVERIFY(built);
        QCOMPARE(built, titled(b, QStringLiteral("Recipe")));
        auto* editor = built->findChild<QTextEdit*>(QStringLiteral("text"));
        QVERIFY(editor);
        QCOMPARE(editor->textCursor().selectedText(), QStringLiteral("noon"));
    }

    // A stand-in the board builds while its row is listed (something uncovered it) leaves the row leading to
    // the built widget.
    void aRowFollowsItsWidgetWhenTheBoardBuildsIt()
    {
        BoardFixture f;
        f.seedBoard(board(60));
        VentanaTransparente& b = f.open();
        BoardSearchModel model(&b);
        model.refresh(QStringLiteral("middle"));
        QCOMPARE(model.rowCount(), 1);
        QVERIFY(qobject_cast<DeferredItem*>(model.itemAt(0)));
        b.reveal_all();
        QVERIFY(qobject_cast<NoteWidget*>(model.itemAt(0)));
        QCOMPARE(model.itemAt(0), titled(b, QStringLiteral("Middle")));
    }
};

QTEST_MAIN(TestBoardDeferral)
#include "tst_board_deferral.moc"
