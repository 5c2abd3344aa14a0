#include "widgets/utility/record_palette.h"

#include <algorithm>

int paletteIndexFrom(const Record& record, int paletteSize)
{
    if (!rec::has(record, "color"))
        return 0;
    // A colour is not worth a widget: what cannot be read takes the first colour, a number outside the palette
    // the nearest end of it.
    const auto index = rec::asInt(record["color"]);
    if (!index)
        return 0;
    return std::clamp(*index, 0, paletteSize - 1);
}

bool isAbsentRecord(const Record& record)
{
    return record.is_null() || (record.is_object() && record.empty());
}
