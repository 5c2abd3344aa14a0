/*
 * Runs the two chat workers on their own threads against a stub HTTP server and checks the bytes
 * they send and the pieces, results, errors and progress they report. A test first fills in
 * server.reply, then builds a worker, points it at the server's address, attaches a WorkerRecorder
 * and only then calls start(), so that no signal is missed. The QTRY macros keep the event loop
 * running until the recorder says the worker has ended. Tests with a _data() partner run once for
 * each row, and there an empty error text means that no error is expected.
 */
#include "settings_sandbox.h"
#include "stub_chat_server.h"
#include "worker_recorder.h"

#include "widgets/assistant/chat_history.h"

#include <QTest>

// Lets a whole Reply travel through QVariant, which QTest::addColumn and QFETCH need in order to
// use it as a table column.
Q_DECLARE_METATYPE(StubChatServer::Reply)

namespace {
// The tests on the authorization header expect this text again after "Bearer ", so the two have to
// change together.
const QString kKey = QStringLiteral("sk-test-key");

// Builds a model answer with one introductory line before the list. numbered(2) gives "Here you
// go:", "1. Generated question 1 for you?" and "2. Generated question 2 for you?", joined by line
// feeds. A worker that took the introduction for a question would report one too many.
QString numbered(int count)
{
    QStringList lines{QStringLiteral("Here you go:")};
    // Counts from 1 because the number is part of the text; a single arg(i) fills both places
    // marked %1.
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("%1. Generated question %1 for you?").arg(i);
    return lines.join(QLatin1Char('\n'));
}
} // namespace

class TestChatWorkers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void chatTurnSendsTheExactRequest();
    void questionAnswers_data();
    void questionAnswers();
    void streamedAnswers_data();
    void streamedAnswers();
    void piecesArriveBeforeTheEnd();
    void silenceAfterTheFirstPieceTimesOut();
    void endlessAnswers_data();
    void endlessAnswers();
    void failures_data();
    void failures();
    void stopAbortsTheRequestAtOnce();
};

void TestChatWorkers::initTestCase()
{
    sandboxUserSettings();
}

void TestChatWorkers::chatTurnSendsTheExactRequest()
{
    StubChatServer server;
    // The blanks and the line feed around the text are there to be trimmed: the recorder must get
    // "Hi there!" as the reply.
    server.reply.body = StubChatServer::completion(QStringLiteral("  Hi there!\n"));
    // Kept as a variable so that it can be changed between the worker's construction and start().
    // The empty record pushed then must not show up among the messages of the request.
    Record history = chathistory::defaultHistory();
    ChatGPTQueryWorker worker(kKey, QStringLiteral("Hello ñ"), history);
    worker.setBaseUrl(server.baseUrl());
    // The worker keeps its own copy.
    history.push_back(Record::object());
    WorkerRecorder recorder;
    recorder.watch(&worker);
    worker.start();
    QTRY_VERIFY(recorder.ended);

    QCOMPARE(recorder.errors, QStringList());
    QCOMPARE(recorder.results, 1);
    QCOMPARE(recorder.reply, QStringLiteral("Hi there!"));
    QCOMPARE(recorder.progress, QStringList{QStringLiteral("Thinking...")});
    QCOMPARE(server.requests.size(), 1);
    const StubChatServer::Request& request = server.requests.first();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, QByteArray("/v1/chat/completions"));
    QCOMPARE(request.headers.value("authorization"), QByteArray("Bearer sk-test-key"));
    QCOMPARE(request.headers.value("content-type"), QByteArray("application/json"));
    // Compared byte for byte, so the order of the keys, the missing blanks and the unescaped UTF-8
    // form of ñ all count. Adding or moving a request field means changing this text too.
    QCOMPARE(request.body, QByteArray(R"({"model":"gpt-3.5-turbo","messages":[{"role":"system","content":"You are )"
                                      R"(a helpful AI assistant. Provide clear, concise, and helpful responses."},)"
                                      R"({"role":"user","content":"Hello ñ"}],"max_tokens":1000,"temperature":0.7,)"
                                      R"("stream":true})"));
    // The server answered with plain JSON: no pieces, the whole answer at once.
    QCOMPARE(recorder.pieces, QStringList());

    // The model comes from the settings; a question request is not streamed.
    ChatGPTWorker questions(kKey, QStringLiteral("Go developer"));
    questions.setBaseUrl(server.baseUrl());
    questions.setModel(QStringLiteral("llama3.1:8b"));
    WorkerRecorder second;
    second.watch(&questions);
    questions.start();
    QTRY_VERIFY(second.ended);
    // The server keeps the requests of both workers in order, so index 1 is the question request.
    // value() gives an empty request instead of asserting when none has come.
    const Record body = Record::parse(server.requests.value(1).body.toStdString());
    QCOMPARE(QString::fromStdString(body["model"]), QStringLiteral("llama3.1:8b"));
    QVERIFY(!body.contains("stream"));
}

