// Stands in for the program in the signal tests: a start-up that takes long, an event loop that is stuck, or one
// that answers. It writes the file given as its last argument only when it closes the normal way ("saves").
// Usage: velmora_signal_probe starting|stuck|answering <grace seconds> <file>
#include "platform/unix_signal_watcher.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <cstdio>

namespace {
void say(const char* line)
{
    std::fputs(line, stdout);
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4)
        return 2;
    const QString mode = args[1];
    const QString file = args[3];
    UnixSignalWatcher watcher;
    QObject::connect(&watcher, &UnixSignalWatcher::terminationRequested, &app, [file] {
        QFile saved(file);
        saved.open(QIODevice::WriteOnly);
        saved.write("saved\n");
        saved.close();
        QCoreApplication::quit();
    });
    if (mode == QLatin1String("starting")) {
        // A board that takes long to build: no event loop yet.
        say("building\n");
        QThread::sleep(120);
        return 3;
    }
    watcher.deliverToEventLoop(args[2].toUInt());
    if (mode == QLatin1String("stuck")) {
        QTimer::singleShot(0, &app, [] {
            say("stuck\n");
            QThread::sleep(120);
        });
    } else {
        QTimer::singleShot(0, &app, [] { say("running\n"); });
    }
    return QCoreApplication::exec();
}
