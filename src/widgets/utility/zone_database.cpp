#include "widgets/utility/zone_database.h"

#include "widgets/utility/world_clock_cities.h"

ZoneDatabase::ZoneDatabase()
    : ZoneDatabase([](const QByteArray& id) { return QTimeZone(id); })
{
}

ZoneDatabase::ZoneDatabase(Lookup lookup)
    : lookup_(std::move(lookup))
{
}

bool ZoneDatabase::available()
{
    if (available_)
        return true;
    zones_.clear();
    for (const worldcities::City& city : worldcities::table()) {
        if (zone(city.zone).isValid()) {
            available_ = true;
            break;
        }
    }
    return available_;
}

QTimeZone ZoneDatabase::zone(const QByteArray& id)
{
    auto it = zones_.constFind(id);
    if (it == zones_.constEnd())
        it = zones_.insert(id, lookup_(id));
    return it.value();
}
