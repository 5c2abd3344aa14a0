#pragma once

#include <QObject>
#include <QTimer>

// One tick a second for every clock of the program, just after the wall clock's second turns: clocks that show
// seconds change together, and a board with many clocks wakes once a second for all of them instead of once per
// clock at scattered moments. The timer runs only while something listens to tick().
class ClockTicker : public QObject {
    Q_OBJECT
public:
    // How long after the second turns a tick comes, so that a clock read at the tick shows the new second.
    static constexpr int kSlackMs = 5;

    // The program's ticker, made on first use and owned by the application object.
    static ClockTicker* shared();
    // Milliseconds from `nowMs` (since the epoch) until kSlackMs after the next whole second.
    static int delayToNextSecond(qint64 nowMs);

    // Ticks now, as the timer would (tests drive the clocks through it); the timer keeps its schedule.
    void tickNow();
    bool isRunning() const { return timer_.isActive(); }

Q_SIGNALS:
    void tick();

protected:
    void connectNotify(const QMetaMethod& signal) override;
    void disconnectNotify(const QMetaMethod& signal) override;

private:
    explicit ClockTicker(QObject* parent);
    void onTimeout();
    void schedule();
    bool listened() const;

    QTimer timer_;
};
