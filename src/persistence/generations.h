#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// A bounded history of one file: copies ("generations") kept in a folder beside it, named
// "<stem>-YYYYMMDD-HHMMSS[-<reason>].json", e.g. backups/notas-20261215-153000-reset.json. A copy is taken at most
// every few minutes while the file changes, and always before a destructive action; old ones are pruned to the
// newest kKeepRecent plus the newest of each of the last kKeepDays days. Copies are hard links where possible, so
// an unchanged file costs no space.
class Generations {
public:
    static constexpr int kKeepRecent = 20;
    static constexpr int kKeepDays = 7;
    static constexpr int kPeriodicMinutes = 5;

    struct Entry {
        QString path;
        QDateTime taken;
        QString reason; // empty for a periodic copy
    };

    // `file` is the file whose history is kept; the copies go to `folder`.
    Generations(QString file, QString folder);

    // The usual place: a "backups" folder beside the file.
    static Generations beside(const QString& file);

    // Copies the file as it is now; `reason` (letters, digits and dashes) names why. Returns the copy's path, or
    // an empty string (with the reason in `error`) when there is no file or the copy failed. Prunes afterwards.
    QString take(const QDateTime& now, const QString& reason = QString(), QString* error = nullptr);
    // Takes a periodic copy unless the newest copy is younger than kPeriodicMinutes; the copy's path or empty.
    QString takePeriodic(const QDateTime& now);

    // Every copy, newest first.
    QList<Entry> list() const;
    // Removes what the rule above does not keep; returns how many copies were removed.
    int prune(const QDateTime& now);

    const QString& file() const { return file_; }
    const QString& folder() const { return folder_; }

private:
    QString stem() const;

    QString file_;
    QString folder_;
};
