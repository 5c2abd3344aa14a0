/*
 * Tests the pomodoro widget around its clock: buttons, labels, colours, the box at the end of a
 * phase, the menu with its length dialogs, and loading and saving. A test builds a timer on a
 * fresh fake board, mostly from pomodoroRecord() with a few keys changed, and calls update_timer()
 * itself instead of waiting for the one-second timer. Menus, number inputs and boxes go through
 * RangeDialogs, which answers from a script and records what was asked. The board's saves counter
 * shows which actions are stored.
 */
#include "fake_board.h"
#include "scripted_dialogs.h"

#include "widgets/utility/pomodoro_widget.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {
// Also records the range and starting value of every integer input.
class RangeDialogs : public ScriptedDialogs {
public:
    struct Range {
        int value;
        int min;
        int max;
    };
    QList<Range> ranges;

    std::optional<int> getInt(QWidget* parent, const QString& title, const QString& label, int value, int min, int max,
                              int step) override
    {
        // Recorded before passing on, so the request is kept whatever the scripted answer is,
        // including a cancel.
        ranges.append({value, min, max});
        return ScriptedDialogs::getInt(parent, title, label, value, min, max, step);
    }
};

// Merges extra, a JSON object, over a plain record. Keys it names are replaced or added; an empty
// object leaves the clock at its defaults.
Record pomodoroRecord(const char* extra)
{
    Record r = Record::parse(R"({"x": 100, "y": 100, "w": 220, "h": 240, "title": "Focus", "type": "pomodoro",
                                 "color": 0})");
    r.update(Record::parse(extra));
    return r;
}

bool isRed(const QLabel* label)
{
    return label->styleSheet().contains(QLatin1String("color: #ff3333"));
}

bool isNormal(const QLabel* label)
{
    // The semicolon belongs to the match: without it a longer colour such as #333333 would pass
    // too.
    return label->styleSheet().contains(QLatin1String("color: #333;"));
}

// Finds an entry one level down, for use as the answer of an onMenu script.
QAction* menuEntry(QMenu& menu, const char* submenu, const char* entry)
{
    return ScriptedDialogs::actionByPath(menu, {QString::fromUtf8(submenu), QString::fromUtf8(entry)});
}
} // namespace

class TestPomodoroWidget : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void freshTimerShowsAWorkPhase();
    void startAndPauseDriveTheTicks();
    void lastMinuteTurnsRedUntilRestart();
    void phaseEndAnnouncesTheNextPhase_data();
    void phaseEndAnnouncesTheNextPhase();
    void notificationClosesItself();
    void lengthDialogs_data();
    void lengthDialogs();
    void menuChoosesColour();
    void runningRecordResumesCounting();
    void unreadableRecords_data();
    void unreadableRecords();

private:
    // Replaced for a test function or data row by init() and cleanup(), so scripted answers and
    // recorded dialogs do not leak from one row to the next.
    RangeDialogs* dialogs_ = nullptr;
    QTemporaryDir* dir_ = nullptr;
    FakeBoard* board_ = nullptr;
};

void TestPomodoroWidget::init()
{
    dialogs_ = new RangeDialogs;
    dir_ = new QTemporaryDir;
    board_ = new FakeBoard(dir_->path());
    // The board is shown so that widgets on it count as visible.
    board_->show();
}

void TestPomodoroWidget::cleanup()
{
    // The board goes first, while the directory and the dialogs it was used with still exist.
    delete board_;
    delete dir_;
    delete dialogs_;
}

void TestPomodoroWidget::freshTimerShowsAWorkPhase()
{
    PomodoroWidget timer(board_);
    QCOMPARE(timer.geometry(), QRect(200, 150, 220, 240));
    QCOMPARE(timer.titleEdit()->text(), QStringLiteral("Pomodoro"));
    QCOMPARE(timer.timeLabel()->text(), QStringLiteral("25:00"));
    QVERIFY(isNormal(timer.timeLabel()));
    QCOMPARE(timer.statusLabel()->text(), QStringLiteral("Work"));
    QCOMPARE(timer.pomodoroLabel()->text(), QStringLiteral("Pomodoros: 0"));
    QCOMPARE(timer.startButton()->text(), QStringLiteral("Start"));
    QCOMPARE(timer.resetButton()->text(), QStringLiteral("Restart"));
    QVERIFY(!timer.tickTimer()->isActive());
    QVERIFY(timer.background()->styleSheet().contains(QLatin1String("#ffffcc")));
}

