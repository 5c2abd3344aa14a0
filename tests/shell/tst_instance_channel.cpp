#include "log_capture.h"

#include "shell/instance_client.h"
#include "shell/instance_request.h"
#include "shell/instance_request_log.h"
#include "shell/instance_server.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <cstring>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// Runs InstanceClient::send on a thread of its own (it blocks until answered) while this thread's loop serves.
struct SendInBackground {
    std::atomic<bool> done{false};
    InstanceClient::Result result = InstanceClient::Result::Failed;
    QString error;
    std::unique_ptr<QThread> thread;

    SendInBackground(const QString& path, const InstanceRequest& request, int timeoutMs = 20000)
    {
        thread.reset(QThread::create([this, path, request, timeoutMs] {
            result = InstanceClient::send(path, request, timeoutMs, &error);
            done = true;
        }));
        thread->start();
    }
    ~SendInBackground() { thread->wait(); }
};

InstanceRequest notes(const QStringList& texts, const QString& id = QString())
{
    InstanceRequest request;
    request.newNotes = texts;
    request.requestId = id;
    return request;
}

QStringList numbered(int count)
{
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts << QStringLiteral("note %1").arg(i);
    return texts;
}

// A board that takes `msPerNote` of work to add each note, and records every note it was given.
struct SlowBoard {
    QStringList added;
    int msPerNote = 0;

    void connectTo(InstanceServer& server)
    {
        QObject::connect(&server, &InstanceServer::newNoteRequested, &server, [this](const QString& text) {
            QElapsedTimer work;
            work.start();
            while (work.elapsed() < msPerNote) {
            }
            added << text;
        });
    }
};
} // namespace

class TestInstanceChannel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void malformedRequests_data();
    void malformedRequests();
    void socketNamedAfterTheBoard();
    void notesReachTheServerInOrder();
    void manyNotesGoInWhileTheBoardKeepsAnswering();
    void aLongRequestKeepsItsSenderWaiting();
    void aRequestSentAgainAddsNothingTwice_data();
    void aRequestSentAgainAddsNothingTwice();
    void requestLogForgetsOnlyFinishedRequests();
    void aStartWithoutNotesAsksToRaise();
    void launchTokenFromTheEnvironment_data();
    void launchTokenFromTheEnvironment();
    void whatASecondStartSays_data();
    void whatASecondStartSays();
    void noServerMeansNoInstance();
    void staleSocketIsReplaced();
    void badRequestsAreAnsweredWithAnError();
    void callerIsTheSameUser();
};

void TestInstanceChannel::roundTrip_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("token");
    QTest::newRow("raise") << QStringList{} << QString();
    QTest::newRow("raise with the desktop's activation token") << QStringList{} << "kwin-7f3a_TIME12345";
    QTest::newRow("one note") << QStringList{"Buy milk"} << QString();
    QTest::newRow("lines, quotes, emoji, backslashes")
        << QStringList{"line 1\nline 2", "\"quoted\" \\ back", "🛒 ünïcode"} << QString();
    QTest::newRow("an empty note") << QStringList{""} << QString();
}

void TestInstanceChannel::roundTrip()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, token);
    for (const QString& id : {QString(), QStringLiteral("5f0c3d2e-request")}) {
        InstanceRequest request = notes(texts, id);
        request.activationToken = token;
        const QByteArray line = request.encode();
        QVERIFY(line.endsWith('\n'));
        QCOMPARE(line.count('\n'), 1);
        // A request without a token or an id reads as before, so a board run by an earlier version takes it.
        QCOMPARE(line.contains("activation_token"), !token.isEmpty());
        QCOMPARE(line.contains("request_id"), !id.isEmpty());
        const std::optional<InstanceRequest> back = InstanceRequest::decode(line);
        QVERIFY(back);
        QCOMPARE(back->newNotes, texts);
        QCOMPARE(back->activationToken, token);
        QCOMPARE(back->requestId, id);
    }
}

