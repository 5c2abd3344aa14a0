#include "widgets/utility/record_palette.h"

#include <string>

int paletteIndexFrom(const Record& record, int paletteSize)
{
    if (!rec::has(record, "color"))
        return 0;
    const auto index = rec::asLooseInt(record["color"]);
    if (!index)
        throw RecordError("'color' is not an integer");
    if (*index < 0 || *index >= paletteSize)
        throw RecordError("'color' " + std::to_string(*index) + " is outside the palette (0 to " +
                          std::to_string(paletteSize - 1) + ")");
    return *index;
}

bool isAbsentRecord(const Record& record)
{
    return record.is_null() || (record.is_object() && record.empty());
}
