#pragma once

#include "persistence/record.h"

#include <QString>
#include <optional>
#include <stdexcept>

// Deck files: a JSON object with "name" (or "title"), "description", "category" and "cards", each card an
// object with "question" and "answer" whose further keys travel with it unchanged.
namespace deckfile {

class DeckFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct DeckFile {
    QString name;
    QString description; // "No description available" when missing
    Record cards;        // the usable cards, in order
    Record document;     // the whole top-level object, for diagnostics
    int skipped = 0;     // entries left out for having no question
};

// The text of a card's value: a string as it is; a number, true or false as JSON writes it; a list or an
// object as compact JSON; nothing for null.
std::optional<QString> valueText(const Record& value);
// A card as the widget keeps it: an object whose "question" and "answer" are strings. Other values of them are
// turned into text (a missing or null answer into ""); further keys stay as they are, in their order. Nothing
// for an entry that is not an object or has no question (missing, null or blank).
std::optional<Record> normalizedCard(const Record& card);
// The usable cards of a "cards" value (anything but an array counts as none), in order. What it leaves out is
// counted into `skipped` and written to the log, naming `source`.
Record usableCards(const Record& cards, const QString& source, int* skipped = nullptr);

// Reads a deck file. Throws DeckFileError when it cannot be read, is not UTF-8 JSON, is not an object, or its name
// works out empty.
DeckFile read(const QString& path);
// The same for the bytes of a file called `fileName`.
DeckFile parse(const QByteArray& bytes, const QString& fileName);

Record card(const QString& question, const QString& answer);
// Keys in the order name, description, category (left out when empty), cards.
Record document(const QString& name, const QString& description, const QString& category, const Record& cards);

// Writes a deck document atomically, UTF-8, indented by 2. False (with a reason) on failure.
bool write(const QString& path, const Record& document, QString* error = nullptr);

} // namespace deckfile