void TestInstanceChannel::malformedRequests_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not JSON") << QByteArray("add a note\n");
    QTest::newRow("an array") << QByteArray("[\"x\"]\n");
    QTest::newRow("no notes key") << QByteArray("{\"notes\":[]}\n");
    QTest::newRow("notes not a list") << QByteArray("{\"new_notes\":\"x\"}\n");
    QTest::newRow("a note that is not text") << QByteArray("{\"new_notes\":[\"a\",1]}\n");
    QTest::newRow("a token that is not text") << QByteArray("{\"new_notes\":[],\"activation_token\":7}\n");
    QTest::newRow("a request id that is not text") << QByteArray("{\"new_notes\":[\"a\"],\"request_id\":[1]}\n");
    QTest::newRow("too long") << QByteArray("{\"new_notes\":[\"") + QByteArray(InstanceRequest::kMaxSize, 'a') +
                                     QByteArray("\"]}\n");
}

void TestInstanceChannel::malformedRequests()
{
    QFETCH(QByteArray, line);
    QVERIFY(!InstanceRequest::decode(line));
}

void TestInstanceChannel::socketNamedAfterTheBoard()
{
    const QString run = QStringLiteral("/run/user/1000");
    const QString a = InstanceRequest::socketPath(run, QStringLiteral("/home/u/boards/a"));
    QCOMPARE(a, InstanceRequest::socketPath(run, QStringLiteral("/home/u/boards/a/")));
    QCOMPARE(a, InstanceRequest::socketPath(run, QStringLiteral("/home/u/boards/./a")));
    QVERIFY(a != InstanceRequest::socketPath(run, QStringLiteral("/home/u/boards/b")));
    QVERIFY(a.startsWith(run + QLatin1Char('/')));
    // A socket address holds at most 107 bytes; the name adds a fixed 33 to the folder.
    QVERIFY(a.size() - run.size() < 40);
}

void TestInstanceChannel::notesReachTheServerInOrder()
{
    QTemporaryDir dir;
    InstanceServer server;
    QVERIFY(server.listen(dir.filePath(QStringLiteral("board.socket"))));
    QSignalSpy added(&server, &InstanceServer::newNoteRequested);
    QSignalSpy raised(&server, &InstanceServer::raiseRequested);
    SendInBackground send(server.path(), notes({"first", "second"}));
    QTRY_VERIFY_WITH_TIMEOUT(send.done, 20000);
    QCOMPARE(send.result, InstanceClient::Result::Delivered);
    QCOMPARE(added.size(), 2);
    QCOMPARE(added[0][0].toString(), QStringLiteral("first"));
    QCOMPARE(added[1][0].toString(), QStringLiteral("second"));
    QCOMPARE(raised.size(), 0);
    // The socket is the owner's only.
    QCOMPARE(QFile::permissions(server.path()) &
                 (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
             QFile::Permissions());
}

void TestInstanceChannel::manyNotesGoInWhileTheBoardKeepsAnswering()
{
    QTemporaryDir dir;
    InstanceServer server;
    QVERIFY(server.listen(dir.filePath(QStringLiteral("board.socket"))));
    SlowBoard board;
    board.msPerNote = 2;
    board.connectTo(server);
    QSignalSpy started(&server, &InstanceServer::notesStarted);
    QSignalSpy finished(&server, &InstanceServer::notesAdded);
    QSignalSpy raised(&server, &InstanceServer::raiseRequested);
    // The board's own timers keep running while the notes go in (a clock, a drag's repaint).
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    int ticksWhileAdding = 0;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, &tick, [&] {
        longestGap = std::max(longestGap, sinceTick.restart());
        if (!board.added.isEmpty() && finished.isEmpty())
            ++ticksWhileAdding;
    });

    const QStringList texts = numbered(500);
    SendInBackground send(server.path(), notes(texts, QStringLiteral("many")));
    QTRY_VERIFY_WITH_TIMEOUT(!board.added.isEmpty(), 20000);
    sinceTick.start();
    tick.start();
    // A later start without notes is answered before the notes are all in.
    SendInBackground raise(server.path(), InstanceRequest());
    QTRY_VERIFY_WITH_TIMEOUT(raise.done, 20000);
    QCOMPARE(raise.result, InstanceClient::Result::Delivered);
    QCOMPARE(raised.size(), 1);
    QVERIFY2(finished.isEmpty(), "the raise waited for the notes");

    QTRY_VERIFY_WITH_TIMEOUT(send.done, 60000);
    tick.stop();
    QCOMPARE(send.result, InstanceClient::Result::Delivered);
    QCOMPARE(board.added, texts);
    QCOMPARE(started.size(), 1);
    QCOMPARE(finished.size(), 1);
    QVERIFY2(ticksWhileAdding > 10, qPrintable(QString::number(ticksWhileAdding)));
    // A second's worth of notes, in stretches far shorter than that (the ceiling allows for a slow machine).
    QVERIFY2(longestGap < 250, qPrintable(QString::number(longestGap)));
}

