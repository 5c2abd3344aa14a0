#include "persistence/board_values.h"

#include "persistence/board_file.h"
#include "persistence/json_file.h"

#include <cstring>
#include <optional>
#include <string>

namespace boardvalues {

namespace {
// Steps through JSON text without reading it: where each value ends. Anything it does not expect ends the walk.
class Walk {
public:
    explicit Walk(const QByteArray& bytes)
        : data_(bytes.constData())
        , size_(static_cast<std::size_t>(bytes.size()))
    {
        if (size_ >= 3 && std::memcmp(data_, "\xEF\xBB\xBF", 3) == 0)
            at_ = 3;
    }

    std::size_t at() const { return at_; }
    const char* data() const { return data_; }

    bool take(char c)
    {
        skipSpace();
        if (at_ >= size_ || data_[at_] != c)
            return false;
        ++at_;
        return true;
    }
    bool peek(char c)
    {
        skipSpace();
        return at_ < size_ && data_[at_] == c;
    }
    // Steps over the value that starts here; false when there is none.
    bool skipValue()
    {
        skipSpace();
        if (at_ >= size_)
            return false;
        const char c = data_[at_];
        if (c == '"')
            return skipString();
        if (c == '{' || c == '[')
            return skipContainer();
        const std::size_t start = at_;
        while (at_ < size_ && !std::strchr(",}] \t\r\n", data_[at_]))
            ++at_;
        return at_ > start;
    }

private:
    void skipSpace()
    {
        while (at_ < size_ && (data_[at_] == ' ' || data_[at_] == '\t' || data_[at_] == '\r' || data_[at_] == '\n'))
            ++at_;
    }
    bool skipString()
    {
        for (++at_; at_ < size_; ++at_) {
            if (data_[at_] == '\\')
                ++at_;
            else if (data_[at_] == '"') {
                ++at_;
                return true;
            }
        }
        return false;
    }
    // Brackets are only counted, not matched: the text of a value taken is parsed, and a wrong one refused then.
    bool skipContainer()
    {
        int depth = 0;
        while (at_ < size_) {
            const char c = data_[at_];
            if (c == '"') {
                if (!skipString())
                    return false;
                continue;
            }
            ++at_;
            if (c == '{' || c == '[') {
                ++depth;
            } else if (c == '}' || c == ']') {
                if (--depth == 0)
                    return true;
            }
        }
        return false;
    }

    const char* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

std::optional<Record> parsed(const Walk& walk, std::size_t from)
{
    try {
        return jsonfile::parse(QByteArray::fromRawData(walk.data() + from, static_cast<qsizetype>(walk.at() - from)));
    } catch (const jsonfile::JsonFileError&) {
        return std::nullopt;
    }
}
} // namespace

Record fromText(const QByteArray& bytes)
{
    Walk walk(bytes);
    if (!walk.take('{'))
        return Record();
    Record document = Record::object();
    if (walk.take('}'))
        return document;
    do {
        if (!walk.peek('"'))
            return Record();
        const std::size_t keyStart = walk.at();
        if (!walk.skipValue())
            return Record();
        const std::optional<Record> key = parsed(walk, keyStart);
        if (!key || !key->is_string() || !walk.take(':'))
            return Record();
        const std::size_t valueStart = walk.at();
        if (!walk.skipValue())
            return Record();
        if (key->get<std::string>() == "notas")
            continue;
        const std::optional<Record> value = parsed(walk, valueStart);
        if (!value)
            return Record();
        document[key->get<std::string>()] = *value;
    } while (walk.take(','));
    return walk.take('}') ? document : Record();
}

Record readFile(const QString& path)
{
    const QByteArray bytes = jsonfile::readBytes(path);
    Record document = fromText(bytes);
    return document.is_object() ? document : boardfile::parseDocument(bytes);
}

} // namespace boardvalues
