#include "shell/instance_server.h"

#include "platform/console.h"
#include "shell/instance_request.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <utility>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

InstanceServer::InstanceServer(QObject* parent)
    : QObject(parent)
    , server_(new QLocalServer(this))
{
    // Owner-only permissions on the socket file.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &InstanceServer::accept);
    // A zero timer: the next batch waits for whatever else the event loop has to do first.
    nextBatch_.setSingleShot(true);
    nextBatch_.setInterval(0);
    connect(&nextBatch_, &QTimer::timeout, this, &InstanceServer::addBatch);
    progress_.setInterval(kProgressMs);
    connect(&progress_, &QTimer::timeout, this, [this] { progressDue_ = true; });
}

InstanceServer::~InstanceServer()
{
    // Removes the socket file, so the next start finds no board to hand its request to.
    server_->close();
}

bool InstanceServer::listen(const QString& path, QString* error)
{
    if (!server_->listen(path)) {
        // Left behind by a program that crashed: nobody answers on it (the board's lock says so).
        QLocalServer::removeServer(path);
        if (!server_->listen(path)) {
            if (error)
                *error = server_->errorString();
            return false;
        }
    }
    return true;
}

QString InstanceServer::path() const
{
    return server_->fullServerName();
}

QString InstanceServer::privateRuntimeDir()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        return QString();
    struct stat info = {};
    if (::stat(QFile::encodeName(dir).constData(), &info) != 0 || info.st_uid != ::geteuid() ||
        (info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        logLine(QStringLiteral("⚠️  The runtime folder %1 is not private to this user: a second start cannot hand "
                               "its notes to this board")
                    .arg(QDir::toNativeSeparators(dir)));
        return QString();
    }
    return dir;
}

std::optional<unsigned> InstanceServer::peerUid(qintptr socketDescriptor)
{
    struct ucred credentials = {};
    socklen_t size = sizeof credentials;
    if (::getsockopt(static_cast<int>(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return std::nullopt;
    return credentials.uid;
}

void InstanceServer::accept()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        const std::optional<unsigned> uid = peerUid(socket->socketDescriptor());
        if (!uid || *uid != ::geteuid()) {
            logLine(QStringLiteral("⚠️  Refused a request to the board from another user"));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        serve(socket);
    }
}

void InstanceServer::serve(QLocalSocket* socket)
{
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    socket->setReadBufferSize(InstanceRequest::kMaxSize + 1);
    // A caller that never finishes its request does not hold the connection for ever; once the request is in, the
    // caller waits for its answer however long its notes take.
    auto* readTimeout = new QTimer(socket);
    readTimeout->setSingleShot(true);
    connect(readTimeout, &QTimer::timeout, socket, [socket] { socket->abort(); });
    readTimeout->start(kRequestTimeoutMs);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, readTimeout] {
        if (!readTimeout->isActive())
            return;
        if (!socket->canReadLine()) {
            if (socket->bytesAvailable() > InstanceRequest::kMaxSize) {
                readTimeout->stop();
                answer(socket, InstanceRequest::errorReply(QStringLiteral("request too long")));
            }
            return;
        }
        readTimeout->stop();
        const std::optional<InstanceRequest> request = InstanceRequest::decode(socket->readLine());
        if (!request) {
            answer(socket, InstanceRequest::errorReply(QStringLiteral("unreadable request")));
        } else if (request->newNotes.isEmpty()) {
            // Never behind a request's notes: the board comes to the front at once.
            Q_EMIT raiseRequested(request->activationToken);
            answer(socket, InstanceRequest::okReply());
        } else {
            take(socket, *request);
        }
    });
}

void InstanceServer::take(QLocalSocket* socket, const InstanceRequest& request)
{
    switch (log_.state(request.requestId)) {
    case InstanceRequestLog::State::Done:
        logLine(QStringLiteral("🗒️ A request already taken came again: its %1 note(s) are on the board already")
                    .arg(request.newNotes.size()));
        answer(socket, InstanceRequest::okReply());
        return;
    case InstanceRequestLog::State::Adding:
        for (Job& job : jobs_) {
            if (job.requestId == request.requestId) {
                job.waiting.append(socket);
                return;
            }
        }
        break;
    case InstanceRequestLog::State::New:
        break;
    }
    log_.started(request.requestId);
    jobs_.push_back(Job{request.requestId, request.newNotes, 0, {socket}});
    if (!nextBatch_.isActive())
        nextBatch_.start();
}

void InstanceServer::rememberTaken(const QString& requestId)
{
    log_.finished(requestId);
}

void InstanceServer::addBatch()
{
    if (jobs_.empty())
        return;
    Job& job = jobs_.front();
    if (job.added == 0) {
        Q_EMIT notesStarted();
        sinceSave_.start();
        progress_.start();
        progressDue_ = false;
    } else if (sinceSave_.hasExpired(kSaveEveryMs)) {
        // Long enough without a save: what went in so far is written, should the program end before the rest.
        Q_EMIT notesAdded();
        Q_EMIT notesStarted();
        sinceSave_.start();
    }
    const qint64 budget = std::clamp<qint64>(job.added > 0 && sinceBatch_.isValid() ? 2 * sinceBatch_.elapsed() : 0,
                                             kBatchMs, kLongestBatchMs);
    QElapsedTimer batch;
    batch.start();
    do {
        Q_EMIT newNoteRequested(job.notes.at(job.added++));
    } while (job.added < job.notes.size() && batch.elapsed() < budget);
    sinceBatch_.start();
    if (job.added < job.notes.size()) {
        if (std::exchange(progressDue_, false)) {
            // Only a caller with an id knows these lines (older versions read the first line as the answer).
            const QByteArray line = InstanceRequest::progressReply(job.added, job.notes.size());
            for (const QPointer<QLocalSocket>& socket : std::as_const(job.waiting)) {
                if (socket && !job.requestId.isEmpty())
                    socket->write(line);
            }
        }
        nextBatch_.start();
        return;
    }
    progress_.stop();
    Q_EMIT notesAdded();
    log_.finished(job.requestId);
    for (const QPointer<QLocalSocket>& socket : std::as_const(job.waiting)) {
        if (socket)
            answer(socket, InstanceRequest::okReply());
    }
    jobs_.pop_front();
    if (!jobs_.empty())
        nextBatch_.start();
}

void InstanceServer::answer(QLocalSocket* socket, const QByteArray& reply)
{
    socket->write(reply);
    socket->disconnectFromServer();
}
