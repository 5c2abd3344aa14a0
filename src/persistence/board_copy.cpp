#include "persistence/board_copy.h"

#include "persistence/atomic_file.h"
#include "platform/console.h"

#include <QDir>
#include <QFileInfo>

namespace boardcopy {

QStringList fileNames()
{
    return {QStringLiteral("notas.json.backup"), QStringLiteral("window_config.json"), QStringLiteral("templates.json"),
            QStringLiteral("notas.json")};
}

QStringList copyOnce(const QString& from, const QString& to)
{
    const QString board = QStringLiteral("notas.json");
    if (QFileInfo::exists(to + QLatin1Char('/') + board) || !QFileInfo::exists(from + QLatin1Char('/') + board))
        return {};
    QStringList copied;
    for (const QString& name : fileNames()) {
        const QString source = from + QLatin1Char('/') + name;
        if (!QFileInfo::exists(source))
            continue;
        QString error;
        if (atomicfile::copy(source, to + QLatin1Char('/') + name, &error)) {
            copied << name;
        } else {
            logLine(QStringLiteral("❌ Could not copy %1 to %2: %3")
                        .arg(QDir::toNativeSeparators(source), QDir::toNativeSeparators(to), error));
        }
    }
    if (copied.contains(board)) {
        logLine(QStringLiteral("📋 Copied the board beside the program (%1) to %2; it is kept there from now on")
                    .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to)));
    }
    return copied;
}

} // namespace boardcopy
