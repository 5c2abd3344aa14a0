#pragma once

#include "persistence/record.h"

#include <QDateTime>
#include <QStringList>
#include <QVector>

class ZoneDatabase;

// One row of the world clock's list.
struct ClockRow {
    enum Kind { Time, ZoneError, NoDatabase };
    QString text;
    Kind kind = Time;
};

// The cities a world clock shows, by display name, in the user's order and without duplicates added. Names
// outside the city table are kept (and saved) but not shown.
class WorldClockSelection {
public:
    // The default cities.
    WorldClockSelection();
    explicit WorldClockSelection(QStringList names);

    // The record's "timezones": the default cities when the key is absent or not a list; entries that are not
    // strings are dropped. An empty list stays empty.
    static WorldClockSelection fromRecord(const Record& record);
    // The names as a JSON array of strings, for "timezones".
    Record toJson() const;

    const QStringList& names() const { return names_; }

    // Appends a city of the table that is not shown yet; false when it is already there or unknown.
    bool add(const QString& name);
    // Removes a name; false when it is not in the list.
    bool remove(const QString& name);

    // The rows at instant `now`: one per shown city in list order, or the single missing-database row.
    QVector<ClockRow> rows(const QDateTime& now, ZoneDatabase& zones) const;

private:
    QStringList names_;
};