// Each row pairs a server reply with the pieces, the final text and the error expected from it. A
// row has either a result or an error; pieces may come with both, since text already handed on is
// not taken back when the stream fails later.
void TestChatWorkers::streamedAnswers_data()
{
    QTest::addColumn<StubChatServer::Reply>("reply");
    QTest::addColumn<QStringList>("pieces");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("error");

    // The last piece ends in a blank on purpose: pieces are handed on untouched, while the final
    // result is trimmed to "Hello, wörld!".
    const QStringList hello{QStringLiteral("Hel"), QStringLiteral("lo, "), QStringLiteral("wörld! ")};
    QTest::newRow("pieces, finish reason and [DONE]") << StubChatServer::eventStream(StubChatServer::streamed(hello))
                                                      << hello << QStringLiteral("Hello, wörld!") << QString();

    // Every event split across two chunks, CR LF line ends, comments and a byte order mark.
    QByteArray joined = "\xEF\xBB\xBF: a comment\r\n\r\n";
    // Turns the blank line that ends an event into CR LF CR LF, so the parser has to know both
    // kinds of line end.
    for (const QByteArray& chunk : StubChatServer::streamed(hello))
        joined += QByteArray(chunk).replace("\n", "\r\n");
    QList<QByteArray> split;
    // Slices of seven bytes ignore all boundaries. The first one holds the three-byte mark and ":
    // a ", and later cuts can fall inside a field name, between CR and LF or between the two bytes
    // of ö. The parser must therefore buffer bytes until a line is complete before it decodes
    // them.
    for (qsizetype i = 0; i < joined.size(); i += 7)
        split << joined.mid(i, 7);
    QTest::newRow("events split anywhere, CR LF, comments")
        << StubChatServer::eventStream(split) << hello << QStringLiteral("Hello, wörld!") << QString();

    // The body has no end here, so [DONE] alone must finish the worker. One that waited for the
    // connection to close would hang until a time limit.
    StubChatServer::Reply doneButOpen = StubChatServer::eventStream(StubChatServer::streamed(hello));
    doneButOpen.neverEnd = true;
    QTest::newRow("[DONE] on a connection that stays open")
        << doneButOpen << hello << QStringLiteral("Hello, wörld!") << QString();

    // Drops the closing [DONE] event and leaves the finish reason, which together with the end of
    // the body is enough for a complete answer.
    QList<QByteArray> noDone = StubChatServer::streamed(hello);
    noDone.removeLast();
    QTest::newRow("finish reason and the end of the body, no [DONE]")
        << StubChatServer::eventStream(noDone) << hello << QStringLiteral("Hello, wörld!") << QString();

    // Passing false leaves out the closing events. An orderly end of the body is then not taken
    // for a complete answer, and the text so far is not reported as a result.
    QTest::newRow("stream that ends before the answer is complete")
        << StubChatServer::eventStream(StubChatServer::streamed(hello, false)) << hello << QString()
        << QStringLiteral("Unexpected error: the answer stream ended before the answer was complete");

    StubChatServer::Reply cut = StubChatServer::eventStream(StubChatServer::streamed(hello, false));
    cut.cutShort = true;
    QTest::newRow("connection dropped mid-answer")
        << cut << hello << QString()
        << QStringLiteral("Unexpected error: the answer stream ended before the answer was complete");

    // The line feeds stand in an ordinary literal, because a raw string would keep the backslashes
    // as text. Without the blank line the event would not be finished.
    QList<QByteArray> withError = StubChatServer::streamed({QStringLiteral("Part")}, false);
    withError << QByteArray(R"(data: {"error":{"message":"model overloaded"}})"
                            "\n\n");
    QTest::newRow("error object in the stream")
        << StubChatServer::eventStream(withError) << QStringList{QStringLiteral("Part")} << QString()
        << QStringLiteral("API Error: model overloaded");

    // Good events follow the broken one. Only "Part" is expected, so the worker must stop at the
    // first event it cannot parse and not go on to "more".
    QList<QByteArray> malformed = StubChatServer::streamed({QStringLiteral("Part")}, false);
    malformed << QByteArray("data: {\"choices\": [\n\n") << StubChatServer::streamed({QStringLiteral("more")});
    QTest::newRow("data that is not JSON")
        << StubChatServer::eventStream(malformed) << QStringList{QStringLiteral("Part")} << QString()
        << QStringLiteral("Unexpected error: the answer stream holds data that is not JSON");

    StubChatServer::Reply plain;
    plain.body = StubChatServer::completion(QStringLiteral(" Whole answer "));
    QTest::newRow("server that does not stream")
        << plain << QStringList() << QStringLiteral("Whole answer") << QString();

    StubChatServer::Reply plainInPieces;
    const QByteArray whole = StubChatServer::completion(QStringLiteral("In pieces"));
    // The cut after ten bytes leaves two halves that are not valid JSON by themselves, so a plain
    // body must be collected in full before it is parsed.
    plainInPieces.chunks = {whole.left(10), whole.mid(10)};
    QTest::newRow("plain JSON sent in chunks")
        << plainInPieces << QStringList() << QStringLiteral("In pieces") << QString();

    StubChatServer::Reply slow = StubChatServer::eventStream(StubChatServer::streamed(hello));
    slow.delayMs = 300;
    slow.chunkIntervalMs = 100;
    QTest::newRow("slow server") << slow << hello << QStringLiteral("Hello, wörld!") << QString();
}

