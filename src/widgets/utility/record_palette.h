#pragma once

#include "persistence/record.h"

// The palette index stored under a widget record's "color": a number or a numeric string, clamped into
// 0 .. paletteSize − 1; 0 when the key is absent or its value is no number.
int paletteIndexFrom(const Record& record, int paletteSize);

// True for the record of a widget created without one (null or an empty object).
bool isAbsentRecord(const Record& record);
