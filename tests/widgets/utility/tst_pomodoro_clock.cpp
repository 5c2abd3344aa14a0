/*
 * Tests the countdown logic of the pomodoro timer without a widget or real time: calling tick()
 * stands for one second. A clock alternates between work and break, stops at the end of a phase,
 * and counts finished work phases. The tests drive it with toggle(), tick(), reset() and the
 * length setters, then check the time left, the phase and the urgent state, and finally how the
 * state is written to a record and read back.
 */
#include "widgets/utility/pomodoro_clock.h"

#include <QTest>

namespace {
// Ticks until the clock reports something other than a counted second.
PomodoroClock::TickResult runOutPhase(PomodoroClock& clock)
{
    // Starts as Counted so that the loop runs at least once. tick() counts on a stopped clock as
    // well, so callers need not start it, and the result tells which phase ended.
    PomodoroClock::TickResult result = PomodoroClock::TickResult::Counted;
    while (result == PomodoroClock::TickResult::Counted)
        result = clock.tick();
    return result;
}
} // namespace

class TestPomodoroClock : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void formatsMinutesAndSeconds_data();
    void formatsMinutesAndSeconds();
    void workPhaseEndsStoppedAtTheBreak();
    void breakEndsStoppedAtWork();
    void turnsUrgentInTheLastMinute();
    void resetKeepsTheCount();
    void lengthChanges_data();
    void lengthChanges();
    void lengthsOutsideTheirRangeAreRefused_data();
    void lengthsOutsideTheirRangeAreRefused();
    void recordRoundTrip();
    void oddValuesAreReadLeniently_data();
    void oddValuesAreReadLeniently();
};

void TestPomodoroClock::formatsMinutesAndSeconds_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("expected");
    QTest::newRow("default work phase") << 1500 << QStringLiteral("25:00");
    QTest::newRow("single digits padded") << 65 << QStringLiteral("01:05");
    QTest::newRow("zero") << 0 << QStringLiteral("00:00");
    // Minutes are padded to two digits but not limited to them: 6000 / 60 = 100.
    QTest::newRow("hundred minutes has three digits") << 6000 << QStringLiteral("100:00");
    QTest::newRow("negative shows zero") << -5 << QStringLiteral("00:00");
}

void TestPomodoroClock::formatsMinutesAndSeconds()
{
    QFETCH(int, seconds);
    QFETCH(QString, expected);
    QCOMPARE(PomodoroClock::format_time(seconds), expected);
}

void TestPomodoroClock::workPhaseEndsStoppedAtTheBreak()
{
    PomodoroClock clock;
    clock.toggle();
    int counted = 0;
    // The tick that ends the phase is used up by the loop condition and not counted.
    while (clock.tick() == PomodoroClock::TickResult::Counted) {
        ++counted;
        QVERIFY(clock.isRunning());
    }
    // 1500 counted seconds, then one more tick with 00:00 on show ends the phase.
    QCOMPARE(counted, 1500);
    QVERIFY(!clock.isWorking());
    QVERIFY(!clock.isRunning());
    // The break is loaded with its default of 5 * 60 seconds but waits for toggle() to start.
    QCOMPARE(clock.timeLeft(), 300);
    QCOMPARE(clock.pomodorosCompleted(), 1);
}

void TestPomodoroClock::breakEndsStoppedAtWork()
{
    PomodoroClock clock;
    // Set during work, the new length shows up when the break begins: 10 * 60 = 600.
    QVERIFY(clock.setBreakMinutes(10));
    QCOMPARE(runOutPhase(clock), PomodoroClock::TickResult::WorkEnded);
    QCOMPARE(clock.timeLeft(), 600);
    clock.toggle();
    QCOMPARE(runOutPhase(clock), PomodoroClock::TickResult::BreakEnded);
    QVERIFY(clock.isWorking());
    QVERIFY(!clock.isRunning());
    QCOMPARE(clock.timeLeft(), 1500);
    // The end of a break does not count; the 1 comes from the work phase before it.
    QCOMPARE(clock.pomodorosCompleted(), 1);
}

