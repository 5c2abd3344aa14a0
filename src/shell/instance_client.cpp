#include "shell/instance_client.h"

#include "shell/instance_request.h"
#include "shell/instance_server.h"

#include <QDeadlineTimer>
#include <QLocalSocket>

#include <unistd.h>

InstanceClient::Result InstanceClient::send(const QString& path, const InstanceRequest& request, int timeoutMs,
                                            QString* error)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return Result::Failed;
    };
    if (path.isEmpty())
        return Result::NoInstance;
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(2000)) {
        // No socket, or one left behind by a program that has ended.
        if (socket.error() == QLocalSocket::ServerNotFoundError ||
            socket.error() == QLocalSocket::ConnectionRefusedError)
            return Result::NoInstance;
        return fail(socket.errorString());
    }
    const std::optional<unsigned> uid = InstanceServer::peerUid(socket.socketDescriptor());
    if (!uid || *uid != ::geteuid())
        return fail(QStringLiteral("the program on %1 belongs to another user").arg(path));

    socket.write(request.encode());
    socket.waitForBytesWritten(timeoutMs);
    const QDeadlineTimer deadline(timeoutMs);
    QByteArray answer;
    while (!answer.endsWith('\n')) {
        if (!socket.bytesAvailable() && !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            break;
        answer += socket.readAll();
        if (answer.size() > 4096)
            break;
    }
    if (answer == InstanceRequest::okReply())
        return Result::Delivered;
    if (answer.isEmpty())
        return fail(deadline.hasExpired() ? QStringLiteral("the running board did not answer in time")
                                          : QStringLiteral("the running board closed the connection"));
    return fail(QString::fromUtf8(answer.trimmed()));
}
