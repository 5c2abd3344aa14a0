#include "stub_chat_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTimer>

StubChatServer::StubChatServer()
{
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            socket->setParent(this);
            pending_.insert(socket, Connection());
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                const auto it = pending_.find(socket);
                if (it != pending_.end()) {
                    if (it->timer)
                        it->timer->stop();
                    pending_.erase(it);
                }
                socket->deleteLater();
            });
        }
    });
}

QString StubChatServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/v1").arg(server_.serverPort());
}

QString StubChatServer::refusingBaseUrl()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1/v1").arg(port);
}

QByteArray StubChatServer::completion(const QString& content)
{
    const QJsonObject message{{QStringLiteral("role"), QStringLiteral("assistant")},
                              {QStringLiteral("content"), content}};
    const QJsonObject choice{{QStringLiteral("index"), 0}, {QStringLiteral("message"), message}};
    const QJsonObject answer{{QStringLiteral("id"), QStringLiteral("chatcmpl-test")},
                             {QStringLiteral("choices"), QJsonArray{choice}}};
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

QList<QByteArray> StubChatServer::streamed(const QStringList& pieces, bool done)
{
    const auto event = [](const QJsonObject& delta, const QJsonValue& finish) {
        const QJsonObject choice{
            {QStringLiteral("index"), 0}, {QStringLiteral("delta"), delta}, {QStringLiteral("finish_reason"), finish}};
        const QJsonObject chunk{{QStringLiteral("id"), QStringLiteral("chatcmpl-test")},
                                {QStringLiteral("object"), QStringLiteral("chat.completion.chunk")},
                                {QStringLiteral("choices"), QJsonArray{choice}}};
        return "data: " + QJsonDocument(chunk).toJson(QJsonDocument::Compact) + "\n\n";
    };
    QList<QByteArray> chunks{event({{QStringLiteral("role"), QStringLiteral("assistant")}}, QJsonValue())};
    for (const QString& piece : pieces)
        chunks << event({{QStringLiteral("content"), piece}}, QJsonValue());
    if (done)
        chunks << event({}, QStringLiteral("stop")) << QByteArray("data: [DONE]\n\n");
    return chunks;
}

StubChatServer::Reply StubChatServer::eventStream(const QList<QByteArray>& chunks)
{
    Reply reply;
    reply.contentType = "text/event-stream";
    reply.chunks = chunks;
    return reply;
}

int StubChatServer::openConnections() const
{
    return static_cast<int>(pending_.size());
}

void StubChatServer::release()
{
    released_ = true;
    // sendNext() can forget a connection whose client has gone, so pick the held ones before sending.
    QList<QTcpSocket*> held;
    for (auto it = pending_.cbegin(); it != pending_.cend(); ++it) {
        if (it->answering && it->reply.holdAfter >= 0 && it->next == it->reply.holdAfter)
            held << it.key();
    }
    for (QTcpSocket* socket : held)
        sendNext(socket);
}

void StubChatServer::serve(QTcpSocket* socket)
{
    Connection& connection = pending_[socket];
    QByteArray& buffer = connection.buffer;
    buffer += socket->readAll();
    if (connection.answering)
        return;
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    Request request;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
    request.method = start.value(0);
    request.path = start.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines.at(i).indexOf(':');
        if (colon > 0)
            request.headers.insert(lines.at(i).left(colon).trimmed().toLower(), lines.at(i).mid(colon + 1).trimmed());
    }
    const qsizetype length = request.headers.value("content-length").toLongLong();
    if (buffer.size() - headerEnd - 4 < length)
        return;
    request.body = buffer.mid(headerEnd + 4, length);
    buffer.clear();
    requests << request;
    connection.reply = routes.value(request.path, reply);
    connection.answering = true;
    Q_EMIT requestReceived();
    if (connection.reply.silent)
        return;
    if (connection.reply.delayMs > 0) {
        QPointer<QTcpSocket> guard(socket);
        QTimer::singleShot(connection.reply.delayMs, this, [this, guard] {
            if (guard && pending_.contains(guard))
                answer(guard);
        });
        return;
    }
    answer(socket);
}

void StubChatServer::answer(QTcpSocket* socket)
{
    Connection& connection = pending_[socket];
    const Reply& r = connection.reply;
    QByteArray head =
        "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + r.reason + "\r\nContent-Type: " + r.contentType + "\r\n";
    if (r.chunks.isEmpty() && !r.endless) {
        head += "Content-Length: " + QByteArray::number(r.body.size()) + "\r\nConnection: close\r\n\r\n" + r.body;
        socket->write(head);
        // Hand the answer to the system at once, so a client on another thread gets it without this loop.
        socket->flush();
        socket->disconnectFromHost();
        return;
    }
    head += "Transfer-Encoding: chunked\r\nCache-Control: no-cache\r\nConnection: close\r\n\r\n";
    socket->write(head);
    socket->flush();
    // A flush to a client that has gone emits disconnected() at once, which forgets the connection.
    const auto it = pending_.find(socket);
    if (it == pending_.end())
        return;
    auto* timer = new QTimer(socket);
    timer->setSingleShot(true);
    it->timer = timer;
    connect(timer, &QTimer::timeout, this, [this, socket] { sendNext(socket); });
    sendNext(socket);
}

void StubChatServer::sendNext(QTcpSocket* socket)
{
    const auto it = pending_.find(socket);
    if (it == pending_.end())
        return;
    Connection& connection = *it;
    const Reply& r = connection.reply;
    const int count = static_cast<int>(r.chunks.size());
    if (r.holdAfter >= 0 && connection.next == r.holdAfter && !released_)
        return;
    QByteArray piece;
    if (connection.next < count) {
        piece = r.chunks.at(connection.next);
    } else if (r.endless && connection.next < count + kEndlessCap) {
        piece = r.endlessChunk;
    } else if (r.endless || r.neverEnd) {
        return;
    } else if (r.cutShort) {
        socket->abort();
        return;
    } else {
        socket->write("0\r\n\r\n");
        socket->flush();
        socket->disconnectFromHost();
        return;
    }
    ++connection.next;
    ++chunks_sent_;
    const int interval = r.chunkIntervalMs;
    socket->write(QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n");
    socket->flush();
    // The flush may have found the client gone and forgotten the connection (see answer()).
    const auto still = pending_.find(socket);
    if (still != pending_.end() && still->timer)
        still->timer->start(interval);
}