void TestChatWorkers::streamedAnswers()
{
    QFETCH(StubChatServer::Reply, reply);
    QFETCH(QStringList, pieces);
    QFETCH(QString, result);
    QFETCH(QString, error);
    StubChatServer server;
    server.reply = reply;
    ChatGPTQueryWorker worker(kKey, QStringLiteral("Hi"), chathistory::defaultHistory());
    worker.setBaseUrl(server.baseUrl());
    WorkerRecorder recorder;
    recorder.watch(&worker);
    worker.start();
    // Allows 20 seconds instead of the usual five of QTRY_VERIFY, as the slow row adds waits of
    // its own.
    QTRY_VERIFY_WITH_TIMEOUT(recorder.ended, 20000);
    // Events that arrive together are handed on as one piece.
    QCOMPARE(recorder.pieces.join(QString()), pieces.join(QString()));
    // Pieces may be merged but not split further. Three sent pieces may arrive as "Hello, " and
    // "wörld! ", which passes both checks; four recorded pieces would not.
    QVERIFY(recorder.pieces.size() <= pieces.size());
    QCOMPARE(recorder.errors, error.isEmpty() ? QStringList() : QStringList{error});
    QCOMPARE(recorder.results, error.isEmpty() ? 1 : 0);
    QCOMPARE(recorder.reply, result);
    // Holds for the failing rows and for the server that keeps its connection open as well: the
    // worker has to let go of the connection itself. The server learns of it a little later, hence
    // the retry.
    QTRY_COMPARE(server.openConnections(), 0);
}

