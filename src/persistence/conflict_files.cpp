#include "persistence/conflict_files.h"

#include "persistence/atomic_file.h"
#include "platform/console.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace conflictfiles {

namespace {

// One engine's tag in a file name: where it lies and when the engine says it was made ("yyyyMMddHHmmss").
struct Tag {
    qsizetype start = 0;
    qsizetype end = 0;
    QString when;
};

// Each pattern matches a whole file name: group 1 the name before the tag, group 2 the tag, then the date's and
// time's digits, and last the extension (the text after the last dot, as the engines split names).
struct Pattern {
    QRegularExpression expression;
    bool dateOnly;
};

const std::vector<Pattern>& patterns()
{
    static const std::vector<Pattern> all = {
        // Syncthing: conflictName() in lib/model/folder_sendrecv.go puts ".sync-conflict-<date>-<time>-<short
        // device id>" before filepath.Ext(name); its glob for the copies is ".sync-conflict-????????-??????*".
        {QRegularExpression(QStringLiteral(
             R"(^(.*)(\.sync-conflict-(\d{4})(\d{2})(\d{2})-(\d{6})(?:-(?:[A-Z0-9]{7})?)?)(\.[^.]*)?$)")),
         false},
        // Nextcloud and ownCloud clients: " (conflicted copy [<user> ]yyyy-MM-dd hhmmss)" before the extension;
        // the user name has no parentheses.
        {QRegularExpression(
             QStringLiteral(R"(^(.+)( \(conflicted copy (?:[^()]+ )?(\d{4})-(\d{2})-(\d{2}) (\d{6})\))(\.[^.]*)?$)")),
         false},
        // ownCloud before 2.5: "_conflict-yyyyMMdd-hhmmss" before the extension.
        {QRegularExpression(QStringLiteral(R"(^(.+)(_conflict-(\d{4})(\d{2})(\d{2})-(\d{6}))(\.[^.]*)?$)")), false},
        // Dropbox: " (<user or computer>'s conflicted copy yyyy-MM-dd)" or " (conflicted copy yyyy-MM-dd)", with a
        // counter when that name is taken.
        {QRegularExpression(QStringLiteral(R"(^(.+)( \((?:[^()]+['’]s )?conflicted copy (\d{4})-(\d{2})-(\d{2}))"
                                           R"((?: \(\d+\)| \d+)?\)(?: \(\d+\))?)(\.[^.]*)?$)")),
         true},
    };
    return all;
}

// The tag nearest the end of the name: the last one an engine added.
std::optional<Tag> outermostTag(const QString& name)
{
    // Every engine's tag says "conflict": other names (all of a board folder's, most of the time) need no pattern
    // compiled or matched, which was a twentieth of a small board's start.
    if (!name.contains(QLatin1String("conflict")))
        return std::nullopt;
    std::optional<Tag> best;
    for (const Pattern& pattern : patterns()) {
        const QRegularExpressionMatch m = pattern.expression.match(name);
        if (!m.hasMatch())
            continue;
        const qsizetype start = m.capturedStart(2);
        if (best && best->start >= start)
            continue;
        const QString time = pattern.dateOnly ? QStringLiteral("000000") : m.captured(6);
        best = Tag{start, m.capturedEnd(2), m.captured(3) + m.captured(4) + m.captured(5) + time};
    }
    return best;
}

QString strip(const QString& name, const Tag& tag)
{
    return name.left(tag.start) + name.mid(tag.end);
}

QString fileNameOf(const QString& path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

} // namespace

QString originalOf(const QString& fileName)
{
    const qsizetype slash = fileName.lastIndexOf(u'/');
    QString name = fileName.mid(slash + 1);
    bool stripped = false;
    while (const auto tag = outermostTag(name)) {
        const QString inner = strip(name, *tag);
        if (inner.isEmpty())
            break;
        name = inner;
        stripped = true;
    }
    return stripped ? fileName.left(slash + 1) + name : QString();
}

bool isConflictOf(const QString& fileName, const QString& originalName)
{
    const QString original = fileNameOf(originalName);
    QString name = fileNameOf(fileName);
    if (original.isEmpty() || name == original)
        return false;
    while (const auto tag = outermostTag(name)) {
        name = strip(name, *tag);
        if (name == original)
            return true;
    }
    return false;
}

QStringList find(const QString& folder, const QString& originalName)
{
    struct Found {
        QString when;
        QDateTime modified;
        QString name;
        QString path;
    };
    std::vector<Found> found;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& info : entries) {
        if (!isConflictOf(info.fileName(), originalName))
            continue;
        found.push_back(
            {outermostTag(info.fileName())->when, info.lastModified(), info.fileName(), info.absoluteFilePath()});
    }
    std::sort(found.begin(), found.end(), [](const Found& x, const Found& y) {
        if (x.when != y.when)
            return x.when < y.when;
        if (x.modified != y.modified)
            return x.modified < y.modified;
        return x.name < y.name;
    });
    QStringList paths;
    for (const Found& f : found)
        paths.append(f.path);
    return paths;
}

bool putAway(const QString& copy, const QString& folder, const QString& asCopyOf)
{
    atomicfile::makeFolder(folder);
    const QFileInfo info(copy);
    const QString original = asCopyOf.isEmpty() ? originalOf(info.fileName()) : asCopyOf;
    const QFileInfo named(original.isEmpty() ? info.fileName() : original);
    const QString stem = named.completeBaseName();
    const QString time = info.lastModified().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString ext = named.suffix().isEmpty() ? QString() : QLatin1Char('.') + named.suffix();
    QString target =
        folder + QLatin1Char('/') + stem + QLatin1Char('-') + time + QStringLiteral("-conflict-copy") + ext;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = folder + QLatin1Char('/') + stem + QLatin1Char('-') + time +
                 QStringLiteral("-%1-conflict-copy").arg(n) + ext;
    if (!QFile::rename(copy, target))
        return false;
    logLine(QStringLiteral("🗂️  Put the conflict copy %1 away in %2")
                .arg(info.fileName(), QDir::toNativeSeparators(folder)));
    return true;
}

} // namespace conflictfiles