void TestInstanceChannel::aLongRequestKeepsItsSenderWaiting()
{
    QTemporaryDir dir;
    InstanceServer server;
    QVERIFY(server.listen(dir.filePath(QStringLiteral("board.socket"))));
    server.setProgressInterval(50);
    SlowBoard board;
    board.msPerNote = 10;
    board.connectTo(server);
    // The notes take far longer than the sender waits for a word from the board: the board's progress lines keep
    // it waiting, and it gets its answer.
    const QStringList texts = numbered(100);
    QElapsedTimer took;
    took.start();
    SendInBackground send(server.path(), notes(texts, QStringLiteral("long")), 300);
    QTRY_VERIFY_WITH_TIMEOUT(send.done, 60000);
    QVERIFY2(send.result == InstanceClient::Result::Delivered, qPrintable(send.error));
    QVERIFY(took.elapsed() > 600);
    QCOMPARE(board.added.size(), texts.size());

    // A board that goes quiet still fails the sender once its time is up.
    board.added.clear();
    board.msPerNote = 500;
    SendInBackground stuck(server.path(), notes({"slow"}, QStringLiteral("stuck")), 100);
    QTRY_VERIFY_WITH_TIMEOUT(stuck.done, 20000);
    QCOMPARE(stuck.result, InstanceClient::Result::Failed);
    QCOMPARE(stuck.error, QStringLiteral("the running board did not answer in time"));
}

void TestInstanceChannel::aRequestSentAgainAddsNothingTwice_data()
{
    QTest::addColumn<QString>("firstId");
    QTest::addColumn<QString>("againId");
    QTest::addColumn<bool>("whileAdding");
    QTest::addColumn<int>("added");
    QTest::newRow("the same id after its answer") << "job-1"
                                                  << "job-1" << false << 40;
    QTest::newRow("the same id while its notes go in: both answered once they are in") << "job-1"
                                                                                       << "job-1" << true << 40;
    QTest::newRow("another id") << "job-1"
                                << "job-2" << false << 80;
    QTest::newRow("another id while the first one's notes go in: after them") << "job-1"
                                                                              << "job-2" << true << 80;
    // An older version's start sends no id: nothing tells its requests apart.
    QTest::newRow("no id") << QString() << QString() << false << 80;
}

void TestInstanceChannel::aRequestSentAgainAddsNothingTwice()
{
    QFETCH(QString, firstId);
    QFETCH(QString, againId);
    QFETCH(bool, whileAdding);
    QFETCH(int, added);
    QTemporaryDir dir;
    InstanceServer server;
    QVERIFY(server.listen(dir.filePath(QStringLiteral("board.socket"))));
    SlowBoard board;
    board.msPerNote = 5;
    board.connectTo(server);
    const QStringList first = numbered(40);
    QStringList again = first;
    if (againId != firstId || firstId.isEmpty())
        again.replaceInStrings(QStringLiteral("note"), QStringLiteral("other"));

    SendInBackground one(server.path(), notes(first, firstId));
    if (!whileAdding) {
        QTRY_VERIFY_WITH_TIMEOUT(one.done, 20000);
        QCOMPARE(one.result, InstanceClient::Result::Delivered);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(!board.added.isEmpty(), 20000);
    }
    SendInBackground two(server.path(), notes(again, againId));
    QTRY_VERIFY_WITH_TIMEOUT(one.done && two.done, 20000);
    QCOMPARE(one.result, InstanceClient::Result::Delivered);
    QCOMPARE(two.result, InstanceClient::Result::Delivered);
    QCOMPARE(board.added.size(), added);
    // In the order the requests came, each whole.
    QCOMPARE(board.added.mid(0, first.size()), first);
    if (added > first.size())
        QCOMPARE(board.added.mid(first.size()), again);

    // Taken by other means (the board's own command line), an id adds nothing either.
    server.rememberTaken(QStringLiteral("from-the-command-line"));
    SendInBackground three(server.path(), notes({"x"}, QStringLiteral("from-the-command-line")));
    QTRY_VERIFY_WITH_TIMEOUT(three.done, 20000);
    QCOMPARE(three.result, InstanceClient::Result::Delivered);
    QCOMPARE(board.added.size(), added);
}

