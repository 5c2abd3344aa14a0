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

bool CalendarEvents::setEventsOn(QDate date, const QStringList& texts)
{
    if (!date.isValid() || !events_.is_object())
        return false;
    const std::string key = rec::fromQString(calendarrules::keyOf(date));
    Record list = Record::array();
    for (const QString& text : texts) {
        if (!text.trimmed().isEmpty())
            list.push_back(rec::fromQString(text));
    }
    const auto it = events_.find(key);
    if (it != events_.end() && it->is_array()) {
        for (const Record& item : *it) {
            if (!item.is_string())
                list.push_back(item);
        }
    }
    if (list.empty()) {
        events_.erase(key);
        return true;
    }
    events_[key] = std::move(list);
    return true;
}
