#pragma once

#include "persistence/record.h"

#include <QString>

// The state and rules of a work/break countdown: the countdown moves by ticks (one per second while running,
// never by wall-clock time), a phase that runs out leaves the clock stopped at the start of the other phase,
// and finished work phases are counted.
class PomodoroClock {
public:
    static constexpr int kDefaultWorkSeconds = 25 * 60;
    static constexpr int kDefaultBreakSeconds = 5 * 60;
    static constexpr int kUrgentSeconds = 60;
    static constexpr int kMaxWorkMinutes = 60;
    static constexpr int kMaxBreakMinutes = 30;

    enum class TickResult { Counted, WorkEnded, BreakEnded };

    // "MM:SS" with at least two digits each (25:00, 100:00); a negative count shows as 00:00.
    static QString format_time(int seconds);

    // Defaults overwritten by whichever of "pomodoros", "time_left", "is_working", "is_running", "work_time"
    // and "break_time" the record has; a value of the wrong JSON type throws RecordError.
    static PomodoroClock fromRecord(const Record& record);
    // Writes those six keys, in that order.
    void writeTo(Record& record) const;

    // One second: counts down, or, once nothing is left, ends the phase (stopped, other phase, full length).
    TickResult tick();
    // Start/pause.
    void toggle() { is_running = !is_running; }
    // Stopped at the start of a work phase; the count of finished work phases stays.
    void reset();
    // New phase lengths in minutes (work 1–60, break 1–30); false and no change outside the range. A stopped
    // clock in that phase shows the new length at once; otherwise it applies from the next start of the phase.
    bool setWorkMinutes(int minutes);
    bool setBreakMinutes(int minutes);

    // True while at most a minute is left of a countdown that has begun.
    bool isUrgent() const;

    int workTime() const { return work_time; }
    int breakTime() const { return break_time; }
    int timeLeft() const { return time_left; }
    bool isWorking() const { return is_working; }
    bool isRunning() const { return is_running; }
    int pomodorosCompleted() const { return pomodoros_completed; }

private:
    int work_time = kDefaultWorkSeconds;
    int break_time = kDefaultBreakSeconds;
    int time_left = kDefaultWorkSeconds;
    bool is_working = true;
    bool is_running = false;
    int pomodoros_completed = 0;
};
