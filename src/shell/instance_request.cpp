#include "shell/instance_request.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

QByteArray InstanceRequest::encode() const
{
    QJsonObject object;
    object.insert(QStringLiteral("new_notes"), QJsonArray::fromStringList(newNotes));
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
    return request;
}

QString InstanceRequest::socketPath(const QString& runtimeDir, const QString& boardDir)
{
    const QByteArray key = QDir::cleanPath(boardDir).toUtf8();
    const QByteArray hash = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(16);
    return runtimeDir + QStringLiteral("/velmora-%1.socket").arg(QString::fromLatin1(hash));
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
