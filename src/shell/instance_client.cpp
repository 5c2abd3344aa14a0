#include "shell/instance_client.h"

#include "shell/instance_request.h"
#include "shell/instance_server.h"

#include <QDeadlineTimer>
#include <QLocalSocket>

#include <algorithm>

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
    // A board adding many notes says now and then how far it got: each such line gives it `timeoutMs` more.
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        while (!socket.canReadLine()) {
            if (socket.bytesAvailable() > 4096 ||
                !socket.waitForReadyRead(static_cast<int>(std::max<qint64>(0, deadline.remainingTime())))) {
                const QByteArray partial = socket.readAll().trimmed();
                if (!partial.isEmpty())
                    return fail(QString::fromUtf8(partial));
                return fail(deadline.hasExpired() ? QStringLiteral("the running board did not answer in time")
                                                  : QStringLiteral("the running board closed the connection"));
            }
        }
        const QByteArray line = socket.readLine();
        if (InstanceRequest::isProgressReply(line)) {
            deadline.setRemainingTime(timeoutMs);
            continue;
        }
        if (line == InstanceRequest::okReply())
            return Result::Delivered;
        return fail(QString::fromUtf8(line.trimmed()));
    }
}
