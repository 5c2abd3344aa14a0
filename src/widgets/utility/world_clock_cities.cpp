#include "widgets/utility/world_clock_cities.h"

namespace worldcities {

const QVector<City>& table()
{
    static const QVector<City> cities = {
        {QStringLiteral("🌍 Ciudad de México"), QByteArrayLiteral("America/Mexico_City")},
        {QStringLiteral("🇺🇸 Nueva York"), QByteArrayLiteral("America/New_York")},
        {QStringLiteral("🇺🇸 Los Ángeles"), QByteArrayLiteral("America/Los_Angeles")},
        {QStringLiteral("🇬🇧 Londres"), QByteArrayLiteral("Europe/London")},
        {QStringLiteral("🇪🇸 Madrid"), QByteArrayLiteral("Europe/Madrid")},
        {QStringLiteral("🇫🇷 París"), QByteArrayLiteral("Europe/Paris")},
        {QStringLiteral("🇩🇪 Berlín"), QByteArrayLiteral("Europe/Berlin")},
        {QStringLiteral("🇯🇵 Tokio"), QByteArrayLiteral("Asia/Tokyo")},
        {QStringLiteral("🇨🇳 Beijing"), QByteArrayLiteral("Asia/Shanghai")},
        {QStringLiteral("🇦🇺 Sídney"), QByteArrayLiteral("Australia/Sydney")},
        {QStringLiteral("🇮🇳 Nueva Delhi"), QByteArrayLiteral("Asia/Kolkata")},
        {QStringLiteral("🇷🇺 Moscú"), QByteArrayLiteral("Europe/Moscow")},
        {QStringLiteral("🇧🇷 São Paulo"), QByteArrayLiteral("America/Sao_Paulo")},
        {QStringLiteral("🇨🇦 Toronto"), QByteArrayLiteral("America/Toronto")},
        {QStringLiteral("🇿🇦 Johannesburg"), QByteArrayLiteral("Africa/Johannesburg")},
    };
    return cities;
}

QStringList names()
{
    QStringList result;
    for (const City& city : table())
        result << city.name;
    return result;
}

QByteArray zoneOf(const QString& name)
{
    for (const City& city : table()) {
        if (city.name == name)
            return city.zone;
    }
    return {};
}

bool contains(const QString& name)
{
    return !zoneOf(name).isEmpty();
}

QStringList defaultSelection()
{
    return {QStringLiteral("🌍 Ciudad de México"), QStringLiteral("🇺🇸 Nueva York"), QStringLiteral("🇬🇧 Londres")};
}

} // namespace worldcities
