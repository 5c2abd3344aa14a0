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

// A due card of a session: its position in the deck, the card, and its progress when the session started.
struct DueCard {
    int position = 0;
    Record card;
    std::optional<CardProgress> progress;
};

// "{deck}_{position}": the key of a card's progress record.
QString cardId(const QString& deck, int position);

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

// The cards of a deck due today or earlier, in deck order.
QVector<DueCard> dueCards(const QString& deck, const Record& cards, const Record& studyProgress, qint64 today);

} // namespace schedule
