#include "persistence/board_file.h"

#include "persistence/atomic_file.h"

#include <QDateTime>
#include <QFile>

namespace boardfile {

Record rectToRecord(const QRect& rect)
{
    Record r = rec::object(4);
    r["x"] = rect.x();
    r["y"] = rect.y();
    r["w"] = rect.width();
    r["h"] = rect.height();
    return r;
}

QRect rectFromRecord(const Record& value)
{
    if (!value.is_object())
        throw RecordError("the rectangle is not an object");
    return QRect(rec::requireInt(value, "x"), rec::requireInt(value, "y"), rec::requireInt(value, "w"),
                 rec::requireInt(value, "h"));
}

Record buildDocument(Record notas, const BoardFields& fields)
{
    Record doc = rec::object(7);
    doc["notas"] = std::move(notas);
    doc["cuadro"] = rectToRecord(fields.cuadro);
    doc["opacidad"] = fields.opacidad;
    doc["color_hue"] = fields.color_hue;
    if (!fields.current_template.isEmpty()) {
        const std::string key = rec::fromQString(fields.current_template);
        doc["current_template"] = key;
        doc["template_modified"] = fields.template_modified;
        doc["original_template"] = key;
    }
    return doc;
}

bool takeBackup(const QString& path, const QString& backupPath, QString* error)
{
    return atomicfile::copy(path, backupPath, error);
}

QString keepDamagedFile(const QString& path)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = path + QStringLiteral(".damaged-") + stamp;
    for (int n = 2; QFile::exists(target); ++n)
        target = path + QStringLiteral(".damaged-") + stamp + QStringLiteral("-%1").arg(n);
    QString error;
    return atomicfile::copy(path, target, &error) ? target : QString();
}

} // namespace boardfile
