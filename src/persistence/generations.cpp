#include "persistence/generations.h"

#include "persistence/atomic_file.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace {
const QString kStampFormat = QStringLiteral("yyyyMMdd-HHmmss");

QString cleanReason(const QString& reason)
{
    QString out;
    for (const QChar c : reason) {
        if (c.isLetterOrNumber() && c.unicode() < 128)
            out += c.toLower();
        else if (!out.endsWith(QLatin1Char('-')))
            out += QLatin1Char('-');
    }
    while (out.endsWith(QLatin1Char('-')))
        out.chop(1);
    while (out.startsWith(QLatin1Char('-')))
        out.remove(0, 1);
    return out;
}
} // namespace

Generations::Generations(QString file, QString folder)
    : file_(std::move(file))
    , folder_(std::move(folder))
{
}

Generations Generations::beside(const QString& file)
{
    return Generations(file, QFileInfo(file).absolutePath() + QStringLiteral("/backups"));
}

QString Generations::stem() const
{
    return QFileInfo(file_).completeBaseName();
}

QString Generations::take(const QDateTime& now, const QString& reason, QString* error)
{
    if (!QFileInfo::exists(file_)) {
        if (error)
            *error = QStringLiteral("%1 does not exist").arg(file_);
        return QString();
    }
    if (!QDir().mkpath(folder_)) {
        if (error)
            *error = QStringLiteral("cannot create folder %1").arg(folder_);
        return QString();
    }
    const QString tag = cleanReason(reason);
    const QString base = folder_ + QLatin1Char('/') + stem() + QLatin1Char('-') + now.toString(kStampFormat);
    const QString suffix = (tag.isEmpty() ? QString() : QLatin1Char('-') + tag) + QStringLiteral(".json");
    QString target = base + suffix;
    // Two copies within one second keep both: the later one gets a counter before its reason.
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = base + QStringLiteral("-%1").arg(n) + suffix;
    if (!atomicfile::copy(file_, target, error))
        return QString();
    prune(now);
    return target;
}

QString Generations::takePeriodic(const QDateTime& now)
{
    const QList<Entry> entries = list();
    if (!entries.isEmpty() && entries.first().taken.secsTo(now) < kPeriodicMinutes * 60)
        return QString();
    return take(now);
}

QList<Generations::Entry> Generations::list() const
{
    static const QRegularExpression name(
        QStringLiteral("^(.*)-(\\d{8}-\\d{6})(?:-(\\d+))?(?:-([a-z0-9-]*[a-z][a-z0-9-]*))?\\.json$"));
    QList<Entry> entries;
    QList<int> counters;
    const QDir dir(folder_);
    for (const QString& file : dir.entryList({stem() + QStringLiteral("-*.json")}, QDir::Files)) {
        const QRegularExpressionMatch match = name.match(file);
        if (!match.hasMatch() || match.captured(1) != stem())
            continue;
        const QDateTime taken = QDateTime::fromString(match.captured(2), kStampFormat);
        if (!taken.isValid())
            continue;
        entries.append({dir.filePath(file), taken, match.captured(4)});
        counters.append(match.captured(3).toInt());
    }
    // Newest first; within one second, the later counter first.
    QList<int> order(entries.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        if (entries[a].taken != entries[b].taken)
            return entries[a].taken > entries[b].taken;
        return counters[a] > counters[b];
    });
    QList<Entry> sorted;
    sorted.reserve(entries.size());
    for (int i : order)
        sorted.append(entries[i]);
    return sorted;
}

int Generations::prune(const QDateTime& now)
{
    const QList<Entry> entries = list();
    QSet<QDate> daysKept;
    int removed = 0;
    for (int i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        const QDate day = entry.taken.date();
        const bool recent = i < kKeepRecent;
        const bool dailyPick = day.daysTo(now.date()) < kKeepDays && !daysKept.contains(day);
        if (recent || dailyPick) {
            daysKept.insert(day);
            continue;
        }
        removed += QFile::remove(entry.path) ? 1 : 0;
    }
    return removed;
}
