#pragma once

#include "persistence/record.h"

#include <QString>
#include <QVector>
#include <optional>

// The doubling schedule of the flashcards. Days are Julian day numbers of the local date; every function takes
// "today" so callers (and tests) decide what day it is.
namespace schedule {

enum class Rating { Again = 0, Good = 1, Easy = 2 };

// Intervals never grow beyond a century, so the arithmetic cannot overflow whatever a stored record says.
constexpr qint64 kMaxInterval = 36500;

// What the study progress holds for a card that has been rated.
struct CardProgress {
    qint64 interval = 0;
    qint64 due_date = 0;
    int repetitions = 0;
};

// New cards a deck shows on one day unless its widget says otherwise.
constexpr int kDefaultNewCardsPerDay = 20;

// A due card of a session: its position in the deck, the card, the key of its progress record, and its progress
// when the session started.
struct DueCard {
    int position = 0;
    Record card;
    QString key;
    std::optional<CardProgress> progress;
};

// The key of a card's progress record: the deck's name, the card's question and its answer, written as a
// compact JSON list (["Spanish Basics","Hello","Hola"]). Progress thus stays with the card wherever it sits in
// its deck; two cards with the same question and answer share it.
QString cardKey(const QString& deck, const Record& card);
// "{deck}_{position}": the key older boards used, by the card's position in its deck.
QString cardId(const QString& deck, int position);
// Moves the records of older boards to the cards' own keys, once, when a board is read. A key "{deck}_{n}"
// whose deck is among `storedDecks` (as stored, before cards without a question are left out) and has an n-th
// card that can be studied becomes that card's key; when a deck's name ends like another's plus "_{digits}",
// the longer name wins. Keys that match no card are kept unchanged, and a record already under a card's own
// key is not replaced.
Record migrateProgress(const Record& studyProgress, const Record& storedDecks);

// A progress record; nothing (never rated) when it is not an object, lacks a numeric "due_date" or has a
// non-numeric "interval". Fractions are cut off; a missing or non-numeric "repetitions" counts as 0.
std::optional<CardProgress> parseProgress(const Record& value);
std::optional<CardProgress> progressOf(const Record& studyProgress, const QString& cardId);
// "interval", "due_date", "repetitions", in this order.
Record toRecord(const CardProgress& progress);

bool isDue(const std::optional<CardProgress>& progress, qint64 today);

// The interval a rating gives: Again 1 day; Good twice and Easy four times the interval the card had when the
// session started (counted as 1 for a card never rated).
qint64 nextInterval(const std::optional<CardProgress>& atSessionStart, Rating rating);

// The progress after a rating: due `interval` days from today, one repetition more than the stored record.
CardProgress scheduled(const std::optional<CardProgress>& stored, qint64 interval, qint64 today);

// Whether a card was rated for the first time today (so it counts against today's new cards).
bool introducedOn(const CardProgress& progress, qint64 today);

// The cards of a deck to study today, in deck order: every card rated before whose due day is today or
// earlier, and the cards never rated, at most `newPerDay` of them less those first rated today (a negative
// limit means no limit).
QVector<DueCard> dueCards(const QString& deck, const Record& cards, const Record& studyProgress, qint64 today,
                          int newPerDay = -1);

} // namespace schedule
