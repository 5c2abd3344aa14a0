#pragma once

#include "persistence/record.h"

// The palette index stored under a widget record's "color": a number or a numeric string, 0 when the key is
// absent. A value that is not a whole number, or lies outside 0 .. paletteSize − 1, makes the record unreadable
// (RecordError), so the board's loader falls back instead of showing a colour the widget does not have.
int paletteIndexFrom(const Record& record, int paletteSize);

// True for the record of a widget created without one (null or an empty object).
bool isAbsentRecord(const Record& record);
