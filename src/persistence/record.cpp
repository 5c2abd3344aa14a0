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

std::optional<int> asInt(const Record& value)
{
    constexpr auto lo = static_cast<double>(std::numeric_limits<int>::min());
    constexpr auto hi = static_cast<double>(std::numeric_limits<int>::max());
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            const auto u = value.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
                return std::nullopt;
            return static_cast<int>(u);
        }
        const auto i = value.get<std::int64_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
            return std::nullopt;
        return static_cast<int>(i);
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        if (!std::isfinite(d) || d != std::floor(d) || d < lo || d > hi)
            return std::nullopt;
        return static_cast<int>(d);
    }
    return std::nullopt;
}

std::optional<int> asLooseInt(const Record& value)
{
    if (value.is_string()) {
        bool ok = false;
        const int parsed = toQString(value.get<std::string>()).trimmed().toInt(&ok);
        return ok ? std::optional<int>(parsed) : std::nullopt;
    }
    return asInt(value);
}

int requireInt(const Record& record, const char* key)
{
    const Record* value = find(record, key);
    if (!value)
        throw RecordError(std::string("missing '") + key + "'");
    const auto parsed = asInt(*value);
    if (!parsed)
        wrongType(key, "an integer");
    return *parsed;
}

std::optional<int> optionalInt(const Record& record, const char* key)
{
    if (!find(record, key))
        return std::nullopt;
    return requireInt(record, key);
}

int intOr(const Record& record, const char* key, int fallback)
{
    const Record* value = find(record, key);
    if (!value)
        return fallback;
    return asInt(*value).value_or(fallback);
}

QString requireString(const Record& record, const char* key)
{
    const Record* value = find(record, key);
    if (!value)
        throw RecordError(std::string("missing '") + key + "'");
    if (!value->is_string())
        wrongType(key, "a string");
    return toQString(value->get<std::string>());
}

std::optional<QString> optionalString(const Record& record, const char* key)
{
    if (!find(record, key))
        return std::nullopt;
    return requireString(record, key);
}

QString stringOr(const Record& record, const char* key, const QString& fallback)
{
    const Record* value = find(record, key);
    if (!value || !value->is_string())
        return fallback;
    return toQString(value->get<std::string>());
}

std::optional<bool> optionalBool(const Record& record, const char* key)
{
    const Record* value = find(record, key);
    if (!value)
        return std::nullopt;
    if (!value->is_boolean())
        wrongType(key, "a boolean");
    return value->get<bool>();
}

bool boolOr(const Record& record, const char* key, bool fallback)
{
    const Record* value = find(record, key);
    if (!value || !value->is_boolean())
        return fallback;
    return value->get<bool>();
}

} // namespace rec
