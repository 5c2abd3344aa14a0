#pragma once
// Board files for the scale benchmarks: a given number of widgets of every kind in turn, spread over the screen.

#include "persistence/record.h"

#include <QSize>
#include <QString>
#include <QStringList>

namespace benchboard {

// The widget type keys in the catalogue's order; a mixed board takes them in turn, so 200 widgets hold 17 world
// clocks and 17 converters.
const QStringList& kinds();

// The record of widget number `index` of a mixed board (its kind is kinds()[index % 12]) on a screen of `screen`.
Record widgetRecord(int index, const QSize& screen);

// A whole board file: `count` widgets of mixed kinds (or `count` notes when `notesOnly`), the work area in the
// middle of the screen.
Record document(int count, bool notesOnly, const QSize& screen = QSize(1440, 900));

// Writes document(...) to `path`; false on a write failure.
bool write(const QString& path, int count, bool notesOnly, const QSize& screen = QSize(1440, 900));

// A board of `count` notes whose content is about `contentBytes` bytes of text each: paragraphs of a line or two, or
// with `oneParagraph` a single paragraph without a break (a long pasted line), spread over the screen as above.
Record largeNotes(int count, int contentBytes, bool oneParagraph, const QSize& screen = QSize(1440, 900));
bool writeLargeNotes(const QString& path, int count, int contentBytes, bool oneParagraph,
                     const QSize& screen = QSize(1440, 900));

} // namespace benchboard