void TestPomodoroWidget::startAndPauseDriveTheTicks()
{
    PomodoroWidget timer(board_, pomodoroRecord("{}"));
    const int before = board_->saves;
    QTest::mouseClick(timer.startButton(), Qt::LeftButton);
    QVERIFY(timer.tickTimer()->isActive());
    QCOMPARE(timer.tickTimer()->interval(), 1000);
    QCOMPARE(timer.startButton()->text(), QStringLiteral("Pause"));
    QVERIFY(timer.startButton()->styleSheet().contains(QLatin1String("#FF9800")));
    QCOMPARE(board_->saves, before + 1);

    // Called directly, two ticks take no time: 1500 - 2 = 1498 seconds, shown as 24:58.
    timer.update_timer();
    timer.update_timer();
    QCOMPARE(timer.timeLabel()->text(), QStringLiteral("24:58"));
    // Ticks are not saved; the next save of the board carries the time left.
    QCOMPARE(board_->saves, before + 1);

    QTest::mouseClick(timer.startButton(), Qt::LeftButton);
    QVERIFY(!timer.tickTimer()->isActive());
    QCOMPARE(timer.startButton()->text(), QStringLiteral("Start"));
    QVERIFY(timer.startButton()->styleSheet().contains(QLatin1String("#4CAF50")));
    QCOMPARE(timer.to_dict()["time_left"].get<int>(), 1498);
    // One save for the start and one for the pause. The pause is what stores the 1498.
    QCOMPARE(board_->saves, before + 2);
}

void TestPomodoroWidget::lastMinuteTurnsRedUntilRestart()
{
    // One second above the urgent limit, so the first tick lands on 60 and turns the label red.
    PomodoroWidget timer(board_, pomodoroRecord(R"({"time_left": 61, "pomodoros": 2, "is_running": true})"));
    QVERIFY(isNormal(timer.timeLabel()));
    timer.update_timer();
    QCOMPARE(timer.timeLabel()->text(), QStringLiteral("01:00"));
    QVERIFY(isRed(timer.timeLabel()));
    // Changing the colour replaces the style sheet, so the font size has to be written again along
    // with it.
    QVERIFY(timer.timeLabel()->styleSheet().contains(QLatin1String("font-size: 32px")));

    const int before = board_->saves;
    QTest::mouseClick(timer.resetButton(), Qt::LeftButton);
    QCOMPARE(timer.timeLabel()->text(), QStringLiteral("25:00"));
    QVERIFY(isNormal(timer.timeLabel()));
    QCOMPARE(timer.startButton()->text(), QStringLiteral("Start"));
    QVERIFY(!timer.tickTimer()->isActive());
    // Restart goes back to a stopped 25:00 but keeps the finished pomodoros.
    QCOMPARE(timer.pomodoroLabel()->text(), QStringLiteral("Pomodoros: 2"));
    QCOMPARE(board_->saves, before + 1);
}

void TestPomodoroWidget::phaseEndAnnouncesTheNextPhase_data()
{
    // The record column is JSON for pomodoroRecord(). One second is left in these rows, so the
    // phase ends on the second tick: the first one shows 00:00.
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("boxTitle");
    QTest::addColumn<QString>("boxText");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("count");
    QTest::newRow("work ends in a five-minute break") << R"({"time_left": 1, "is_running": true})"
                                                      << "Break time!"
                                                      << "Take a 5 minute break"
                                                      << "05:00"
                                                      << "Break"
                                                      << "Pomodoros: 1";
    QTest::newRow("a ten-minute break keeps the five-minute wording")
        << R"({"time_left": 1, "is_running": true, "break_time": 600})"
        << "Break time!"
        << "Take a 5 minute break"
        << "10:00"
        << "Break"
        << "Pomodoros: 1";
    QTest::newRow("break ends back at work")
        << R"({"time_left": 1, "is_running": true, "is_working": false, "pomodoros": 3})"
        << "Back to work!"
        << "Continue with your task"
        << "25:00"
        << "Work"
        << "Pomodoros: 3";
}

