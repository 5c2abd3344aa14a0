#pragma once

#include <QObject>

class QSocketNotifier;

// SIGINT and SIGTERM, handled in two phases. While the program starts (the board is being built) a signal ends
// it at once: nothing has changed that needs saving, and a board half built must not be written. Once
// deliverToEventLoop() is called, the first signal becomes a Qt signal delivered on the event loop (self-pipe), so
// that the board closes the normal way and saves instead of being killed in the middle of a write; should the
// program still run `graceSeconds` later (a loop that is stuck), or a second signal come, it ends at once.
class UnixSignalWatcher : public QObject {
    Q_OBJECT
public:
    static constexpr unsigned kGraceSeconds = 5;

    // Installs the handlers in the start-up phase.
    explicit UnixSignalWatcher(QObject* parent = nullptr);
    // Restores the default handling and cancels a pending deadline.
    ~UnixSignalWatcher() override;

    void deliverToEventLoop(unsigned graceSeconds = kGraceSeconds);

Q_SIGNALS:
    void terminationRequested(int signalNumber);

private:
    void readSignal();

    QSocketNotifier* notifier_ = nullptr;
};
