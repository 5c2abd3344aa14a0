#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QTcpServer>

class QTcpSocket;

// A chat-completions service on 127.0.0.1 for tests: it records every request and answers each with the
// scripted reply, or not at all.
class StubChatServer : public QObject {
    Q_OBJECT
public:
    struct Reply {
        int status = 200;
        QByteArray reason = "OK";
        QByteArray body;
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

    StubChatServer();

    // The base URL to give the workers ("http://127.0.0.1:{port}/v1").
    QString baseUrl() const;
    // A base URL on which nothing listens, so connections are refused.
    static QString refusingBaseUrl();
    // A service answer whose first choice's message content is `content`.
    static QByteArray completion(const QString& content);

    Reply reply;
    QList<Request> requests;
    // Connections the server still holds open.
    int openConnections() const;

Q_SIGNALS:
    void requestReceived();

private:
    void serve(QTcpSocket* socket);

    QTcpServer server_;
    QMap<QTcpSocket*, QByteArray> pending_;
};
