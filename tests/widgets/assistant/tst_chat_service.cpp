#include "widgets/assistant/chat_service.h"

#include <QTest>

Q_DECLARE_METATYPE(chatservice::Exchange)

namespace {
chatservice::Exchange answered(int status, const QByteArray& body, const QString& reason = QString())
{
    chatservice::Exchange e;
    e.status = status;
    e.reason = reason;
    e.body = body;
    return e;
}
} // namespace

class TestChatService : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void chatBodyKeepsHistoryAndOrder();
    void questionBodyAsksForFifteen();
    void apiKeyNeedsSecretPrefix();
    void goodAnswers_data();
    void goodAnswers();
    void failures_data();
    void failures();
};

void TestChatService::chatBodyKeepsHistoryAndOrder()
{
    Record history = Record::parse(R"([{"role":"system","content":"Be brief."},
        {"role":"user","content":"Hola ñ"},{"role":"assistant","content":"Hi"},
        {"role":"tool","content":"kept","name":"x"},
        "not a record",{"role":"user"},{"content":"no role"},{"role":"user","content":null}])");
    const QByteArray expected =
        R"({"model":"gpt-3.5-turbo","messages":[{"role":"system","content":"Be brief."},)"
        R"({"role":"user","content":"Hola ñ"},{"role":"assistant","content":"Hi"},)"
        R"({"role":"tool","content":"kept","name":"x"},{"role":"user","content":"Next \"one\""}],)"
        R"("max_tokens":1000,"temperature":0.7,"stream":true})";
    QCOMPARE(chatservice::chatRequestBody(history, QStringLiteral("Next \"one\"")), expected);
    // The model of the settings; blank settings ask for the default.
    QVERIFY(chatservice::chatRequestBody(history, QStringLiteral("x"), QStringLiteral(" qwen2.5:7b "))
                .startsWith(R"({"model":"qwen2.5:7b","messages")"));
    QVERIFY(chatservice::chatRequestBody(history, QStringLiteral("x"), QStringLiteral("  "))
                .startsWith(R"({"model":"gpt-3.5-turbo","messages")"));
}

void TestChatService::questionBodyAsksForFifteen()
{
    const Record body = Record::parse(chatservice::questionRequestBody(QStringLiteral("Data engineer")).toStdString());
    QCOMPARE(body.size(), 4u);
    QCOMPARE(QString::fromStdString(body["model"]), QStringLiteral("gpt-3.5-turbo"));
    QCOMPARE(body["max_tokens"].get<int>(), 1500);
    QCOMPARE(body["temperature"].get<double>(), 0.7);
    QCOMPARE(body["messages"].size(), 2u);
    QVERIFY(body["messages"][0] == Record::parse(R"({"role":"system","content":"You are a specialist in human )"
                                                 R"(resources and technical interviews. Respond only with the )"
                                                 R"(numbered list of questions."})"));
    QCOMPARE(QString::fromStdString(body["messages"][1]["role"]), QStringLiteral("user"));
    QVERIFY(
        QString::fromStdString(body["messages"][1]["content"]).contains(QLatin1String("\n        Data engineer\n")));
}

void TestChatService::apiKeyNeedsSecretPrefix()
{
    QVERIFY(chatservice::isUsableApiKey(QStringLiteral("sk-abc")));
    QVERIFY(!chatservice::isUsableApiKey(QString()));
    QVERIFY(!chatservice::isUsableApiKey(QStringLiteral("abc-sk-")));
    QVERIFY(!chatservice::isUsableApiKey(QStringLiteral(" sk-abc")));
}

void TestChatService::goodAnswers_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("content");
    QTest::newRow("first choice, trimmed")
        << QByteArray(R"({"choices":[{"message":{"content":"  Hello\n"}},{"message":{"content":"second"}}]})")
        << QStringLiteral("Hello");
    QTest::newRow("unicode kept") << QByteArray(R"({"choices":[{"message":{"content":"¿Qué tal? 🤖"}}]})")
                                  << QStringLiteral("¿Qué tal? 🤖");
    QTest::newRow("empty content is an answer")
        << QByteArray(R"({"choices":[{"message":{"content":""}}]})") << QString();
}

void TestChatService::goodAnswers()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, content);
    const chatservice::Outcome outcome = chatservice::interpret(answered(200, body));
    QVERIFY(outcome.content.has_value());
    QCOMPARE(*outcome.content, content);
}

void TestChatService::failures_data()
{
    QTest::addColumn<chatservice::Exchange>("exchange");
    QTest::addColumn<QString>("error");
    const QByteArray serviceError = R"({"error":{"message":"The server had an error","type":"server_error"}})";
    QTest::newRow("401 is the key") << answered(401, serviceError)
                                    << QStringLiteral("Authentication Error: Please verify your API key");
    QTest::newRow("429 is the rate limit")
        << answered(429, "{}") << QStringLiteral("Rate limit exceeded: Please try again later");
    chatservice::Exchange late;
    late.timedOut = true;
    QTest::newRow("time-out") << late << QStringLiteral("Timeout: The request took too long");
    QTest::newRow("500 with the service's message")
        << answered(500, serviceError, QStringLiteral("Internal Server Error"))
        << QStringLiteral("API Error: HTTP 500: The server had an error");
    QTest::newRow("502 without a JSON body gives the reason")
        << answered(502, "<html>bad gateway</html>", QStringLiteral("Bad Gateway"))
        << QStringLiteral("API Error: HTTP 502 Bad Gateway");
    QTest::newRow("error as a plain string")
        << answered(400, R"({"error":"model not found"})") << QStringLiteral("API Error: HTTP 400: model not found");
    chatservice::Exchange refused;
    refused.transportFailed = true;
    refused.transportDetail = QStringLiteral("Connection refused");
    QTest::newRow("refused connection") << refused << QStringLiteral("API Error: Connection refused");
    QTest::newRow("not JSON") << answered(200, "Hello there")
                              << QStringLiteral("Unexpected error: the answer is not JSON");
    const QString noContent = QStringLiteral("Unexpected error: the answer holds no message content");
    QTest::newRow("no choices") << answered(200, R"({"choices":[]})") << noContent;
    QTest::newRow("null content") << answered(200, R"({"choices":[{"message":{"content":null}}]})") << noContent;
    QTest::newRow("content not a string") << answered(200, R"({"choices":[{"message":{"content":[1]}}]})") << noContent;
    QTest::newRow("choices not a list") << answered(200, R"({"choices":{"message":"x"}})") << noContent;
    QTest::newRow("a list, not an object") << answered(200, "[1,2]") << noContent;
    chatservice::Exchange flood = answered(200, "{\"choices\":");
    flood.tooLong = true;
    QTest::newRow("answer cut off for its size") << flood << QStringLiteral("Unexpected error: the answer is too long");
    QTest::newRow("hostile nesting") << answered(200, QByteArray(100000, '['))
                                     << QStringLiteral("Unexpected error: the answer "
                                                       "is not JSON");
}

void TestChatService::failures()
{
    QFETCH(chatservice::Exchange, exchange);
    QFETCH(QString, error);
    const chatservice::Outcome outcome = chatservice::interpret(exchange);
    QVERIFY(!outcome.content.has_value());
    QCOMPARE(outcome.error, error);
}

QTEST_APPLESS_MAIN(TestChatService)
#include "tst_chat_service.moc"
