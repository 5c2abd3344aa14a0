#pragma once
// What the start-up programs do at their window's first paint, for bench/startup.sh.

#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <cstdio>

// Once the paint pass under way (children included) and its flush are done, which is when the event loop next
// runs a timer, prints the wall-clock time as "first-paint <microseconds>" and ends the event loop. The script
// subtracts the process's start from it.
inline void reportWhenPaintPassIsDone()
{
    QTimer::singleShot(0, qApp, [] {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        std::printf("first-paint %lld\n",
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()));
        std::fflush(stdout);
        QCoreApplication::quit();
    });
}
