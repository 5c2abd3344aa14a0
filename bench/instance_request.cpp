// A later start's request to the board open on a folder, timed from outside, for bench/large_board.sh:
//   instance_request <board folder> <notes> <bytes per note> [request id]
// sends `notes` new notes of about `bytes per note` bytes each and reports, as "<name> <value>" lines,
//   answer-ms        how long the board took to answer the request;
//   result           what the answer was (delivered, failed: <why>, no-instance);
//   longest-ping-ms  the longest the board took meanwhile to answer a start without notes (sent every 50 ms from
//                    another thread): how long it kept the user waiting at worst;
//   pings            how many of those it answered.
#include "shell/instance_request.h"
#include "shell/instance_client.h"
#include "shell/instance_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {
// Far longer than any program waits: the benchmark measures how long the board takes, not when a start gives up.
constexpr int kPatienceMs = 600'000;

void report(const char* name, const QString& value)
{
    std::printf("%s %s\n", name, qPrintable(value));
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: instance_request <board folder> <notes> <bytes per note> [request id]\n");
        return 2;
    }
    const QFileInfo folder(QString::fromLocal8Bit(argv[1]));
    const QString socket = InstanceRequest::socketPath(InstanceServer::privateRuntimeDir(), folder.canonicalFilePath());
    InstanceRequest request;
    const int count = std::atoi(argv[2]);
    const int bytes = std::atoi(argv[3]);
    for (int i = 0; i < count; ++i) {
        QString text = QStringLiteral("Note %1 from the benchmark: ").arg(i);
        while (text.size() < bytes)
            text += QStringLiteral("some words to make it longer ");
        request.newNotes << text.left(std::max<qsizetype>(bytes, 1));
    }
    if (argc > 4)
        request.requestId = QString::fromLocal8Bit(argv[4]);

    std::atomic<bool> done{false};
    std::atomic<qint64> longestPing{0};
    std::atomic<int> pings{0};
    std::unique_ptr<QThread> pinger(QThread::create([&] {
        while (!done) {
            QElapsedTimer ping;
            ping.start();
            if (InstanceClient::send(socket, InstanceRequest(), kPatienceMs) == InstanceClient::Result::Delivered)
                ++pings;
            longestPing = std::max<qint64>(longestPing, ping.elapsed());
            QThread::msleep(50);
        }
    }));
    // A moment for the pings to start before the request.
    pinger->start();
    QThread::msleep(200);
    QElapsedTimer answer;
    answer.start();
    QString error;
    const InstanceClient::Result result = InstanceClient::send(socket, request, kPatienceMs, &error);
    const qint64 answerMs = answer.elapsed();
    // The pings go on a moment after the answer: the board may still be busy with what the request left it.
    QThread::msleep(500);
    done = true;
    pinger->wait();
    report("answer-ms", QString::number(answerMs));
    report("result", result == InstanceClient::Result::Delivered    ? QStringLiteral("delivered")
                     : result == InstanceClient::Result::NoInstance ? QStringLiteral("no-instance")
                                                                    : QStringLiteral("failed: %1").arg(error));
    report("longest-ping-ms", QString::number(longestPing));
    report("pings", QString::number(pings));
    return result == InstanceClient::Result::Delivered ? 0 : 1;
}