void TestPomodoroWidget::phaseEndAnnouncesTheNextPhase()
{
    QFETCH(QString, record);
    QFETCH(QString, boxTitle);
    QFETCH(QString, boxText);
    QFETCH(QString, time);
    QFETCH(QString, status);
    QFETCH(QString, count);
    // The temporary byte array lives until the end of this statement, which is long enough because
    // the helper parses the text before returning.
    PomodoroWidget timer(board_, pomodoroRecord(record.toUtf8().constData()));
    QVERIFY(timer.tickTimer()->isActive());
    const int before = board_->saves;
    QString shownText;
    // Starts at a value that the counter cannot equal, so the comparison below fails if the box is
    // never shown.
    int savesWhileShown = -1;
    // Answers the box without running its event loop, after noting its text and the number of
    // saves at that moment.
    dialogs_->onDialog = [&](QDialog& dialog) {
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        shownText = box ? box->text() : QString();
        savesWhileShown = board_->saves;
        return int(QDialog::Accepted);
    };

    timer.update_timer();
    QCOMPARE(timer.timeLabel()->text(), QStringLiteral("00:00"));
    // The tick that reaches 00:00 must not open the box yet.
    QVERIFY(dialogs_->shown.isEmpty());

    timer.update_timer();
    QCOMPARE(dialogs_->shown.size(), 1);
    QCOMPARE(dialogs_->shown.first().title, boxTitle);
    QCOMPARE(shownText, boxText);
    QCOMPARE(timer.timeLabel()->text(), time);
    QVERIFY(isNormal(timer.timeLabel()));
    QCOMPARE(timer.statusLabel()->text(), status);
    QCOMPARE(timer.pomodoroLabel()->text(), count);
    // The new phase waits for the user: the button offers Start and the tick timer is off.
    QCOMPARE(timer.startButton()->text(), QStringLiteral("Start"));
    QVERIFY(!timer.tickTimer()->isActive());
    // Saved once, after the box has gone.
    QCOMPARE(savesWhileShown, before);
    QCOMPARE(board_->saves, before + 1);
}

void TestPomodoroWidget::notificationClosesItself()
{
    auto* timer = board_->adopt(new PomodoroWidget(board_, pomodoroRecord("{}")));
    QPoint boxPos;
    int closeAfter = 0;
    // Inspects the box before it runs. A missing, idle or repeating timer ends the script with
    // Rejected, since entering the modal loop without a working closer could hang the test.
    dialogs_->onDialog = [&](QDialog& dialog) {
        boxPos = dialog.pos();
        auto* closer = dialog.findChild<QTimer*>();
        closeAfter = closer ? closer->interval() : 0;
        if (!closer || !closer->isActive() || !closer->isSingleShot())
            return int(QDialog::Rejected);
        // The real modal loop, with the close brought forward so the test does not wait three seconds.
        closer->start(20);
        return dialog.exec();
    };
    timer->mostrar_notificacion(QStringLiteral("Break time!"), QStringLiteral("Take a 5 minute break"));
    QCOMPARE(closeAfter, 3000);
    // The box is placed by a fixed shift from the centre of the timer, (150, 75), which is half of
    // 300 x 150.
    QCOMPARE(boxPos, timer->mapToGlobal(timer->rect().center()) - QPoint(150, 75));
    // Once the call returns, the box must be gone and not linger as a child of the timer.
    QVERIFY(timer->findChildren<QMessageBox*>().isEmpty());
}

