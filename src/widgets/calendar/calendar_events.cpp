#include "widgets/calendar/calendar_events.h"

#include "widgets/calendar/calendar_rules.h"

namespace {
std::optional<QStringList> textsOf(const Record& value)
{
    if (!value.is_array())
        return std::nullopt;
    QStringList texts;
    for (const Record& item : value) {
        if (item.is_string())
            texts << rec::toQString(item.get<std::string>());
    }
    return texts;
}
} // namespace

CalendarEvents::CalendarEvents()
    : events_(Record::object())
{
}

CalendarEvents::CalendarEvents(Record events)
    : events_(std::move(events))
{
}

CalendarEvents CalendarEvents::fromRecord(const Record& record)
{
    if (!rec::has(record, "events") || record["events"].is_null())
        return CalendarEvents();
    return CalendarEvents(record["events"]);
}

QVector<CalendarEvents::Day> CalendarEvents::shownDays() const
{
    QVector<Day> days;
    if (!events_.is_object())
        return days;
    for (auto it = events_.begin(); it != events_.end(); ++it) {
        const std::optional<QDate> date = calendarrules::parseKey(rec::toQString(it.key()));
        const std::optional<QStringList> texts = textsOf(it.value());
        if (date && texts)
            days.append({*date, *texts});
    }
    return days;
}

std::optional<QStringList> CalendarEvents::eventsOn(QDate date) const
{
    if (!events_.is_object())
        return std::nullopt;
    const auto it = events_.find(rec::fromQString(calendarrules::keyOf(date)));
    if (it == events_.end())
        return std::nullopt;
    return textsOf(*it);
}
