#include "widgets/flashcards/study_schedule.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace schedule {

namespace {
// A JSON number as a whole number within ±limit (fractions cut off); nothing for anything else.
std::optional<qint64> wholeNumber(const Record& value, qint64 limit)
{
    if (value.is_number_unsigned())
        return static_cast<qint64>(
            std::min<std::uint64_t>(value.get<std::uint64_t>(), static_cast<std::uint64_t>(limit)));
    if (value.is_number_integer())
        return std::clamp<qint64>(value.get<std::int64_t>(), -limit, limit);
    if (value.is_number_float()) {
        const double d = value.get<double>();
        if (!std::isfinite(d))
            return std::nullopt;
        const double cut = std::trunc(std::clamp(d, -static_cast<double>(limit), static_cast<double>(limit)));
        return static_cast<qint64>(cut);
    }
    return std::nullopt;
}

// Julian days stay far inside this, and sums of a day and an interval cannot overflow.
constexpr qint64 kDayLimit = qint64(1) << 40;
} // namespace

QString cardId(const QString& deck, int position)
{
    return deck + QLatin1Char('_') + QString::number(position);
}

std::optional<CardProgress> parseProgress(const Record& value)
{
    if (!value.is_object())
        return std::nullopt;
    const auto due = value.find("due_date");
    const auto interval = value.find("interval");
    if (due == value.end() || interval == value.end())
        return std::nullopt;
    const auto dueDay = wholeNumber(*due, kDayLimit);
    const auto days = wholeNumber(*interval, kMaxInterval);
    if (!dueDay || !days)
        return std::nullopt;
    CardProgress progress;
    progress.due_date = *dueDay;
    progress.interval = *days;
    const auto repetitions = value.find("repetitions");
    if (repetitions != value.end())
        progress.repetitions = static_cast<int>(
            std::max<qint64>(0, wholeNumber(*repetitions, std::numeric_limits<int>::max()).value_or(0)));
    return progress;
}

std::optional<CardProgress> progressOf(const Record& studyProgress, const QString& cardId)
{
    if (!studyProgress.is_object())
        return std::nullopt;
    const auto it = studyProgress.find(rec::fromQString(cardId));
    return it == studyProgress.end() ? std::nullopt : parseProgress(*it);
}

Record toRecord(const CardProgress& progress)
{
    Record r = Record::object();
    r["interval"] = progress.interval;
    r["due_date"] = progress.due_date;
    r["repetitions"] = progress.repetitions;
    return r;
}

bool isDue(const std::optional<CardProgress>& progress, qint64 today)
{
    return !progress || progress->due_date <= today;
}

qint64 nextInterval(const std::optional<CardProgress>& atSessionStart, Rating rating)
{
    const qint64 base = atSessionStart && atSessionStart->interval > 0 ? atSessionStart->interval : 1;
    switch (rating) {
    case Rating::Again:
        return 1;
    case Rating::Good:
        return std::min(base * 2, kMaxInterval);
    case Rating::Easy:
        return std::min(base * 4, kMaxInterval);
    }
    return 1;
}

CardProgress scheduled(const std::optional<CardProgress>& stored, qint64 interval, qint64 today)
{
    CardProgress progress;
    progress.interval = std::clamp<qint64>(interval, 1, kMaxInterval);
    progress.due_date = today + progress.interval;
    const int previous = stored ? stored->repetitions : 0;
    progress.repetitions = previous == std::numeric_limits<int>::max() ? previous : previous + 1;
    return progress;
}

QVector<DueCard> dueCards(const QString& deck, const Record& cards, const Record& studyProgress, qint64 today)
{
    QVector<DueCard> due;
    if (!cards.is_array())
        return due;
    for (int position = 0; position < static_cast<int>(cards.size()); ++position) {
        auto progress = progressOf(studyProgress, cardId(deck, position));
        if (isDue(progress, today))
            due.append({position, cards[static_cast<std::size_t>(position)], progress});
    }
    return due;
}

} // namespace schedule