void TestPomodoroWidget::lengthDialogs_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("entry");
    // An empty optional stands for a cancelled dialog.
    QTest::addColumn<std::optional<int>>("answer");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<QString>("time");
    // Seconds as stored in the record, so 45 minutes appear as 2700; newSaves is the number of
    // saves the menu action may add.
    QTest::addColumn<int>("savedLength");
    QTest::addColumn<int>("newSaves");
    // 1400 s reads 23:20 and 200 s reads 03:20. Neither is a full phase, so a countdown left alone
    // can be told from one reloaded with a new length.
    const char* stopped = R"({"time_left": 1400})";
    const char* running = R"({"time_left": 1400, "is_running": true})";
    const char* inBreak = R"({"time_left": 200, "is_working": false})";
    QTest::newRow("work length while stopped shows it") << stopped << "Working time (minutes)" << std::optional<int>(45)
                                                        << "Tiempo de trabajo" << 1 << 60 << "45:00" << 2700 << 1;
    QTest::newRow("work length while running leaves the countdown")
        << running << "Working time (minutes)" << std::optional<int>(45) << "Tiempo de trabajo" << 1 << 60 << "23:20"
        << 2700 << 1;
    // The scripted answer ignores the limits given to the dialog, so these rows show that the
    // widget refuses 61 and 0 itself, without saving.
    QTest::newRow("work length of 61 refused") << stopped << "Working time (minutes)" << std::optional<int>(61)
                                               << "Tiempo de trabajo" << 1 << 60 << "23:20" << 1500 << 0;
    QTest::newRow("work length of 0 refused") << stopped << "Working time (minutes)" << std::optional<int>(0)
                                              << "Tiempo de trabajo" << 1 << 60 << "23:20" << 1500 << 0;
    QTest::newRow("cancel changes nothing") << stopped << "Working time (minutes)" << std::optional<int>()
                                            << "Tiempo de trabajo" << 1 << 60 << "23:20" << 1500 << 0;
    QTest::newRow("break length in the break shows it") << inBreak << "Break time (minutes)" << std::optional<int>(10)
                                                        << "Tiempo de descanso" << 1 << 30 << "10:00" << 600 << 1;
    // The new break length is stored and saved, but the work countdown on show stays.
    QTest::newRow("break length during work waits") << stopped << "Break time (minutes)" << std::optional<int>(10)
                                                    << "Tiempo de descanso" << 1 << 30 << "23:20" << 600 << 1;
    QTest::newRow("break length of 31 refused") << inBreak << "Break time (minutes)" << std::optional<int>(31)
                                                << "Tiempo de descanso" << 1 << 30 << "03:20" << 300 << 0;
}

void TestPomodoroWidget::lengthDialogs()
{
    QFETCH(QString, record);
    QFETCH(QString, entry);
    QFETCH(std::optional<int>, answer);
    QFETCH(QString, title);
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(QString, time);
    QFETCH(int, savedLength);
    QFETCH(int, newSaves);
    PomodoroWidget timer(board_, pomodoroRecord(record.toUtf8().constData()));
    const bool work = entry.startsWith(QLatin1String("Working"));
    // Queued before the menu opens, because choosing the entry leads straight to the number input.
    dialogs_->intAnswers << answer;
    dialogs_->onMenu = [&](QMenu& menu) { return menuEntry(menu, "Set times", entry.toUtf8().constData()); };
    const int before = board_->saves;
    timer.mostrar_menu();
    // The number input opens after the menu, so it is the last thing recorded.
    QCOMPARE(dialogs_->shown.last().title, title);
    QCOMPARE(dialogs_->shown.last().text, QStringLiteral("Minutos:"));
    // Asked once: a refused answer does not bring the dialog back.
    QCOMPARE(dialogs_->ranges.size(), 1);
    // The dialog starts from the current length in minutes: 1500 / 60 = 25 for work and 300 / 60 =
    // 5 for a break.
    QCOMPARE(dialogs_->ranges.first().value, work ? 25 : 5);
    QCOMPARE(dialogs_->ranges.first().min, min);
    QCOMPARE(dialogs_->ranges.first().max, max);
    QCOMPARE(timer.timeLabel()->text(), time);
    QCOMPARE(timer.to_dict()[work ? "work_time" : "break_time"].get<int>(), savedLength);
    QCOMPARE(board_->saves, before + newSaves);
}

