#pragma once

#include "persistence/record.h"

#include <QRect>
#include <QString>

// The board file's document and its writing: records in, JSON out, with the one-generation backup.
namespace boardfile {

// Board-level values saved beside the widget records.
struct BoardFields {
    QRect cuadro;
    int opacidad = 255;
    int color_hue = 0;
    QString current_template; // empty when no template is current
    bool template_modified = false;
};

Record rectToRecord(const QRect& rect);
// A rectangle from an object with integer "x", "y", "w", "h"; throws RecordError otherwise.
QRect rectFromRecord(const Record& value);

// The whole document in its fixed key order: "notas", "cuadro", "opacidad", "color_hue", and the template keys
// when a template is current.
Record buildDocument(Record notas, const BoardFields& fields);

// Replaces `backupPath` with the current content of `path` (content, permissions and times). A hard link
// costs nothing and shares the old file's metadata; where links are not possible the file is copied. The
// swap into place is atomic. False with a reason on failure.
bool takeBackup(const QString& path, const QString& backupPath, QString* error);

// Keeps a board file that could not be loaded under "<name>.damaged-YYYYMMDD-HHMMSS" beside it, so that the
// next save cannot destroy it. Returns the new path, or an empty string when nothing could be kept.
QString keepDamagedFile(const QString& path);

} // namespace boardfile