void TestChatWorkers::piecesArriveBeforeTheEnd()
{
    StubChatServer server;
    server.reply =
        StubChatServer::eventStream(StubChatServer::streamed({QStringLiteral("First "), QStringLiteral("second")}));
    // role, "First ", then the server waits.
    server.reply.holdAfter = 2;
    ChatGPTQueryWorker worker(kKey, QStringLiteral("Hi"), chathistory::defaultHistory());
    worker.setBaseUrl(server.baseUrl());
    WorkerRecorder recorder;
    recorder.watch(&worker);
    worker.start();
    // Waits for the first piece alone. The second cannot come before release(), so the exact
    // comparison does not depend on timing.
    QTRY_COMPARE(recorder.pieces, QStringList{QStringLiteral("First ")});
    // A running thread without a result shows that the piece was handed on during the transfer and
    // not cut out of the finished answer.
    QVERIFY(worker.isRunning());
    QCOMPARE(recorder.results, 0);
    server.release();
    QTRY_VERIFY(recorder.ended);
    QCOMPARE(recorder.reply, QStringLiteral("First second"));
}

void TestChatWorkers::silenceAfterTheFirstPieceTimesOut()
{
    StubChatServer server;
    // Sends one piece and no closing events; with neverEnd the connection then stays open and
    // silent.
    server.reply = StubChatServer::eventStream(StubChatServer::streamed({QStringLiteral("Started")}, false));
    server.reply.neverEnd = true;
    ChatGPTQueryWorker worker(kKey, QStringLiteral("Hi"), chathistory::defaultHistory());
    worker.setBaseUrl(server.baseUrl());
    // Limits the silence between data, not the whole answer: it runs out although a piece has
    // already arrived.
    worker.setTimeoutMs(300);
    WorkerRecorder recorder;
    recorder.watch(&worker);
    worker.start();
    QTRY_VERIFY(recorder.ended);
    QCOMPARE(recorder.pieces, QStringList{QStringLiteral("Started")});
    QCOMPARE(recorder.errors, QStringList{QStringLiteral("Timeout: The request took too long")});
    QCOMPARE(recorder.results, 0);
    QTRY_COMPARE(server.openConnections(), 0);
}

// Separates the ways to end an answer that keeps coming: the overall deadline, the size bound and
// stop(). The 16-byte rows trickle, the row with 256 * 1024 = 262144 bytes per chunk floods.
// Stopped rows expect neither an error nor a result.
void TestChatWorkers::endlessAnswers_data()
{
    QTest::addColumn<bool>("streamed");
    QTest::addColumn<bool>("stopMidway");
    QTest::addColumn<int>("chunkBytes");
    QTest::addColumn<QString>("error");
    QTest::newRow("endless stream runs into the deadline")
        << true << false << 16 << QStringLiteral("Timeout: The request took too long");
    QTest::newRow("endless stream stopped midway") << true << true << 16 << QString();
    QTest::newRow("endless plain body stopped midway") << false << true << 16 << QString();
    QTest::newRow("endless flood is cut off")
        << true << false << 256 * 1024 << QStringLiteral("Unexpected error: the answer is too long");
}