void TestInstanceChannel::requestLogForgetsOnlyFinishedRequests()
{
    using State = InstanceRequestLog::State;
    InstanceRequestLog log;
    QCOMPARE(log.state(QString()), State::New);
    log.started(QString());
    QCOMPARE(log.state(QString()), State::New);

    log.started(QStringLiteral("long"));
    for (int i = 0; i < InstanceRequestLog::kRemembered; ++i)
        log.finished(QStringLiteral("r%1").arg(i));
    // The oldest request still being added is never forgotten, nor is anything after it while it lasts.
    QCOMPARE(log.state(QStringLiteral("long")), State::Adding);
    QCOMPARE(log.state(QStringLiteral("r0")), State::Done);
    log.finished(QStringLiteral("long"));
    log.finished(QStringLiteral("one more"));
    // Once it is done the oldest go, down to the number kept.
    QCOMPARE(log.state(QStringLiteral("long")), State::New);
    QCOMPARE(log.state(QStringLiteral("r0")), State::New);
    QCOMPARE(log.state(QStringLiteral("r1")), State::Done);
    QCOMPARE(log.state(QStringLiteral("one more")), State::Done);
}

void TestInstanceChannel::aStartWithoutNotesAsksToRaise()
{
    QTemporaryDir dir;
    InstanceServer server;
    QVERIFY(server.listen(dir.filePath(QStringLiteral("board.socket"))));
    QSignalSpy added(&server, &InstanceServer::newNoteRequested);
    QSignalSpy raised(&server, &InstanceServer::raiseRequested);
    InstanceRequest request;
    request.activationToken = QStringLiteral("token-of-the-launcher");
    SendInBackground send(server.path(), request);
    QTRY_VERIFY_WITH_TIMEOUT(send.done, 20000);
    QCOMPARE(send.result, InstanceClient::Result::Delivered);
    QCOMPARE(raised.size(), 1);
    // The board gets the start's token, to come to the front where Wayland asks for one.
    QCOMPARE(raised[0][0].toString(), QStringLiteral("token-of-the-launcher"));
    QCOMPARE(added.size(), 0);
}

void TestInstanceChannel::launchTokenFromTheEnvironment_data()
{
    QTest::addColumn<QByteArray>("xdgToken");
    QTest::addColumn<QByteArray>("startupId");
    QTest::addColumn<QString>("token");
    QTest::newRow("none") << QByteArray() << QByteArray() << QString();
    QTest::newRow("the Wayland activation token") << QByteArray("abc") << QByteArray() << "abc";
    QTest::newRow("the startup-notification id") << QByteArray() << QByteArray("id_TIME42") << "id_TIME42";
    QTest::newRow("the activation token comes first") << QByteArray("abc") << QByteArray("id_TIME42") << "abc";
    QTest::newRow("a blank token counts as none") << QByteArray("  ") << QByteArray("id_TIME42") << "id_TIME42";
}

void TestInstanceChannel::launchTokenFromTheEnvironment()
{
    QFETCH(QByteArray, xdgToken);
    QFETCH(QByteArray, startupId);
    QFETCH(QString, token);
    const QByteArray savedToken = qgetenv("XDG_ACTIVATION_TOKEN");
    const QByteArray savedId = qgetenv("DESKTOP_STARTUP_ID");
    const auto set = [](const char* name, const QByteArray& value) {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    set("XDG_ACTIVATION_TOKEN", xdgToken);
    set("DESKTOP_STARTUP_ID", startupId);
    const QString found = InstanceRequest::launchActivationToken();
    set("XDG_ACTIVATION_TOKEN", savedToken);
    set("DESKTOP_STARTUP_ID", savedId);
    QCOMPARE(found, token);
}

void TestInstanceChannel::whatASecondStartSays_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("said");
    const QString front =
        QStringLiteral("Velmora is already open on this board (/b/notas.json): brought it to the front.");
    QTest::newRow("X11 raises without a token") << QStringList{} << QString() << "xcb" << front;
    QTest::newRow("Wayland raises with the launcher's token") << QStringList{} << "tok"
                                                              << "wayland" << front;
    QTest::newRow("Wayland without a token: the board is open, switch to it")
        << QStringList{} << QString() << "wayland"
        << "Velmora is already open on this board (/b/notas.json); Wayland brings it to the front only for a start "
           "from the desktop's menu or launcher, so switch to it in the task bar.";
    QTest::newRow("notes are handed over anywhere")
        << QStringList{"a", "b"} << QString() << "wayland-egl"
        << "🗒️ Handed 2 note(s) to the board already open (/b/notas.json)";
}