void TestPomodoroClock::turnsUrgentInTheLastMinute()
{
    PomodoroClock clock;
    clock.toggle();
    // Stops one second short of the limit, so that a single tick crosses it.
    while (clock.timeLeft() > 61)
        clock.tick();
    QVERIFY(!clock.isUrgent());
    clock.tick();
    QCOMPARE(clock.timeLeft(), 60);
    QVERIFY(clock.isUrgent());
    // Pausing does not take the urgent state away.
    clock.toggle();
    QVERIFY(clock.isUrgent());

    // A one-minute phase that has not begun is not urgent yet.
    clock.reset();
    QVERIFY(clock.setWorkMinutes(1));
    // The same 60 seconds as above, but set by a length change instead of reached by a tick.
    // Urgency therefore cannot be derived from the time left alone.
    QCOMPARE(clock.timeLeft(), 60);
    QVERIFY(!clock.isUrgent());
    clock.tick();
    QVERIFY(clock.isUrgent());

    // Nor is the break that follows the end of work.
    runOutPhase(clock);
    QVERIFY(!clock.isWorking());
    QVERIFY(!clock.isUrgent());
}

void TestPomodoroClock::resetKeepsTheCount()
{
    PomodoroClock clock;
    runOutPhase(clock);
    // The clock is now one second into a break, so the reset has to change phase, running state
    // and time together.
    clock.toggle();
    clock.tick();
    clock.reset();
    QVERIFY(clock.isWorking());
    QVERIFY(!clock.isRunning());
    QCOMPARE(clock.timeLeft(), 1500);
    QCOMPARE(clock.pomodorosCompleted(), 1);
    QVERIFY(!clock.isUrgent());
}

void TestPomodoroClock::lengthChanges_data()
{
    QTest::addColumn<bool>("inBreak");
    QTest::addColumn<bool>("running");
    QTest::addColumn<bool>("work");
    QTest::addColumn<int>("expectedLeft");
    // Ticks before the change leave 1499 s of work or 299 s of break.
    QTest::newRow("work length while stopped in work shows it") << false << false << true << 2700;
    QTest::newRow("work length while running leaves the countdown") << false << true << true << 1499;
    QTest::newRow("work length during the break waits for work") << true << false << true << 299;
    QTest::newRow("break length while stopped in the break shows it") << true << false << false << 600;
    QTest::newRow("break length while running leaves the countdown") << true << true << false << 299;
    QTest::newRow("break length during work waits for the break") << false << false << false << 1499;
}

void TestPomodoroClock::lengthChanges()
{
    QFETCH(bool, inBreak);
    QFETCH(bool, running);
    QFETCH(bool, work);
    QFETCH(int, expectedLeft);
    PomodoroClock clock;
    // Running out the work phase leaves the clock stopped at the break.
    if (inBreak)
        runOutPhase(clock);
    // Starts and counts one second, so that an untouched countdown (1499 or 299) differs from a
    // freshly loaded one; a second toggle() then pauses it if the row asks for that.
    clock.toggle();
    clock.tick();
    if (!running)
        clock.toggle();
    QVERIFY(work ? clock.setWorkMinutes(45) : clock.setBreakMinutes(10));
    QCOMPARE(clock.timeLeft(), expectedLeft);
    // The length itself is stored in seconds at once, even where the countdown is left alone.
    QCOMPARE(work ? clock.workTime() : clock.breakTime(), work ? 2700 : 600);
}

// Work takes 1 to 60 minutes and a break 1 to 30; the rows step just past those ends, and one goes
// below zero.
void TestPomodoroClock::lengthsOutsideTheirRangeAreRefused_data()
{
    QTest::addColumn<bool>("work");
    QTest::addColumn<int>("minutes");
    QTest::newRow("work of zero minutes") << true << 0;
    QTest::newRow("work of 61 minutes") << true << 61;
    QTest::newRow("break of zero minutes") << false << 0;
    QTest::newRow("break of 31 minutes") << false << 31;
    QTest::newRow("negative work") << true << -5;
}