void TestChatWorkers::endlessAnswers()
{
    QFETCH(bool, streamed);
    QFETCH(bool, stopMidway);
    QFETCH(int, chunkBytes);
    QFETCH(QString, error);
    StubChatServer server;
    server.reply = streamed ? StubChatServer::eventStream(StubChatServer::streamed({QStringLiteral("a")}, false))
                            : StubChatServer::Reply();
    server.reply.endless = true;
    // A flood is written without pauses so that it reaches the size bound soon; small chunks come
    // every 20 ms, well within the silence limit.
    server.reply.chunkIntervalMs = chunkBytes > 1024 ? 0 : 20;
    // In a stream the filler is a comment event, for 16 bytes ": ", sixteen x and two line feeds,
    // 20 bytes in all. It carries no text, so the size bound has to count received bytes and not
    // the length of the answer. In a plain body the filler is blanks, which JSON allows before a
    // value.
    server.reply.endlessChunk = streamed ? ": " + QByteArray(chunkBytes, 'x') + "\n\n" : QByteArray(chunkBytes, ' ');
    ChatGPTQueryWorker worker(kKey, QStringLiteral("Hi"), chathistory::defaultHistory());
    worker.setBaseUrl(server.baseUrl());
    // Steady pieces keep the silence limit from firing; only the deadline or the size bound end it.
    worker.setTimeoutMs(10000);
    // Only the row about the deadline runs into it; a flood must be ended by the size bound however slowly the
    // machine lets the server write, so its deadline is far away.
    const bool deadlineRow = !stopMidway && chunkBytes <= 1024;
    // Only the unstopped 16-byte row gets 1500 ms, room for some 75 chunks at 20 ms each. The
    // other rows get a minute, longer than the 30 seconds the test waits, so a deadline cannot end
    // them in place of the expected cause.
    worker.setDeadlineMs(deadlineRow ? 1500 : 60000);
    WorkerRecorder recorder;
    recorder.watch(&worker);
    worker.start();
    if (stopMidway) {
        // Makes sure data is flowing before stop() is called, so that a transfer under way is
        // interrupted and not a connection being set up.
        QTRY_VERIFY(server.chunksSent() > 5);
        worker.stop();
        // wait() blocks this thread without running its event loop; the retrying check after it
        // lets queued signals through.
        QVERIFY(worker.wait(5000));
    }
    QTRY_VERIFY_WITH_TIMEOUT(recorder.ended, 30000);
    QCOMPARE(recorder.errors, error.isEmpty() ? QStringList() : QStringList{error});
    QCOMPARE(recorder.results, 0);
    QTRY_COMPARE(server.openConnections(), 0);
}

// The two rows sit on either side of the minimum: ten questions are used as they are, nine are
// thrown away as a whole and replaced by the built-in list for the description, which has 11
// entries here.
void TestChatWorkers::questionAnswers_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("first");
    QTest::addColumn<int>("count");
    QTest::newRow("ten numbered questions are taken")
        << numbered(10) << QStringLiteral("Generated question 1 for you?") << 10;
    QTest::newRow("nine give the built-in questions of the description")
        << numbered(9) << QStringLiteral("What experience do you have with Python and which frameworks have you used?")
        << 11;
}

void TestChatWorkers::questionAnswers()
{
    QFETCH(QString, answer);
    QFETCH(QString, first);
    QFETCH(int, count);
    StubChatServer server;
    server.reply.body = StubChatServer::completion(answer);
    ChatGPTWorker worker(kKey, QStringLiteral("Python developer"));
    worker.setBaseUrl(server.baseUrl());
    WorkerRecorder recorder;
    recorder.watch(&worker);
    worker.start();
    QTRY_VERIFY(recorder.ended);

    // Falling back to the built-in questions counts as a success, so both rows expect one result
    // and no error.
    QCOMPARE(recorder.errors, QStringList());
    QCOMPARE(recorder.results, 1);
    QCOMPARE(recorder.questions.size(), count);
    // The list number is stripped: "1. Generated question 1 for you?" comes out as "Generated
    // question 1 for you?".
    QCOMPARE(recorder.questions.first(), first);
    QCOMPARE(recorder.progress,
             QStringList({QStringLiteral("Connecting to ChatAI..."), QStringLiteral("Generating questions..."),
                          QStringLiteral("Processing questions...")}));
    const Record body = Record::parse(server.requests.value(0).body.toStdString());
    QCOMPARE(body["max_tokens"].get<int>(), 1500);
    QCOMPARE(server.requests.value(0).headers.value("authorization"), QByteArray("Bearer sk-test-key"));
}

