#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>

class QTcpSocket;
class QTimer;

// An OpenAI-compatible service on 127.0.0.1 for tests. It records every request and answers each with a
// scripted reply: a whole body, a body sent in pieces with HTTP chunked transfer (server-sent events
// included), after a delay, cut short, held open, endless, or no answer at all. Replies can differ by path
// ("/v1/models", "/v1/chat/completions").
class StubChatServer : public QObject {
    Q_OBJECT
public:
    struct Reply {
        int status = 200;
        QByteArray reason = "OK";
        QByteArray contentType = "application/json";
        // Sent whole, with a Content-Length, when `chunks` is empty.
        QByteArray body;
        // Sent one by one with chunked transfer, `chunkIntervalMs` apart.
        QList<QByteArray> chunks;
        int chunkIntervalMs = 0;
        // Pause before the status line (a slow server).
        int delayMs = 0;
        // After this many chunks the server waits for release() before it sends the rest; -1 never waits.
        int holdAfter = -1;
        // After the last chunk: keep sending `endlessChunk` every `chunkIntervalMs` until the client leaves
        // (at most kEndlessCap pieces, so a test can never loop for ever).
        bool endless = false;
        QByteArray endlessChunk = ": keep-alive\n\n";
        // After the last chunk: keep the connection open without the closing chunk.
        bool neverEnd = false;
        // After the last chunk: drop the connection without the closing chunk.
        bool cutShort = false;
        // Never answer: the request hangs until the client gives up.
        bool silent = false;
    };
    struct Request {
        QByteArray method;
        QByteArray path;
        // Header names in lower case.
        QMap<QByteArray, QByteArray> headers;
        QByteArray body;
    };
    static constexpr int kEndlessCap = 5000;

    StubChatServer();

    // The base URL to give the workers ("http://127.0.0.1:{port}/v1").
    QString baseUrl() const;
    // A base URL on which nothing listens, so connections are refused.
    static QString refusingBaseUrl();
    // A service answer whose first choice's message content is `content`.
    static QByteArray completion(const QString& content);
    // A streamed answer: one server-sent event per piece ({"choices":[{"delta":{"content":piece}}]}), then a
    // finish reason and "data: [DONE]" when `done`.
    static QList<QByteArray> streamed(const QStringList& pieces, bool done = true);
    // Marks a reply as server-sent events.
    static Reply eventStream(const QList<QByteArray>& chunks);

    // The reply for every path without one of its own in `routes`.
    Reply reply;
    QMap<QByteArray, Reply> routes;
    QList<Request> requests;
    // Connections the server still holds open.
    int openConnections() const;
    // Chunks sent so far, over all connections.
    int chunksSent() const { return chunks_sent_; }
    // Lets held replies go on.
    void release();

Q_SIGNALS:
    void requestReceived();

private:
    struct Connection {
        QByteArray buffer;
        Reply reply;
        int next = 0;
        bool answering = false;
        QPointer<QTimer> timer;
    };
    void serve(QTcpSocket* socket);
    void answer(QTcpSocket* socket);
    void sendNext(QTcpSocket* socket);

    QTcpServer server_;
    QMap<QTcpSocket*, Connection> pending_;
    int chunks_sent_ = 0;
    bool released_ = false;
};
