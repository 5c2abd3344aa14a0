#include "loop_turns.h"

#include <QByteArray>
#include <QHash>

#include <dlfcn.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>

namespace {
struct State {
    bool recording = false;
    pthread_t thread{};
    qint64 turnStart = -1;
    int wakeups = 0;
    QVector<loopturns::Turn> turns;
};

State& state()
{
    static State s;
    return s;
}

bool onRecordedThread()
{
    const State& s = state();
    return s.recording && pthread_equal(pthread_self(), s.thread);
}

// Whether a poll called from `caller` is the event loop's wait: glib's main loop and Qt's own dispatcher wait
// there; other libraries poll on the same thread for their own ends (the X connection waiting for a reply).
bool isLoopWait(const void* caller)
{
    static QHash<const void*, bool> known;
    const auto it = known.constFind(caller);
    if (it != known.constEnd())
        return it.value();
    Dl_info info{};
    bool loop = false;
    if (dladdr(caller, &info) && info.dli_fname) {
        const QByteArray file(info.dli_fname);
        loop = file.contains("libglib") || file.contains("libQt6Core");
    }
    known.insert(caller, loop);
    return loop;
}

void beforeWait(bool wait)
{
    if (!wait)
        return;
    State& s = state();
    if (s.turnStart >= 0)
        s.turns.append({s.turnStart, loopturns::nowNs()});
    s.turnStart = -1;
}

void afterWait(bool wait)
{
    if (!wait)
        return;
    State& s = state();
    s.turnStart = loopturns::nowNs();
    ++s.wakeups;
}
} // namespace

// The program's own poll() and ppoll(), found before the C library's: they note the main thread's waits and
// call through.
extern "C" int poll(struct pollfd* fds, nfds_t count, int timeout)
{
    using Poll = int (*)(struct pollfd*, nfds_t, int);
    static const auto real = reinterpret_cast<Poll>(dlsym(RTLD_NEXT, "poll"));
    const bool wait = timeout != 0 && onRecordedThread() && isLoopWait(__builtin_return_address(0));
    beforeWait(wait);
    const int result = real(fds, count, timeout);
    afterWait(wait);
    return result;
}

extern "C" int ppoll(struct pollfd* fds, nfds_t count, const struct timespec* timeout, const sigset_t* mask)
{
    using Ppoll = int (*)(struct pollfd*, nfds_t, const struct timespec*, const sigset_t*);
    static const auto real = reinterpret_cast<Ppoll>(dlsym(RTLD_NEXT, "ppoll"));
    const bool mayBlock = !timeout || timeout->tv_sec != 0 || timeout->tv_nsec != 0;
    const bool wait = mayBlock && onRecordedThread() && isLoopWait(__builtin_return_address(0));
    beforeWait(wait);
    const int result = real(fds, count, timeout, mask);
    afterWait(wait);
    return result;
}

namespace loopturns {

void start()
{
    State& s = state();
    s.thread = pthread_self();
    s.turns.clear();
    s.wakeups = 0;
    s.turnStart = nowNs();
    s.recording = true;
}

qint64 nowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<qint64>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

const QVector<Turn>& turns()
{
    return state().turns;
}

int wakeups()
{
    return state().wakeups;
}

Turn current()
{
    const State& s = state();
    return s.turnStart >= 0 ? Turn{s.turnStart, nowNs()} : Turn{nowNs(), nowNs()};
}

qint64 busyBetween(qint64 fromNs, qint64 toNs)
{
    qint64 busy = 0;
    auto add = [&](const Turn& turn) {
        busy += std::max<qint64>(0, std::min(turn.endNs, toNs) - std::max(turn.startNs, fromNs));
    };
    add(current());
    const QVector<Turn>& all = state().turns;
    for (auto it = all.crbegin(); it != all.crend() && it->endNs > fromNs; ++it)
        add(*it);
    return busy;
}

QVector<qint64> lengthsSince(qint64 fromNs)
{
    QVector<qint64> lengths;
    for (const Turn& turn : state().turns) {
        if (turn.startNs >= fromNs)
            lengths.append(turn.length());
    }
    return lengths;
}

double quantileMs(QVector<qint64> lengths, double q)
{
    if (lengths.isEmpty())
        return 0;
    std::sort(lengths.begin(), lengths.end());
    const auto last = lengths.size() - 1;
    const auto index = std::min(last, static_cast<qsizetype>(q * static_cast<double>(last) + 0.5));
    return static_cast<double>(lengths.at(index)) / 1e6;
}

} // namespace loopturns
