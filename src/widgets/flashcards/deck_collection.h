#pragma once

#include "persistence/record.h"

#include <QString>
#include <QStringList>
#include <optional>

// The decks loaded into a flashcards widget: deck name → list of card objects, in load order. It is stored whole
// in the widget's record, so cards added by hand live here and not in the deck files.
class DeckCollection {
public:
    // Reads the "decks" value of a widget record. Anything but an object counts as no decks; a deck whose value
    // is not a list, and cards without a text question and answer, are left out (each said in the log).
    static DeckCollection fromRecord(const Record& decks);
    Record toRecord() const { return decks_; }
    const Record& records() const { return decks_; }

    bool isEmpty() const { return decks_.empty(); }
    bool contains(const QString& name) const;
    QStringList names() const;
    // The cards of a deck; an empty list for a deck that is not loaded.
    const Record& cards(const QString& name) const;
    int cardCount(const QString& name) const;

    // Sets a deck's cards: a deck of the same name keeps its place and loses its previous cards (added ones too).
    void set(const QString& name, const Record& cards);
    // Appends a card with the trimmed texts; false when the deck is not loaded or a text is blank.
    bool addCard(const QString& name, const QString& question, const QString& answer);
    // Gives the card at `position` the trimmed texts, keeping its other keys; false when there is no such card or
    // a text is blank.
    bool editCard(const QString& name, int position, const QString& question, const QString& answer);
    // Takes the card at `position` out of its deck; nothing when there is no such card.
    std::optional<Record> removeCard(const QString& name, int position);
    // Puts a card back at `position` (at the end when the deck has become shorter).
    bool insertCard(const QString& name, int position, const Record& card);

    // Loads one deck file under its name; nothing (with the reason in the log) when it cannot be read. Entries
    // without a question are counted into `skipped`.
    std::optional<QString> loadFile(const QString& path, int* skipped = nullptr);

    // The deck to study: `current` while it is loaded, else the first loaded deck, else none.
    QString settleCurrent(const QString& current) const;

private:
    Record decks_ = Record::object();
};