void TestInstanceChannel::whatASecondStartSays()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, token);
    QFETCH(QString, platform);
    QFETCH(QString, said);
    InstanceRequest request = notes(texts);
    request.activationToken = token;
    QCOMPARE(request.deliveredText(QStringLiteral("/b/notas.json"), platform), said);
}

void TestInstanceChannel::noServerMeansNoInstance()
{
    QTemporaryDir dir;
    QCOMPARE(InstanceClient::send(dir.filePath(QStringLiteral("none.socket")), notes({"x"}), 2000),
             InstanceClient::Result::NoInstance);
    QCOMPARE(InstanceClient::send(QString(), notes({"x"}), 2000), InstanceClient::Result::NoInstance);

    // A socket file that nobody listens on any more (its program crashed).
    const QString path = dir.filePath(QStringLiteral("dead.socket"));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    QVERIFY(QFile::exists(path));
    QCOMPARE(InstanceClient::send(path, notes({"x"}), 2000), InstanceClient::Result::NoInstance);
}

void TestInstanceChannel::staleSocketIsReplaced()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("board.socket"));
    QFile stale(path);
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.close();
    InstanceServer server;
    QString error;
    QVERIFY2(server.listen(path, &error), qPrintable(error));
    SendInBackground send(path, notes({"x"}));
    QTRY_VERIFY_WITH_TIMEOUT(send.done, 20000);
    QCOMPARE(send.result, InstanceClient::Result::Delivered);
}

void TestInstanceChannel::badRequestsAreAnsweredWithAnError()
{
    QTemporaryDir dir;
    InstanceServer server;
    QVERIFY(server.listen(dir.filePath(QStringLiteral("board.socket"))));
    QSignalSpy added(&server, &InstanceServer::newNoteRequested);
    QLocalSocket socket;
    socket.connectToServer(server.path());
    QVERIFY(socket.waitForConnected(5000));
    socket.write("not a request\n");
    QByteArray answer;
    QTRY_VERIFY_WITH_TIMEOUT((answer += socket.readAll()).endsWith('\n'), 10000);
    QCOMPARE(answer, QByteArray("error: unreadable request\n"));
    QCOMPARE(added.size(), 0);

    // A caller that never ends its line is answered and dropped once it has sent too much.
    QLocalSocket flood;
    flood.connectToServer(server.path());
    QVERIFY(flood.waitForConnected(5000));
    flood.write(QByteArray(InstanceRequest::kMaxSize + 10, 'a'));
    QByteArray floodAnswer;
    QTRY_VERIFY_WITH_TIMEOUT((floodAnswer += flood.readAll()).endsWith('\n'), 20000);
    QCOMPARE(floodAnswer, QByteArray("error: request too long\n"));
    QCOMPARE(added.size(), 0);
}

void TestInstanceChannel::callerIsTheSameUser()
{
    QTemporaryDir dir;
    QLocalServer server;
    QVERIFY(server.listen(dir.filePath(QStringLiteral("s.socket"))));
    QLocalSocket socket;
    socket.connectToServer(server.fullServerName());
    QVERIFY(socket.waitForConnected(5000));
    QCOMPARE(InstanceServer::peerUid(socket.socketDescriptor()), std::optional<unsigned>(::geteuid()));
    QCOMPARE(InstanceServer::peerUid(-1), std::nullopt);
}

QTEST_GUILESS_MAIN(TestInstanceChannel)
#include "tst_instance_channel.moc"
