#include "widgets/assistant/chat_service.h"
#include "widgets/assistant/chat_stream.h"
#include "widgets/assistant/sse_parser.h"

#include <QTest>

using Events = QList<SseParser::Event>;
Q_DECLARE_METATYPE(SseParser::Event)

namespace {
SseParser::Event data(const QByteArray& bytes, const QString& type = QString())
{
    return SseParser::Event{type, bytes};
}

QByteArray chunk(const QString& content, const char* finish = nullptr)
{
    QByteArray text = "data: {\"choices\":[{\"index\":0,\"delta\":{\"content\":\"" + content.toUtf8() +
                      "\"},\"finish_reason\":" + (finish ? QByteArray("\"") + finish + "\"" : QByteArray("null")) +
                      "}]}\n\n";
    return text;
}
} // namespace

class TestChatStream : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void events_data();
    void events();
    void answers_data();
    void answers();
    void outcomeOfAStream_data();
    void outcomeOfAStream();
};

void TestChatStream::events_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<Events>("expected");
    QTest::newRow("one event") << QByteArray("data: hello\n\n") << Events{data("hello")};
    QTest::newRow("data lines joined by line feeds")
        << QByteArray("data: a\ndata:b\ndata:  c\n\n") << Events{data("a\nb\n c")};
    QTest::newRow("CR LF and lone CR line ends")
        << QByteArray("data: a\r\n\r\ndata: b\r\rdata: c\n\n") << Events{data("a"), data("b"), data("c")};
    QTest::newRow("comments and other fields ignored")
        << QByteArray(": ping\nid: 7\nretry: 100\ndata: x\n\n") << Events{data("x")};
    QTest::newRow("event type kept for its event only")
        << QByteArray("event: error\ndata: bad\n\ndata: fine\n\n") << Events{data("bad", "error"), data("fine")};
    QTest::newRow("event without data is none") << QByteArray("event: ping\n\ndata: x\n\n") << Events{data("x")};
    QTest::newRow("empty data line is an empty event") << QByteArray("data\n\n") << Events{data("")};
    QTest::newRow("byte order mark at the start") << QByteArray("\xEF\xBB\xBF"
                                                                "data: x\n\n")
                                                  << Events{data("x")};
    QTest::newRow("last event without its empty line ends with the stream")
        << QByteArray("data: a\n\ndata: [DONE]") << Events{data("a"), data("[DONE]")};
    QTest::newRow("colon in the value kept")
        << QByteArray("data: {\"a\":\"b:c\"}\n\n") << Events{data("{\"a\":\"b:c\"}")};
    QTest::newRow("nothing") << QByteArray() << Events{};
}

void TestChatStream::events()
{
    QFETCH(QByteArray, stream);
    QFETCH(Events, expected);
    // Whole, and one byte at a time: pieces may split a line or a CR LF pair anywhere.
    for (const int step : {static_cast<int>(stream.size()) + 1, 1, 2, 3}) {
        SseParser parser;
        Events got;
        for (qsizetype i = 0; i < stream.size(); i += step) {
            parser.feed(QByteArrayView(stream).sliced(i, std::min<qsizetype>(step, stream.size() - i)));
            got += parser.takeEvents();
        }
        parser.finish();
        got += parser.takeEvents();
        QCOMPARE(got, expected);
        QCOMPARE(parser.takeEvents(), Events{});
    }
}