void TestPomodoroWidget::menuChoosesColour()
{
    // The index is given as text on purpose; it is read as 3, and the sheet shows that colour.
    PomodoroWidget timer(board_, pomodoroRecord(R"({"color": "3"})"));
    QVERIFY(timer.background()->styleSheet().contains(QLatin1String("#b3ffb3")));
    dialogs_->onMenu = [](QMenu& menu) -> QAction* {
        QAction* colours = ScriptedDialogs::actionByPath(menu, {QStringLiteral("Change color")});
        auto* swatch = colours ? colours->menu()->findChild<QPushButton*>(QStringLiteral("colorButton9")) : nullptr;
        if (swatch)
            swatch->click();
        // Clicking the swatch does the work, so no menu entry is returned as chosen.
        return nullptr;
    };
    const int before = board_->saves;
    timer.mostrar_menu();
    QCOMPARE(dialogs_->lastText(), QStringLiteral("Change color|Set times|-|Close widget"));
    QVERIFY(timer.background()->styleSheet().contains(QLatin1String("#ccffff")));
    // Saved as a number, even though the record came with text.
    QCOMPARE(timer.to_dict()["color"].get<int>(), 9);
    QCOMPARE(board_->saves, before + 1);
}

void TestPomodoroWidget::runningRecordResumesCounting()
{
    // None of these values is a default, so a key that is ignored on loading shows up below. 754 s
    // is 12 * 60 + 34, shown as 12:34.
    PomodoroWidget timer(board_, pomodoroRecord(R"({"pomodoros": 4, "time_left": 754, "is_working": false,
                                                    "is_running": true, "work_time": 3000, "break_time": 900})"));
    // A record saved while running starts the tick timer during construction, with no click
    // needed.
    QVERIFY(timer.tickTimer()->isActive());
    QCOMPARE(timer.startButton()->text(), QStringLiteral("Pause"));
    QCOMPARE(timer.timeLabel()->text(), QStringLiteral("12:34"));
    QCOMPARE(timer.statusLabel()->text(), QStringLiteral("Break"));
    // Written back unchanged: loading alone uses up no second and loses no key.
    QCOMPARE(QString::fromStdString(timer.to_dict().dump()),
             QStringLiteral(R"({"x":100,"y":100,"w":220,"h":240,"title":"Focus","type":"pomodoro","color":0,)"
                            R"("pomodoros":4,"time_left":754,"is_working":false,"is_running":true,)"
                            R"("work_time":3000,"break_time":900})"));
}

void TestPomodoroWidget::unreadableRecords_data()
{
    // None of these costs the widget any more: each value takes its nearest meaning or its default.
    QTest::addColumn<QString>("extra");
    QTest::addColumn<int>("color");
    // Palette indexes run from 0 to 9, so 10 is brought back to 9, while a word that is no number
    // falls back to 0.
    QTest::newRow("colour past the ten-colour palette") << R"({"color": 10})" << 9;
    QTest::newRow("colour as a word") << R"({"color": "blue"})" << 0;
    // In the last two rows the colour is untouched; they pass if the constructor accepts the odd
    // clock value without throwing.
    QTest::newRow("time left as text") << R"({"time_left": "10:00"})" << 0;
    QTest::newRow("running as text") << R"({"is_running": "yes"})" << 0;
}

void TestPomodoroWidget::unreadableRecords()
{
    QFETCH(QString, extra);
    QFETCH(int, color);
    PomodoroWidget widget(board_, pomodoroRecord(extra.toUtf8().constData()));
    QCOMPARE(widget.to_dict()["color"].get<int>(), color);
}

// The tests click real buttons and open menus, so this main sets up a full QApplication.
QTEST_MAIN(TestPomodoroWidget)
#include "tst_pomodoro_widget.moc"
