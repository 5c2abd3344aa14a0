#pragma once
// Timing of the event loop from inside the program. The main thread's waits are seen where it sleeps: every call
// of poll() or ppoll() from the event loop (glib's main loop or Qt's own dispatcher) that may block. A turn is the
// time the main thread runs between two such waits; a wake-up is a wait that returned. (Qt's awake and aboutToBlock signals do
// not bracket the work: with the glib dispatcher both come after the events have been handled.)

#include <QVector>

#include <algorithm>

namespace loopturns {

struct Turn {
    qint64 startNs;
    qint64 endNs;
    qint64 length() const { return endNs - startNs; }
};

// Starts recording on the calling thread (the main thread); the turns and wake-ups so far are dropped.
void start();
// Monotonic clock, in nanoseconds.
qint64 nowNs();
const QVector<Turn>& turns();
int wakeups();
// The turn under way, if the thread is running now (from its last wake-up until now).
Turn current();

// Busy time of the turns (or their parts) that lie in [fromNs, toNs].
qint64 busyBetween(qint64 fromNs, qint64 toNs);
// Lengths of the turns that began at or after `fromNs`.
QVector<qint64> lengthsSince(qint64 fromNs);
// The given quantile (0..1) of the lengths, in milliseconds; 1 gives the longest.
double quantileMs(QVector<qint64> lengths, double q);

} // namespace loopturns
