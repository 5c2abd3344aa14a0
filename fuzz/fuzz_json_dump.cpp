// Our serializer against the library's: for any document the library can read, and for any bytes taken as one
// string value, both must write the same text at every indent.
#include "persistence/json_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
void compare(const Record& value)
{
    for (const int indent : {4, -1}) {
        const std::string expected = value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
        const QByteArray ours = jsonfile::dump(value, indent);
        if (ours.toStdString() != expected)
            std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    compare(Record(bytes));
    const Record document = Record::parse(bytes, nullptr, false);
    if (!document.is_discarded() && jsonfile::nestingDepth(QByteArray::fromStdString(bytes)) <= jsonfile::kMaxDepth)
        compare(document);
    return 0;
}
