#pragma once

#include "persistence/record.h"

#include <QString>

// How a deck is named: by its own "name", else its "title", else a readable form of its file name.
namespace decknames {

// "spanish_basics.json" → "Spanish Basics": every ".json" removed, underscores turned into spaces, and in every
// run of letters the first upper-cased and the rest lower-cased (digits and apostrophes end a run).
QString fromFileName(const QString& fileName);

// The deck's name by the rule above; values that are not strings count as missing.
QString deckName(const Record& document, const QString& fileName);

} // namespace decknames
