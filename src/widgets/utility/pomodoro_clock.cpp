/*
 * Moves a countdown between work and break one tick at a time, with no timer of its own: the
 * caller decides when a second has passed. tick() does not look at is_running, so a paused clock
 * stays still only if its owner stops ticking. Times are held in seconds, while the setters take
 * minutes.
 */
#include "widgets/utility/pomodoro_clock.h"

#include <algorithm>

QString PomodoroClock::format_time(int seconds)
{
    const int total = std::max(seconds, 0);
    // Minutes are not carried into hours: 65 gives "01:05" and 3600 gives "60:00".
    return QStringLiteral("%1:%2").arg(total / 60, 2, 10, QLatin1Char('0')).arg(total % 60, 2, 10, QLatin1Char('0'));
}

PomodoroClock PomodoroClock::fromRecord(const Record& record)
{
    // A fresh clock supplies the fallbacks, so each missing key keeps its default independently of
    // the others.
    PomodoroClock clock;
    clock.pomodoros_completed = rec::optionalInt(record, "pomodoros").value_or(clock.pomodoros_completed);
    clock.time_left = rec::optionalInt(record, "time_left").value_or(clock.time_left);
    clock.is_working = rec::optionalBool(record, "is_working").value_or(clock.is_working);
    clock.is_running = rec::optionalBool(record, "is_running").value_or(clock.is_running);
    clock.work_time = rec::optionalInt(record, "work_time").value_or(clock.work_time);
    clock.break_time = rec::optionalInt(record, "break_time").value_or(clock.break_time);
    return clock;
}

void PomodoroClock::writeTo(Record& record) const
{
    record["pomodoros"] = pomodoros_completed;
    record["time_left"] = time_left;
    record["is_working"] = is_working;
    record["is_running"] = is_running;
    record["work_time"] = work_time;
    record["break_time"] = break_time;
}

PomodoroClock::TickResult PomodoroClock::tick()
{
    // A phase of 1500 seconds takes 1500 counted ticks to reach zero, and tick 1501 ends it.
    if (time_left > 0) {
        --time_left;
        return TickResult::Counted;
    }
    // The tick after 00:00 ends the phase, so 00:00 stays on screen for a second.
    is_running = false;
    if (is_working) {
        ++pomodoros_completed;
        is_working = false;
        time_left = break_time;
        return TickResult::WorkEnded;
    }
    is_working = true;
    time_left = work_time;
    return TickResult::BreakEnded;
}

void PomodoroClock::reset()
{
    is_running = false;
    is_working = true;
    time_left = work_time;
}

bool PomodoroClock::setWorkMinutes(int minutes)
{
    if (minutes < 1 || minutes > kMaxWorkMinutes)
        return false;
    work_time = minutes * 60;
    // A paused countdown counts as stopped too: with 10:00 left of work, choosing 30 minutes sets
    // it to 30:00 and drops the progress.
    if (is_working && !is_running)
        time_left = work_time;
    return true;
}

bool PomodoroClock::setBreakMinutes(int minutes)
{
    if (minutes < 1 || minutes > kMaxBreakMinutes)
        return false;
    break_time = minutes * 60;
    if (!is_working && !is_running)
        time_left = break_time;
    return true;
}

bool PomodoroClock::isUrgent() const
{
    const int phaseLength = is_working ? work_time : break_time;
    // The second test keeps a one-minute phase calm at its full 60 seconds; it turns urgent at 59.
    // A 25-minute phase is urgent from 60.
    return time_left <= kUrgentSeconds && time_left < phaseLength;
}
