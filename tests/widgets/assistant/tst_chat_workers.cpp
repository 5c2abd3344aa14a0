#include "settings_sandbox.h"
#include "stub_chat_server.h"
#include "worker_recorder.h"

#include "widgets/assistant/chat_history.h"

#include <QTest>

namespace {
const QString kKey = QStringLiteral("sk-test-key");

QString numbered(int count)
{
    QStringList lines{QStringLiteral("Here you go:")};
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
    server.reply.body = StubChatServer::completion(QStringLiteral("  Hi there!\n"));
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
    QCOMPARE(request.body, QByteArray(R"({"model":"gpt-3.5-turbo","messages":[{"role":"system","content":"You are )"
                                      R"(a helpful AI assistant. Provide clear, concise, and helpful responses."},)"
                                      R"({"role":"user","content":"Hello ñ"}],"max_tokens":1000,"temperature":0.7})"));
}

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

    QCOMPARE(recorder.errors, QStringList());
    QCOMPARE(recorder.results, 1);
    QCOMPARE(recorder.questions.size(), count);
    QCOMPARE(recorder.questions.first(), first);
    QCOMPARE(recorder.progress,
             QStringList({QStringLiteral("Connecting to ChatAI..."), QStringLiteral("Generating questions..."),
                          QStringLiteral("Processing questions...")}));
    const Record body = Record::parse(server.requests.value(0).body.toStdString());
    QCOMPARE(body["max_tokens"].get<int>(), 1500);
    QCOMPARE(server.requests.value(0).headers.value("authorization"), QByteArray("Bearer sk-test-key"));
}

void TestChatWorkers::failures_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("error");
    const QByteArray serviceError = R"({"error":{"message":"The server had an error while processing"}})";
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
    for (const bool questions : {false, true}) {
        std::unique_ptr<ChatCompletionWorker> worker;
        if (questions)
            worker = std::make_unique<ChatGPTWorker>(kKey, QStringLiteral("Go developer"));
        else
            worker = std::make_unique<ChatGPTQueryWorker>(kKey, QStringLiteral("Hi"), chathistory::defaultHistory());
        worker->setBaseUrl(refused ? StubChatServer::refusingBaseUrl() : server.baseUrl());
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
    QTRY_COMPARE(server.requests.size(), 1);

    // The request would otherwise run into the two-minute time-out.
    worker.stop();
    QVERIFY(worker.wait(5000));
    QTRY_VERIFY(recorder.ended);
    QTRY_COMPARE(server.openConnections(), 0);
    QCOMPARE(recorder.errors, QStringList());
    QCOMPARE(recorder.results, 0);

    // A worker stopped before its thread gets going ends without a request.
    ChatGPTQueryWorker early(kKey, QStringLiteral("Hi"), chathistory::defaultHistory());
    early.setBaseUrl(server.baseUrl());
    early.start();
    early.stop();
    QVERIFY(early.wait(5000));
}

QTEST_GUILESS_MAIN(TestChatWorkers)
#include "tst_chat_workers.moc"
