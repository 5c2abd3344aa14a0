#pragma once

#include "persistence/record.h"
#include "search/search_text.h"

#include <QString>
#include <QVector>
#include <functional>
#include <optional>

class BoardInterface;
class BoardItem;

// The widget kinds of the board: type key, default title and how to build one from a record.
namespace catalogue {

using Factory = std::function<BoardItem*(BoardInterface*, const Record&)>;
// The searchable texts of the widget a record makes, read from the record alone.
using RecordSearch = SearchTexts (*)(const Record&);

struct Kind {
    QString type;
    QString defaultTitle;
    Factory create;
    // Null for kinds whose texts need the widget built (its contacts or decks are read and checked as it is).
    RecordSearch search = nullptr;
};

// Every kind, "note" first.
const QVector<Kind>& kinds();
// The kind of a type key, or nullptr outside the catalogue.
const Kind* find(const QString& type);
// The kind's default title; "Widget" outside the catalogue.
QString get_default_title(const QString& type);

// The record's "type", "note" when absent (or not a string).
QString typeOf(const Record& record);

// Builds the widget of the record's type; a type outside the catalogue gives a note. When the kind's
// constructor fails, a note is built from the same record; if that fails too, the error propagates.
BoardItem* createFromRecord(BoardInterface* board, const Record& record);

// What the widget createFromRecord() makes of `record` would answer the board's search with, without building
// it; nothing when its kind cannot tell from the record, or the record would not build.
std::optional<SearchTexts> searchTextOf(const Record& record);

} // namespace catalogue
