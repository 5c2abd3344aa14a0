#include "shell/instance_request.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

QByteArray InstanceRequest::encode() const
{
    QJsonObject object;
    object.insert(QStringLiteral("new_notes"), QJsonArray::fromStringList(newNotes));
    if (!activationToken.isEmpty())
        object.insert(QStringLiteral("activation_token"), activationToken);
    if (!requestId.isEmpty())
        object.insert(QStringLiteral("request_id"), requestId);
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<InstanceRequest> InstanceRequest::decode(const QByteArray& line)
{
    if (line.size() > kMaxSize)
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(line.trimmed(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonValue notes = document.object().value(QStringLiteral("new_notes"));
    if (!notes.isArray())
        return std::nullopt;
    InstanceRequest request;
    for (const QJsonValue& note : notes.toArray()) {
        if (!note.isString())
            return std::nullopt;
        request.newNotes << note.toString();
    }
    const QJsonValue token = document.object().value(QStringLiteral("activation_token"));
    if (!token.isUndefined() && !token.isString())
        return std::nullopt;
    request.activationToken = token.toString();
    const QJsonValue id = document.object().value(QStringLiteral("request_id"));
    if (!id.isUndefined() && !id.isString())
        return std::nullopt;
    request.requestId = id.toString();
    return request;
}

QString InstanceRequest::launchActivationToken()
{
    const QString token = qEnvironmentVariable("XDG_ACTIVATION_TOKEN").trimmed();
    return token.isEmpty() ? qEnvironmentVariable("DESKTOP_STARTUP_ID").trimmed() : token;
}

bool InstanceRequest::canBringToFront(const QString& platformName) const
{
    return !activationToken.isEmpty() || !platformName.startsWith(QLatin1String("wayland"));
}

QString InstanceRequest::deliveredText(const QString& board, const QString& platformName) const
{
    if (!newNotes.isEmpty())
        return QStringLiteral("🗒️ Handed %1 note(s) to the board already open (%2)")
            .arg(newNotes.size())
            .arg(board);
    if (canBringToFront(platformName))
        return QStringLiteral("Velmora is already open on this board (%1): brought it to the front.").arg(board);
    return QStringLiteral("Velmora is already open on this board (%1); Wayland brings it to the front only for a "
                          "start from the desktop's menu or launcher, so switch to it in the task bar.")
        .arg(board);
}

QString InstanceRequest::socketPath(const QString& runtimeDir, const QString& boardDir)
{
    const QByteArray key = QDir::cleanPath(boardDir).toUtf8();
    const QByteArray hash = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(16);
    return runtimeDir + QStringLiteral("/velmora-%1.socket").arg(QString::fromLatin1(hash));
}

QString InstanceRequest::newRequestId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QByteArray InstanceRequest::okReply()
{
    return QByteArrayLiteral("ok\n");
}

QByteArray InstanceRequest::errorReply(const QString& why)
{
    QString text = why;
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return "error: " + text.toUtf8() + '\n';
}

QByteArray InstanceRequest::progressReply(qsizetype added, qsizetype total)
{
    return "adding " + QByteArray::number(added) + ' ' + QByteArray::number(total) + '\n';
}

bool InstanceRequest::isProgressReply(const QByteArray& line)
{
    return line.startsWith("adding ") && line.endsWith('\n');
}
