#include "widgets/utility/world_clock_selection.h"

#include "widgets/utility/world_clock_cities.h"
#include "widgets/utility/world_clock_text.h"
#include "widgets/utility/zone_database.h"

WorldClockSelection::WorldClockSelection()
    : names_(worldcities::defaultSelection())
{
}

WorldClockSelection::WorldClockSelection(QStringList names)
    : names_(std::move(names))
{
}

WorldClockSelection WorldClockSelection::fromRecord(const Record& record)
{
    if (!rec::has(record, "timezones") || !record["timezones"].is_array())
        return WorldClockSelection();
    QStringList names;
    for (const Record& item : record["timezones"]) {
        if (item.is_string())
            names << rec::toQString(item.get<std::string>());
    }
    return WorldClockSelection(names);
}

Record WorldClockSelection::toJson() const
{
    Record list = Record::array();
    for (const QString& name : names_)
        list.push_back(rec::fromQString(name));
    return list;
}

bool WorldClockSelection::add(const QString& name)
{
    if (names_.contains(name) || !worldcities::contains(name))
        return false;
    names_ << name;
    return true;
}

bool WorldClockSelection::remove(const QString& name)
{
    return names_.removeOne(name);
}

QVector<ClockRow> WorldClockSelection::rows(const QDateTime& now, ZoneDatabase& zones) const
{
    if (!zones.available())
        return {{clocktext::missingDatabaseRow(), ClockRow::NoDatabase}};
    QVector<ClockRow> result;
    result.reserve(names_.size());
    for (const QString& name : names_) {
        const QByteArray id = worldcities::zoneOf(name);
        if (id.isEmpty())
            continue;
        const QTimeZone zone = zones.zone(id);
        if (!zone.isValid()) {
            const QString error = QStringLiteral("zona horaria desconocida %1").arg(QString::fromLatin1(id));
            result.append({clocktext::zoneErrorRow(name, error), ClockRow::ZoneError});
            continue;
        }
        result.append({clocktext::cityRow(name, now.toTimeZone(zone)), ClockRow::Time});
    }
    return result;
}
