#pragma once

#include "widgets/flashcards/study_schedule.h"

#include <QString>
#include <QVector>

// A study session: the due cards of one deck taken when it starts, and the position of the card on show. Rated
// cards stay in the list behind the position; once every card is rated the position equals the list's length.
class StudySession {
public:
    // Takes the cards to study today (at most `newPerDay` never rated; negative for no limit).
    void start(const QString& deck, const Record& cards, const Record& studyProgress, qint64 today, int newPerDay = -1);
    void clear();

    const QString& deck() const { return deck_; }
    const QVector<schedule::DueCard>& cards() const { return cards_; }
    int size() const { return static_cast<int>(cards_.size()); }
    bool isEmpty() const { return cards_.isEmpty(); }
    int position() const { return position_; }
    // The card on show; null once the session is completed or when it has no cards.
    const schedule::DueCard* current() const;
    bool isCompleted() const { return !cards_.isEmpty() && position_ >= size(); }

    // Rates the card on show, writes its new progress record into `studyProgress` and moves to the next entry.
    // False (nothing changed) when no card is on show.
    bool rate(schedule::Rating rating, Record& studyProgress, qint64 today);
    bool next();
    bool previous();
    bool canGoBack() const { return !cards_.isEmpty() && position_ > 0; }
    bool canGoForward() const { return !cards_.isEmpty() && position_ < size() - 1; }

    // "{position}/{session} • {due}/{total} due" while the session has cards, else "{due}/{total} due"; the
    // position is 1-based and at most the session's length.
    QString progressText(int dueNow, int total) const;

    // The card area's rich text. The card's texts are shown as written: markup in them is not interpreted.
    static QString questionHtml(const Record& card);
    static QString answerHtml(const Record& card);

private:
    QString deck_;
    QVector<schedule::DueCard> cards_;
    int position_ = 0;
};
