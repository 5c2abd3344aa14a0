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

// Typed access to records. "require" fails with RecordError when the key is absent or of the wrong type;
// "optional" gives nothing when absent and fails on a wrong type; "...Or" falls back to a default in both cases.
namespace rec {

// An empty object with room for `keys` keys. Records keep their keys in a vector whose entries cannot be
// moved (their keys are const), so every growth copies the whole record; reserving avoids those copies.
Record object(std::size_t keys);

bool has(const Record& record, const char* key);

// An integral JSON number inside the int range (a whole float such as 12.0 counts), else nothing.
std::optional<int> asInt(const Record& value);
// As asInt, but also a string that reads as a whole number ("3" → 3).
std::optional<int> asLooseInt(const Record& value);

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
