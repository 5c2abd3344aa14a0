#include "widgets/note/note_files.h"

#include "persistence/json_file.h"

#include <QFile>
#include <QStringDecoder>

namespace notefiles {

TextRead readUtf8(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {false, QString(), file.errorString()};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {false, QString(), file.errorString()};
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return {false, QString(), QStringLiteral("'%1' is not UTF-8 text").arg(path)};
    return {true, text, QString()};
}

bool writeUtf8(const QString& path, const QString& text, QString* error)
{
    return jsonfile::writeAtomic(path, text.toUtf8(), error);
}

} // namespace notefiles
