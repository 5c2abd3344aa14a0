#pragma once

#include "persistence/record.h"

#include <QByteArray>
#include <QString>

// The board file's own values (the work area, the dots, the hue, the template, the sync stamps): everything but
// its widget records. The board takes them at the very start of its construction, long before it loads the
// records; a large board's records are stepped over, not read, so that the file is parsed once per start.
namespace boardvalues {

// The document of `bytes` without its "notas"; null when the text is not a plain JSON object whose members this can
// step through (the caller then reads the whole document).
Record fromText(const QByteArray& bytes);

// The same, read from the board file at `path`, and when it cannot be stepped through, the whole document read as
// boardfile::readDocument() reads it (its "notas" left in). Throws as that does.
Record readFile(const QString& path);

} // namespace boardvalues
