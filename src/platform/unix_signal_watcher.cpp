#include "platform/unix_signal_watcher.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int g_fds[2] = {-1, -1};
// Read and written by the handlers: only lock-free atomics of sig_atomic_t.
volatile std::sig_atomic_t g_deliver = 0;
volatile std::sig_atomic_t g_firstSignal = 0;
volatile std::sig_atomic_t g_graceSeconds = UnixSignalWatcher::kGraceSeconds;

void say(const char* text, size_t size)
{
    [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, text, size);
}

// Ends the process as the signal's default action does, so the parent sees what ended it. Only
// async-signal-safe calls: the signal is blocked inside its own handler and is delivered when the handler returns.
void endWith(int signalNumber)
{
    ::signal(signalNumber, SIG_DFL);
    ::raise(signalNumber);
}

extern "C" void onTermination(int signalNumber)
{
    if (!g_deliver) {
        static const char text[] = "⚠️  Termination requested while starting: ending without saving\n";
        say(text, sizeof text - 1);
        endWith(signalNumber);
        return;
    }
    if (g_firstSignal) {
        static const char text[] = "⚠️  Second termination request: ending at once\n";
        say(text, sizeof text - 1);
        endWith(signalNumber);
        return;
    }
    g_firstSignal = signalNumber;
    ::alarm(static_cast<unsigned>(g_graceSeconds));
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // Nothing useful can be done in a signal handler if the pipe is full; the first byte is enough.
    [[maybe_unused]] const ssize_t written = ::write(g_fds[0], &byte, 1);
}

extern "C" void onDeadline(int)
{
    static const char text[] = "⚠️  The board did not close in time after a termination request: ending now\n";
    say(text, sizeof text - 1);
    endWith(g_firstSignal ? static_cast<int>(g_firstSignal) : SIGTERM);
}

void install(int signalNumber, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signalNumber, &action, nullptr);
}
} // namespace

UnixSignalWatcher::UnixSignalWatcher(QObject* parent)
    : QObject(parent)
{
    g_deliver = 0;
    g_firstSignal = 0;
    install(SIGINT, onTermination);
    install(SIGTERM, onTermination);
    if (g_fds[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_fds) != 0)
        return;
    ::fcntl(g_fds[0], F_SETFL, O_NONBLOCK);
    ::fcntl(g_fds[1], F_SETFL, O_NONBLOCK);
    notifier_ = new QSocketNotifier(g_fds[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &UnixSignalWatcher::readSignal);
}

UnixSignalWatcher::~UnixSignalWatcher()
{
    ::alarm(0);
    ::signal(SIGALRM, SIG_DFL);
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
    g_deliver = 0;
    g_firstSignal = 0;
}

void UnixSignalWatcher::deliverToEventLoop(unsigned graceSeconds)
{
    if (!notifier_)
        return;
    g_graceSeconds = static_cast<std::sig_atomic_t>(graceSeconds);
    install(SIGALRM, onDeadline);
    g_deliver = 1;
}

void UnixSignalWatcher::readSignal()
{
    unsigned char byte = 0;
    while (::read(g_fds[1], &byte, 1) == 1)
        Q_EMIT terminationRequested(byte);
}
