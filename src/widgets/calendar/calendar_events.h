#pragma once

#include "persistence/record.h"

#include <QDate>
#include <QStringList>
#include <QVector>

#include <optional>

// A calendar's events as stored in its record: a JSON object from "yyyy-MM-dd" keys to lists of texts. The
// stored value is kept exactly as read and written back unchanged (keys that are not dates included); only the
// entries that can be shown are read out of it.
class CalendarEvents {
public:
    struct Day {
        QDate date;
        QStringList texts;
    };

    // No events: an empty object.
    CalendarEvents();
    // The record's "events"; an empty object when the key is absent or null.
    static CalendarEvents fromRecord(const Record& record);
    // The stored value, unchanged.
    const Record& toJson() const { return events_; }

    // Every entry whose key is a date and whose value is a list, in stored order. List items that are not
    // strings are left out of the texts.
    QVector<Day> shownDays() const;
    // The texts stored under the date's key; nothing when there is no such key or its value is not a list.
    std::optional<QStringList> eventsOn(QDate date) const;
    // Sets a day's events. A day already stored keeps its place in the map, and entries of its list that are
    // not texts stay after the new texts; a day that ends with an empty list leaves the map; a new day is
    // added at the end. Blank texts are left out; the others are kept as written. False for an invalid date
    // or a stored value that is not a map (which is then kept unchanged).
    bool setEventsOn(QDate date, const QStringList& texts);

private:
    explicit CalendarEvents(Record events);

    Record events_;
};
