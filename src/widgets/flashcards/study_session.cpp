/*
 * Steps through a fixed list of due cards and writes a new progress record for each rating.
 * start() takes the list from schedule::dueCards(), and rate() updates the caller's records but
 * not the list, so each entry keeps the progress it had at the start. current() guards access to
 * the shared position, which equals the list's size once the session is completed.
 */
#include "widgets/flashcards/study_session.h"

#include <algorithm>

namespace {
QString plainToHtml(const Record& card, const char* key)
{
    QString text = rec::stringOr(card, key, QString()).toHtmlEscaped();
    // Escaping has to come first, or the inserted line breaks would be escaped too.
    text.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return text;
}
} // namespace

void StudySession::start(const QString& deck, const Record& cards, const Record& studyProgress, qint64 today,
                         int newPerDay)
{
    deck_ = deck;
    cards_ = schedule::dueCards(deck, cards, studyProgress, today, newPerDay);
    position_ = 0;
}

void StudySession::clear()
{
    deck_.clear();
    cards_.clear();
    position_ = 0;
}

const schedule::DueCard* StudySession::current() const
{
    if (position_ < 0 || position_ >= size())
        return nullptr;
    return &cards_.at(position_);
}

bool StudySession::rate(schedule::Rating rating, Record& studyProgress, qint64 today)
{
    const schedule::DueCard* card = current();
    if (!card)
        return false;
    const QString id = card->key;
    // The interval builds on the progress at session start, but the repetitions on the stored
    // record. Going back and rating a 4-day card Good again therefore gives 8 days, not 16, while
    // its repetitions rise once more.
    const qint64 interval = schedule::nextInterval(card->progress, rating);
    const auto stored = schedule::progressOf(studyProgress, id);
    if (!studyProgress.is_object())
        studyProgress = Record::object();
    studyProgress[rec::fromQString(id)] = schedule::toRecord(schedule::scheduled(stored, interval, today));
    ++position_;
    return true;
}

bool StudySession::next()
{
    // Stops at the last card; moving past it, which completes the session, is left to rate().
    if (position_ + 1 >= size())
        return false;
    ++position_;
    return true;
}

bool StudySession::previous()
{
    if (position_ <= 0 || cards_.isEmpty())
        return false;
    --position_;
    return true;
}

QString StudySession::progressText(int dueNow, int total) const
{
    if (cards_.isEmpty())
        return QStringLiteral("%1/%2 due").arg(dueNow).arg(total);
    // After the last rating of 5 cards the position is 5, and the minimum shows "5/5" instead of
    // "6/5".
    return QStringLiteral("%1/%2 • %3/%4 due").arg(std::min(position_ + 1, size())).arg(size()).arg(dueNow).arg(total);
}

QString StudySession::questionHtml(const Record& card)
{
    return QStringLiteral("<b>Q:</b> %1").arg(plainToHtml(card, "question"));
}

QString StudySession::answerHtml(const Record& card)
{
    // The two-argument arg() fills both places in one pass, so a "%2" typed in the question stays
    // as written.
    return QStringLiteral("%1<br><br><b>A:</b> %2").arg(questionHtml(card), plainToHtml(card, "answer"));
}