void TestChatStream::answers_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<QString>("failure");
    const QByteArray role = "data: {\"choices\":[{\"delta\":{\"role\":\"assistant\"},\"finish_reason\":null}]}\n\n";
    QTest::newRow("pieces then [DONE]") << role + chunk(QStringLiteral(" Hi")) + chunk(QStringLiteral(" there ")) +
                                               "data: [DONE]\n\n"
                                        << QStringLiteral(" Hi there ") << true << QString();
    QTest::newRow("finish reason without [DONE]")
        << chunk(QStringLiteral("Done"), "stop") << QStringLiteral("Done") << true << QString();
    QTest::newRow("ended early") << chunk(QStringLiteral("Half")) << QStringLiteral("Half") << false << QString();
    QTest::newRow("nothing after [DONE] is read")
        << chunk(QStringLiteral("A")) + "data: [DONE]\n\n" + chunk(QStringLiteral("B")) + "data: {broken\n\n"
        << QStringLiteral("A") << true << QString();
    QTest::newRow("usage chunk without choices and null content")
        << chunk(QStringLiteral("A")) + "data: {\"choices\":[],\"usage\":{\"total_tokens\":3}}\n\n" +
               "data: {\"choices\":[{\"delta\":{\"content\":null}}]}\n\ndata: [DONE]\n\n"
        << QStringLiteral("A") << true << QString();
    QTest::newRow("unicode escapes") << QByteArray("data: {\"choices\":[{\"delta\":{\"content\":\"\\u00bfQu\\u00e9? "
                                                   "\\ud83e\\udd16\"}}]}\n\ndata: [DONE]\n\n")
                                     << QStringLiteral("¿Qué? 🤖") << true << QString();
    QTest::newRow("error object") << chunk(QStringLiteral("A")) + "data: {\"error\":{\"message\":\"overloaded\"}}\n\n"
                                  << QStringLiteral("A") << false << QStringLiteral("API Error: overloaded");
    QTest::newRow("error event") << QByteArray("event: error\ndata: {\"message\":\"quota\"}\n\n") << QString() << false
                                 << QStringLiteral("API Error: quota");
    QTest::newRow("error event with plain text") << QByteArray("event: error\ndata: it broke\n\n") << QString() << false
                                                 << QStringLiteral("API Error: it broke");
    QTest::newRow("data that is not JSON")
        << chunk(QStringLiteral("A")) + "data: {\"choices\":\n\n" + chunk(QStringLiteral("B")) << QStringLiteral("A")
        << false << QStringLiteral("Unexpected error: the answer stream holds data that is not JSON");
    QTest::newRow("odd but valid chunks are skipped")
        << QByteArray("data: 7\n\ndata: []\n\ndata: {\"choices\":7}\n\ndata: {\"choices\":[7]}\n\n"
                      "data: {\"choices\":[{\"delta\":7}]}\n\n") +
               chunk(QStringLiteral("ok"), "stop")
        << QStringLiteral("ok") << true << QString();
}

void TestChatStream::answers()
{
    QFETCH(QByteArray, stream);
    QFETCH(QString, text);
    QFETCH(bool, complete);
    QFETCH(QString, failure);
    for (const int step : {static_cast<int>(stream.size()) + 1, 1, 5}) {
        ChatStreamReader reader;
        QString pieces;
        for (qsizetype i = 0; i < stream.size(); i += step)
            pieces += reader.feed(QByteArrayView(stream).sliced(i, std::min<qsizetype>(step, stream.size() - i)));
        pieces += reader.finish();
        QCOMPARE(pieces, text);
        QCOMPARE(reader.text(), text);
        QCOMPARE(reader.failure().value_or(QString()), failure);
        QCOMPARE(reader.completeAnswer().has_value(), complete);
        if (complete)
            QCOMPARE(*reader.completeAnswer(), text.trimmed());
    }
}

void TestChatStream::outcomeOfAStream_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("timedOut");
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("error");
    const QByteArray good = chunk(QStringLiteral(" Fine ")) + "data: [DONE]\n\n";
    QTest::newRow("complete answer, trimmed") << 200 << false << good << QStringLiteral("Fine") << QString();
    QTest::newRow("time-out wins over what arrived") << 200 << true << chunk(QStringLiteral("Half")) << QString()
                                                     << QStringLiteral("Timeout: The request took too long");
    QTest::newRow("ended early") << 200 << false << chunk(QStringLiteral("Half")) << QString()
                                 << QStringLiteral("Unexpected error: the answer stream ended before the answer was "
                                                   "complete");
    QTest::newRow("failure in the stream")
        << 200 << false << QByteArray("data: {\"error\":\"bad\"}\n\n") << QString() << QStringLiteral("API Error: bad");
}

void TestChatStream::outcomeOfAStream()
{
    QFETCH(int, status);
    QFETCH(bool, timedOut);
    QFETCH(QByteArray, stream);
    QFETCH(QString, content);
    QFETCH(QString, error);
    chatservice::Exchange exchange;
    exchange.status = status;
    exchange.timedOut = timedOut;
    ChatStreamReader reader;
    reader.feed(stream);
    reader.finish();
    const chatservice::Outcome outcome = chatservice::interpretStream(exchange, reader);
    QCOMPARE(outcome.content.value_or(QString()), content);
    QCOMPARE(outcome.content.has_value(), error.isEmpty());
    QCOMPARE(outcome.error, error);
}

QTEST_APPLESS_MAIN(TestChatStream)
#include "tst_chat_stream.moc"