// The columns describe how the server misbehaves. With refused set the stub server is not
// contacted at all, which is why that row's status is 0.
void TestChatWorkers::failures_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("error");
    const QByteArray serviceError = R"({"error":{"message":"The server had an error while processing"}})";
    // For 401 and 429 the worker gives a fixed text and ignores the message in the body; the 500
    // row below has the same body and quotes it.
    QTest::newRow("401") << 401 << serviceError << false << false
                         << QStringLiteral("Authentication Error: Please verify your API key");
    QTest::newRow("429") << 429 << serviceError << false << false
                         << QStringLiteral("Rate limit exceeded: Please try again later");
    QTest::newRow("500 with an error body") << 500 << serviceError << false << false
                                            << QStringLiteral("API Error: HTTP 500: The server had an error while "
                                                              "processing");
    QTest::newRow("answer that is not JSON") << 200 << QByteArray("<html>hello</html>") << false << false
                                             << QStringLiteral("Unexpected error: the answer is not JSON");
    QTest::newRow("answer without content")
        << 200 << QByteArray(R"({"choices":[{"message":{"role":"assistant"}}]})") << false << false
        << QStringLiteral("Unexpected error: the answer holds no message content");
    QTest::newRow("server that never answers")
        << 200 << QByteArray() << true << false << QStringLiteral("Timeout: The request took too long");
    // With no message to quote, the error falls back to the reason phrase, "Failed", which
    // failures() sets for any status other than 200.
    QTest::newRow("500 without a body") << 500 << QByteArray() << false << false
                                        << QStringLiteral("API Error: HTTP 500 Failed");
    QTest::newRow("refused connection") << 0 << QByteArray() << false << true
                                        << QStringLiteral("API Error: Connection refused");
}

void TestChatWorkers::failures()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, silent);
    QFETCH(bool, refused);
    QFETCH(QString, error);
    StubChatServer server;
    server.reply.status = status;
    server.reply.reason = status == 200 ? "OK" : "Failed";
    server.reply.body = body;
    server.reply.silent = silent;
    // Failures of a streamed request are answered in JSON, as real servers do.
    for (const bool questions : {false, true}) {
        // The base class is enough here, since both kinds of worker share the setters and the
        // error texts. Each row thus runs twice, with the same error expected.
        std::unique_ptr<ChatCompletionWorker> worker;
        if (questions)
            worker = std::make_unique<ChatGPTWorker>(kKey, QStringLiteral("Go developer"));
        else
            worker = std::make_unique<ChatGPTQueryWorker>(kKey, QStringLiteral("Hi"), chathistory::defaultHistory());
        worker->setBaseUrl(refused ? StubChatServer::refusingBaseUrl() : server.baseUrl());
        // Keeps the silent row short; without it that row would wait for the worker's own, much
        // longer limit.
        worker->setTimeoutMs(300);
        WorkerRecorder recorder;
        recorder.watch(worker.get());
        worker->start();
        QTRY_VERIFY(recorder.ended);
        QCOMPARE(recorder.errors, QStringList{error});
        QCOMPARE(recorder.results, 0);
    }
}

void TestChatWorkers::stopAbortsTheRequestAtOnce()
{
    StubChatServer server;
    server.reply.silent = true;
    ChatGPTQueryWorker worker(kKey, QStringLiteral("Hi"), chathistory::defaultHistory());
    worker.setBaseUrl(server.baseUrl());
    WorkerRecorder recorder;
    recorder.watch(&worker);
    worker.start();
    // Stopping is only worth testing once the request has reached the server and is waiting for
    // its answer.
    QTRY_COMPARE(server.requests.size(), 1);

    // The request would otherwise run into the two-minute time-out.
    worker.stop();
    QVERIFY(worker.wait(5000));
    QTRY_VERIFY(recorder.ended);
    QTRY_COMPARE(server.openConnections(), 0);
    // A stop is the caller's wish and not a failure, so it is reported neither as an error nor as
    // a result.
    QCOMPARE(recorder.errors, QStringList());
    QCOMPARE(recorder.results, 0);

    // A worker stopped before its thread gets going ends without a request.
    ChatGPTQueryWorker early(kKey, QStringLiteral("Hi"), chathistory::defaultHistory());
    early.setBaseUrl(server.baseUrl());
    early.start();
    early.stop();
    QVERIFY(early.wait(5000));
}

// No widgets are used, so a core application without a GUI is enough; it still supplies the event
// loop the tests wait in.
QTEST_GUILESS_MAIN(TestChatWorkers)
#include "tst_chat_workers.moc"