void TestPomodoroClock::lengthsOutsideTheirRangeAreRefused()
{
    QFETCH(bool, work);
    QFETCH(int, minutes);
    PomodoroClock clock;
    QVERIFY(!(work ? clock.setWorkMinutes(minutes) : clock.setBreakMinutes(minutes)));
    // A refusal must leave both lengths and the countdown as they were.
    QCOMPARE(clock.workTime(), 1500);
    QCOMPARE(clock.breakTime(), 300);
    QCOMPARE(clock.timeLeft(), 1500);
}

void TestPomodoroClock::recordRoundTrip()
{
    // An empty record gives the same state as a new clock.
    PomodoroClock clock = PomodoroClock::fromRecord(Record::object());
    QCOMPARE(clock.timeLeft(), 1500);
    QVERIFY(clock.isWorking());
    QVERIFY(!clock.isRunning());

    // 7 * 60 = 420 is stored as break_time, and the one tick after the phase change leaves 419.
    QVERIFY(clock.setBreakMinutes(7));
    runOutPhase(clock);
    clock.toggle();
    clock.tick();
    Record record = Record::object();
    clock.writeTo(record);
    // Lengths are written in seconds, not minutes, and the key order is part of the comparison.
    QCOMPARE(QString::fromStdString(record.dump()),
             QStringLiteral(R"({"pomodoros":1,"time_left":419,"is_working":false,"is_running":true,)"
                            R"("work_time":1500,"break_time":420})"));
    const PomodoroClock back = PomodoroClock::fromRecord(record);
    QCOMPARE(back.timeLeft(), 419);
    // The running state survives the round trip, so a clock saved while counting comes back
    // counting.
    QVERIFY(back.isRunning());
    QVERIFY(!back.isWorking());
    QCOMPARE(back.pomodorosCompleted(), 1);
    QCOMPARE(back.breakTime(), 420);
}

void TestPomodoroClock::oddValuesAreReadLeniently_data()
{
    // Values of another JSON form are read as they plainly mean; what has no meaning keeps the default.
    QTest::addColumn<QString>("json");
    QTest::addColumn<int>("timeLeft");
    QTest::addColumn<bool>("running");
    QTest::addColumn<int>("workTime");
    QTest::addColumn<int>("count");
    // Supplies the defaults, so rows spell out just the values that their JSON changes.
    const PomodoroClock fresh;
    QTest::newRow("time left as text") << QStringLiteral(R"({"time_left": "90"})") << 90 << false << fresh.workTime()
                                       << 0;
    QTest::newRow("running as a number") << QStringLiteral(R"({"is_running": 1})") << fresh.timeLeft() << true
                                         << fresh.workTime() << 0;
    // The fraction is cut to 12 seconds. The limits on minutes in the setters are not applied to a
    // value read from a record, and the time left does not follow it.
    QTest::newRow("work time as a fraction")
        << QStringLiteral(R"({"work_time": 12.4})") << fresh.timeLeft() << false << 12 << 0;
    QTest::newRow("count as null") << QStringLiteral(R"({"pomodoros": null})") << fresh.timeLeft() << false
                                   << fresh.workTime() << 0;
    // 10:00 is not a number, so the default stays, while the 3 beside it is still read: one bad
    // value does not spoil the others.
    QTest::newRow("time left as a clock text") << QStringLiteral(R"({"time_left": "10:00", "pomodoros": "3"})")
                                               << fresh.timeLeft() << false << fresh.workTime() << 3;
}

void TestPomodoroClock::oddValuesAreReadLeniently()
{
    QFETCH(QString, json);
    QFETCH(int, timeLeft);
    QFETCH(bool, running);
    QFETCH(int, workTime);
    QFETCH(int, count);
    const PomodoroClock clock = PomodoroClock::fromRecord(Record::parse(json.toStdString()));
    QCOMPARE(clock.timeLeft(), timeLeft);
    QCOMPARE(clock.isRunning(), running);
    QCOMPARE(clock.workTime(), workTime);
    QCOMPARE(clock.pomodorosCompleted(), count);
}

// The clock needs no window system, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(TestPomodoroClock)
#include "tst_pomodoro_clock.moc"
