#include "persistence/record.h"

#include <cmath>
#include <limits>

namespace rec {

namespace {
const Record* find(const Record& record, const char* key)
{
    if (!record.is_object())
        return nullptr;
    const auto it = record.find(key);
    return it == record.end() ? nullptr : &*it;
}

[[noreturn]] void wrongType(const char* key, const char* expected)
{
    throw RecordError(std::string("'") + key + "' is not " + expected);
}
} // namespace

Record object(std::size_t keys)
{
    Record r = Record::object();
    r.get_ref<Record::object_t&>().reserve(keys);
    return r;
}

bool has(const Record& record, const char* key)
{
    return find(record, key) != nullptr;
}

namespace {
std::optional<int> fromDouble(double d)
{
    constexpr auto lo = static_cast<double>(std::numeric_limits<int>::min());
    constexpr auto hi = static_cast<double>(std::numeric_limits<int>::max());
    if (!std::isfinite(d))
        return std::nullopt;
    const double rounded = std::round(d);
    if (rounded < lo || rounded > hi)
        return std::nullopt;
    return static_cast<int>(rounded);
}
} // namespace

std::optional<int> asInt(const Record& value)
{
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            return std::nullopt;
        return static_cast<int>(u);
    }
    if (value.is_number_integer()) {
        const auto i = value.get<std::int64_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
            return std::nullopt;
        return static_cast<int>(i);
    }
    if (value.is_number_float())
        return fromDouble(value.get<double>());
    if (value.is_string()) {
        bool ok = false;
        const double parsed = toQString(value.get<std::string>()).trimmed().toDouble(&ok);
        return ok ? fromDouble(parsed) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<QString> asString(const Record& value)
{
    if (value.is_string())
        return toQString(value.get<std::string>());
    if (value.is_number() || value.is_boolean())
        return toQString(value.dump());
    return std::nullopt;
}

std::optional<bool> asBool(const Record& value)
{
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_number())
        return value.get<double>() != 0.0;
    if (value.is_string()) {
        const QString text = toQString(value.get<std::string>()).trimmed().toLower();
        if (text == QLatin1String("true") || text == QLatin1String("1") || text == QLatin1String("yes"))
            return true;
        if (text == QLatin1String("false") || text == QLatin1String("0") || text == QLatin1String("no"))
            return false;
    }
    return std::nullopt;
}

int requireInt(const Record& record, const char* key)
{
    const Record* value = find(record, key);
    if (!value)
        throw RecordError(std::string("missing '") + key + "'");
    const auto parsed = asInt(*value);
    if (!parsed)
        wrongType(key, "a number");
    return *parsed;
}

std::optional<int> optionalInt(const Record& record, const char* key)
{
    const Record* value = find(record, key);
    return value ? asInt(*value) : std::nullopt;
}

int intOr(const Record& record, const char* key, int fallback)
{
    return optionalInt(record, key).value_or(fallback);
}

QString requireString(const Record& record, const char* key)
{
    const Record* value = find(record, key);
    if (!value)
        throw RecordError(std::string("missing '") + key + "'");
    const auto text = asString(*value);
    if (!text)
        wrongType(key, "a text");
    return *text;
}

std::optional<QString> optionalString(const Record& record, const char* key)
{
    const Record* value = find(record, key);
    return value ? asString(*value) : std::nullopt;
}

QString stringOr(const Record& record, const char* key, const QString& fallback)
{
    return optionalString(record, key).value_or(fallback);
}

std::optional<bool> optionalBool(const Record& record, const char* key)
{
    const Record* value = find(record, key);
    return value ? asBool(*value) : std::nullopt;
}

bool boolOr(const Record& record, const char* key, bool fallback)
{
    return optionalBool(record, key).value_or(fallback);
}

} // namespace rec
