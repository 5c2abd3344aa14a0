#pragma once

#include <QString>
#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>

// A widget record and every document the program writes: keys stay in the order written.
using Record = nlohmann::ordered_json;

// A record that cannot be read: a required key is missing or a value has the wrong JSON type.
class RecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Typed access to records, lenient where the meaning is plain: a number is read whatever its JSON form (12, 12.0,
// 11.6 rounded, "12"), a text may be a number or a boolean written as such, a flag may be 0/1 or "true"/"false".
// "require" fails with RecordError when the key is absent or its value cannot be read; "optional" gives nothing
// in both cases; "...Or" falls back to a default.
namespace rec {

// An empty object with room for `keys` keys. Records keep their keys in a vector whose entries cannot be
// moved (their keys are const), so every growth copies the whole record; reserving avoids those copies.
Record object(std::size_t keys);

bool has(const Record& record, const char* key);

// A number (integer, float rounded to the nearest, or numeric text) inside the int range, else nothing.
std::optional<int> asInt(const Record& value);
// A string, or a number or boolean as its JSON text; nothing for null, objects and arrays.
std::optional<QString> asString(const Record& value);
// A boolean, a number (non-zero is true), or "true"/"false"/"1"/"0"/"yes"/"no".
std::optional<bool> asBool(const Record& value);

int requireInt(const Record& record, const char* key);
std::optional<int> optionalInt(const Record& record, const char* key);
int intOr(const Record& record, const char* key, int fallback);

QString requireString(const Record& record, const char* key);
std::optional<QString> optionalString(const Record& record, const char* key);
QString stringOr(const Record& record, const char* key, const QString& fallback);

std::optional<bool> optionalBool(const Record& record, const char* key);
bool boolOr(const Record& record, const char* key, bool fallback);

inline QString toQString(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}
inline std::string fromQString(const QString& text)
{
    return text.toStdString();
}

} // namespace rec
