/*
 * Exercises the flashcard scheduling rules and the study session built on them: how a rating sets
 * the next interval, which cards are due on a given day, and how a session steps through them.
 * Cards and progress are JSON records owned by each test. start() picks the due cards, and rate()
 * writes the outcome into the progress record it is given and moves to the next card. The session
 * keeps the list made by start(), so a test that changes the deck or the day calls start() again.
 * Days are Julian day numbers passed in by the caller, which lets a test jump ahead by adding to
 * kToday.
 */
#include "widgets/flashcards/study_session.h"

#include <QTest>

using schedule::CardProgress;
using schedule::Rating;

// Lets Rating be a column type for addColumn and QFETCH, which carry values by meta-type. The
// macro has to stand at global scope, so it cannot move into the unnamed namespace below.
Q_DECLARE_METATYPE(Rating)

namespace {
// The expected records below spell out due dates counted from this day, such as 2460502 for two
// days on, so a new value here needs new literals there.
constexpr qint64 kToday = 2460500; // a Julian day in July 2024

// Records are compared through their dumped text, so a failed QCOMPARE prints both of them.
QString js(const Record& record)
{
    return QString::fromStdString(record.dump());
}

// Each call parses a fresh array. A test may edit its own copy while k() goes on deriving keys
// from the unedited cards.
Record threeCards()
{
    return Record::parse(R"([
        {"question": "One?", "answer": "1"},
        {"question": "Two?", "answer": "2"},
        {"question": "Three?", "answer": "3"}
    ])");
}

// The progress key of card n of threeCards() in "Deck".
std::string k(int n)
{
    // The key is made of the card's text, not its place: k(1) is ["Deck","Two?","2"].
    return rec::fromQString(schedule::cardKey(QStringLiteral("Deck"), threeCards()[static_cast<std::size_t>(n)]));
}

// The index goes into both question and answer, so no two cards are alike. Equal cards would get
// the same key and share one progress record, which would spoil the counts in
// dailyLimitOfNewCards().
Record deckOf(int count)
{
    Record cards = Record::array();
    for (int i = 0; i < count; ++i)
        cards.push_back(Record{{"question", "Word " + std::to_string(i)}, {"answer", std::to_string(i)}});
    return cards;
}

// Due cards of the deck now, as the widget recounts them for its label.
int dueNow(const Record& cards, const Record& progress, qint64 today)
{
    // Counted from the progress records, not from the session, so the figure falls with each
    // rating while session.size() stays the same.
    return static_cast<int>(schedule::dueCards(QStringLiteral("Deck"), cards, progress, today).size());
}
} // namespace

// Qt Test runs the private slots as tests. A slot with the suffix _data fills the table for the
// test of the same name, which then runs once per row, so the two names must be kept in step.
class TestStudySession : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void nextInterval_data();
    void nextInterval();
    void progressRecords_data();
    void progressRecords();
    void unusableProgressCountsAsNeverRated_data();
    void unusableProgressCountsAsNeverRated();
    void sessionRatesEveryCardOnce();
    void ratedCardsAreNotDueAgainTheSameDay();
    void goodTwiceOnConsecutiveDueDays();
    void overdueCardIsDueAndKeepsDoubling();
    void navigationStaysInsideTheSession();
    void cardIdentityKeepsOddDeckNames();
    void progressFollowsTheCard();
    void oldPositionalProgress_data();
    void oldPositionalProgress();
    void dailyLimitOfNewCards();
    void cardTextIsShownAsWritten();
};

// The rule behind the rows: Again gives 1 day, Good doubles the interval and Easy quadruples it. A
// card never rated, or one with interval 0, is reckoned from 1, hence 1, 2 and 4 for a new card.
void TestStudySession::nextInterval_data()
{
    QTest::addColumn<qint64>("interval"); // -1: never rated
    QTest::addColumn<Rating>("rating");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("never rated, Again") << qint64(-1) << Rating::Again << qint64(1);
    QTest::newRow("never rated, Good") << qint64(-1) << Rating::Good << qint64(2);
    QTest::newRow("never rated, Easy") << qint64(-1) << Rating::Easy << qint64(4);
    QTest::newRow("interval 0 counts as 1") << qint64(0) << Rating::Good << qint64(2);
    QTest::newRow("Good doubles") << qint64(8) << Rating::Good << qint64(16);
    QTest::newRow("Easy quadruples") << qint64(16) << Rating::Easy << qint64(64);
    QTest::newRow("Again resets") << qint64(64) << Rating::Again << qint64(1);
    // Starting at the cap, Easy would give four times kMaxInterval; the result has to stay at the
    // cap.
    QTest::newRow("capped at a century") << schedule::kMaxInterval << Rating::Easy << schedule::kMaxInterval;
}

void TestStudySession::nextInterval()
{
    QFETCH(qint64, interval);
    QFETCH(Rating, rating);
    QFETCH(qint64, expected);
    std::optional<CardProgress> progress;
    // A negative interval in the row leaves the optional empty, which is how a card without
    // progress is passed. The day and the 3 repetitions are the same for every other row, so only
    // interval and rating tell the rows apart.
    if (interval >= 0)
        progress = CardProgress{interval, kToday, 3};
    QCOMPARE(schedule::nextInterval(progress, rating), expected);
}

// Records that can be used although they are not tidy. interval and due_date must be numbers;
// repetitions may be missing or of another type and then reads as 0.
void TestStudySession::progressRecords_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<qint64>("interval");
    QTest::addColumn<qint64>("due");
    QTest::addColumn<int>("repetitions");
    QTest::newRow("as written") << R"({"interval": 4, "due_date": 2460504, "repetitions": 2})" << qint64(4)
                                << qint64(2460504) << 2;
    // Cut, not rounded: 2.7 becomes 2 and 2460504.9 becomes 2460504, so a card does not slip to
    // the next day.
    QTest::newRow("fractions cut off") << R"({"interval": 2.7, "due_date": 2460504.9, "repetitions": 1.5})" << qint64(2)
                                       << qint64(2460504) << 1;
    QTest::newRow("no repetitions") << R"({"interval": 2, "due_date": 2460502})" << qint64(2) << qint64(2460502) << 0;
    QTest::newRow("text repetitions") << R"({"interval": 2, "due_date": 2460502, "repetitions": "x"})" << qint64(2)
                                      << qint64(2460502) << 0;
    // 1e300 does not fit a qint64, and C++ leaves such a conversion undefined, so the cap has to
    // be applied while the value is still a floating-point number.
    QTest::newRow("huge interval held at the cap") << R"({"interval": 1e300, "due_date": 2460502, "repetitions": 1})"
                                                   << schedule::kMaxInterval << qint64(2460502) << 1;
}

void TestStudySession::progressRecords()
{
    QFETCH(QString, json);
    QFETCH(qint64, interval);
    QFETCH(qint64, due);
    QFETCH(int, repetitions);
    const auto progress = schedule::parseProgress(Record::parse(json.toStdString()));
    // A failed QVERIFY leaves the test function, so the optional is read below only when it holds
    // a value.
    QVERIFY(progress);
    QCOMPARE(progress->interval, interval);
    QCOMPARE(progress->due_date, due);
    QCOMPARE(progress->repetitions, repetitions);
}

// Each row lacks a numeric interval or a numeric due_date, or is no object at all. A number
// written as text, "4", does not count as a number here.
void TestStudySession::unusableProgressCountsAsNeverRated_data()
{
    QTest::addColumn<QString>("json");
    QTest::newRow("no due_date") << R"({"interval": 4, "repetitions": 2})";
    QTest::newRow("text due_date") << R"({"interval": 4, "due_date": "tomorrow"})";
    QTest::newRow("text interval") << R"({"interval": "4", "due_date": 2460600})";
    QTest::newRow("null interval") << R"({"interval": null, "due_date": 2460600})";
    QTest::newRow("no interval") << R"({"due_date": 2460600})";
    QTest::newRow("not an object") << R"([4, 2460600, 2])";
}

void TestStudySession::unusableProgressCountsAsNeverRated()
{
    QFETCH(QString, json);
    Record progress = Record::object();
    // The bad record is stored under the first card's real key, so the session does find it and
    // has to turn it down.
    progress[k(0)] = Record::parse(json.toStdString());
    QVERIFY(!schedule::parseProgress(progress[k(0)]));

    // Due today, and a Good rating starts it at 2 days and its first repetition.
    StudySession session;
    // Where a row has a due date it lies 100 days ahead. If it were honoured, the first card would
    // not be due and the size would be 2 instead of 3.
    session.start(QStringLiteral("Deck"), threeCards(), progress, kToday);
    QCOMPARE(session.size(), 3);
    QVERIFY(session.rate(Rating::Good, progress, kToday));
    // The old values must leave no trace. Doubling the stored interval of 4 would give 8, and
    // counting on from 2 repetitions would give 3.
    QCOMPARE(js(progress[k(0)]), js(Record::parse(R"({"interval": 2, "due_date": 2460502, "repetitions": 1})")));
}

void TestStudySession::sessionRatesEveryCardOnce()
{
    const Record cards = threeCards();
    Record progress = Record::object();
    StudySession session;
    session.start(QStringLiteral("Deck"), cards, progress, kToday);
    // The text reads place in the session / session size, then due cards / deck size. The two
    // numbers passed in feed only the second half.
    QCOMPARE(session.progressText(dueNow(cards, progress, kToday), 3), QStringLiteral("1/3 • 3/3 due"));
    QCOMPARE(StudySession::questionHtml(session.current()->card), QStringLiteral("<b>Q:</b> One?"));

    QVERIFY(session.rate(Rating::Good, progress, kToday));
    QCOMPARE(session.progressText(dueNow(cards, progress, kToday), 3), QStringLiteral("2/3 • 2/3 due"));
    QVERIFY(session.rate(Rating::Easy, progress, kToday));
    // Again sets an interval of 1 day, so this card comes back tomorrow and not later in the same
    // session.
    QVERIFY(session.rate(Rating::Again, progress, kToday));
    QVERIFY(session.isCompleted());
    // Past the last card there is no current one, so callers must test current() before using it.
    // A further rate() returns false, and the comparison at the end shows that it wrote nothing.
    QVERIFY(!session.current());
    QVERIFY(!session.rate(Rating::Good, progress, kToday));
    // The position is now 3, one past the last card, yet the text stops at 3/3 and does not count
    // on to 4/3.
    QCOMPARE(session.progressText(dueNow(cards, progress, kToday), 3), QStringLiteral("3/3 • 0/3 due"));

    // Each due date is the day of the rating plus the new interval: Good 2460500 + 2, Easy 2460500
    // + 4, Again 2460500 + 1. Again counts as a repetition too.
    QCOMPARE(js(progress), js(Record::parse(R"({
        "[\"Deck\",\"One?\",\"1\"]": {"interval": 2, "due_date": 2460502, "repetitions": 1},
        "[\"Deck\",\"Two?\",\"2\"]": {"interval": 4, "due_date": 2460504, "repetitions": 1},
        "[\"Deck\",\"Three?\",\"3\"]": {"interval": 1, "due_date": 2460501, "repetitions": 1}
    })")));
}

void TestStudySession::ratedCardsAreNotDueAgainTheSameDay()
{
    const Record cards = threeCards();
    Record progress = Record::object();
    StudySession session;
    session.start(QStringLiteral("Deck"), cards, progress, kToday);
    // Ends because rate() returns false once the session is completed: three ratings succeed and
    // the fourth call stops the loop.
    while (session.rate(Rating::Good, progress, kToday)) {
    }
    session.start(QStringLiteral("Deck"), cards, progress, kToday);
    // A session that had nothing to show is empty but not completed, so the two states can be told
    // apart. Its text drops the place and keeps only the due count.
    QVERIFY(session.isEmpty());
    QVERIFY(!session.isCompleted());
    QCOMPARE(session.progressText(dueNow(cards, progress, kToday), 3), QStringLiteral("0/3 due"));

    // Two days on, all three are back.
    session.start(QStringLiteral("Deck"), cards, progress, kToday + 2);
    // Good set the due date to 2460502, and a card is due on that very day, not only after it.
    QCOMPARE(session.size(), 3);
    // A card appended to the deck has no record and is due at once.
    Record more = cards;
    more.push_back(Record::parse(R"({"question": "Four?", "answer": "4"})"));
    session.start(QStringLiteral("Deck"), more, progress, kToday);
    QCOMPARE(session.size(), 1);
    // position is the index in the whole deck, 3 for the fourth card, while the text counts within
    // the session and so reads 1/1.
    QCOMPARE(session.current()->position, 3);
    QCOMPARE(session.progressText(dueNow(more, progress, kToday), 4), QStringLiteral("1/1 • 1/4 due"));
}

void TestStudySession::goodTwiceOnConsecutiveDueDays()
{
    const Record cards = Record::parse(R"([{"question": "q", "answer": "a"}])");
    Record progress = Record::object();
    StudySession session;
    session.start(QStringLiteral("Deck"), cards, progress, kToday);
    session.rate(Rating::Good, progress, kToday);
    // The due date is 2460502, so on 2460501 there is nothing to study yet.
    session.start(QStringLiteral("Deck"), cards, progress, kToday + 1);
    QVERIFY(session.isEmpty());
    session.start(QStringLiteral("Deck"), cards, progress, kToday + 2);
    QCOMPARE(session.size(), 1);
    session.rate(Rating::Good, progress, kToday + 2);
    // k() knows only the cards of threeCards(), so the key of this card is built here.
    const std::string key = rec::fromQString(schedule::cardKey(QStringLiteral("Deck"), cards[0]));
    // The second Good doubles 2 to 4 and counts from the day it was given: 2460502 + 4 = 2460506.
    QCOMPARE(js(progress[key]), js(Record::parse(R"({"interval": 4, "due_date": 2460506, "repetitions": 2})")));
}

void TestStudySession::overdueCardIsDueAndKeepsDoubling()
{
    const Record cards = threeCards();
    Record progress = Record::object();
    // The three due dates lie 20 days back, one day ahead and on today itself. The first and the
    // last are due, which gives the session the deck positions 0 and 2.
    progress[k(0)] = Record::parse(R"({"interval": 8, "due_date": 2460480, "repetitions": 4})");
    progress[k(1)] = Record::parse(R"({"interval": 2, "due_date": 2460501, "repetitions": 1})");
    progress[k(2)] = Record::parse(R"({"interval": 2, "due_date": 2460500, "repetitions": 1})");
    StudySession session;
    session.start(QStringLiteral("Deck"), cards, progress, kToday);
    QCOMPARE(session.size(), 2);
    QCOMPARE(session.current()->position, 0);
    QCOMPARE(session.cards().at(1).position, 2);
    session.rate(Rating::Good, progress, kToday);
    // The new date counts from today, not from the missed one: 2460500 + 16 = 2460516, where
    // 2460480 + 16 would already be past. The interval doubles from the stored 8, and the days of
    // delay add nothing.
    QCOMPARE(js(progress[k(0)]), js(Record::parse(R"({"interval": 16, "due_date": 2460516, "repetitions": 5})")));
}

void TestStudySession::navigationStaysInsideTheSession()
{
    Record progress = Record::object();
    StudySession session;
    session.start(QStringLiteral("Deck"), threeCards(), progress, kToday);
    QVERIFY(!session.canGoBack());
    QVERIFY(session.canGoForward());
    QVERIFY(!session.previous());
    // next() passes over a card without rating it. From position 0 two steps reach the last card
    // at 2, and a refused step returns false and leaves the position alone.
    QVERIFY(session.next());
    QVERIFY(session.next());
    QVERIFY(!session.canGoForward());
    QVERIFY(!session.next());
    QCOMPARE(session.position(), 2);
    // Rating the last card completes the session even though the first two were passed over
    // unrated; they stay due, hence the 2 handed to progressText() below.
    QVERIFY(session.rate(Rating::Good, progress, kToday));
    // Completed: the earlier questions can still be looked at.
    QCOMPARE(session.position(), 3);
    QCOMPARE(session.progressText(2, 3), QStringLiteral("3/3 • 2/3 due"));
    QVERIFY(session.canGoBack());
    QVERIFY(session.previous());
    QCOMPARE(session.current()->position, 2);
    QVERIFY(!progress.contains(k(0))); // moving never rates

    // After clear() neither direction is open, and the text falls back to the form of an empty
    // session.
    session.clear();
    QVERIFY(!session.canGoBack());
    QVERIFY(!session.canGoForward());
    QCOMPARE(session.progressText(0, 0), QStringLiteral("0/0 due"));
}

void TestStudySession::cardIdentityKeepsOddDeckNames()
{
    // cardId() joins deck name and position with an underscore. The name must come through
    // literally: a %2 in it must not be taken for a QString::arg() placeholder, and an underscore
    // followed by digits is allowed.
    QCOMPARE(schedule::cardId(QStringLiteral("Deck"), 12), QStringLiteral("Deck_12"));
    QCOMPARE(schedule::cardId(QStringLiteral("100%2 sure"), 0), QStringLiteral("100%2 sure_0"));
    QCOMPARE(schedule::cardId(QStringLiteral("Verbs_1"), 0), QStringLiteral("Verbs_1_0"));
    // cardKey() is a compact JSON array of deck, question and answer. JSON escaping keeps the
    // parts apart whatever quotes or line breaks they hold, and further fields such as hint do not
    // enter the key.
    QCOMPARE(
        schedule::cardKey(QStringLiteral("Spanish Basics"), Record::parse(R"({"question":"Hello","answer":"Hola"})")),
        QStringLiteral(R"(["Spanish Basics","Hello","Hola"])"));
    QCOMPARE(schedule::cardKey(QStringLiteral("100%2 \"sure\""),
                               Record::parse(R"({"question":"¿Qué?","answer":"a\nb","hint":"x"})")),
             QStringLiteral(R"(["100%2 \"sure\"","¿Qué?","a\nb"])"));
}

void TestStudySession::progressFollowsTheCard()
{
    Record cards = threeCards();
    Record progress = Record::object();
    StudySession session;
    session.start(QStringLiteral("Deck"), cards, progress, kToday);
    session.next();
    QVERIFY(session.rate(Rating::Easy, progress, kToday)); // "Two?"
    // A card put before it and one taken out ahead of it do not move its progress to another card.
    cards.erase(0);
    // The deck ends up as Minus?, Zero?, Two?, Three?. The rated card has moved from index 1 to 2,
    // so a record tied to the position would now hide Zero? instead of Two?.
    cards.insert(cards.begin(), Record::parse(R"({"question": "Zero?", "answer": "0"})"));
    cards.insert(cards.begin(), Record::parse(R"({"question": "Minus?", "answer": "-1"})"));
    session.start(QStringLiteral("Deck"), cards, progress, kToday);
    QStringList due;
    for (const schedule::DueCard& card : session.cards())
        due << rec::stringOr(card.card, "question", QString());
    QCOMPARE(due, QStringList({QStringLiteral("Minus?"), QStringLiteral("Zero?"), QStringLiteral("Three?")}));
    QCOMPARE(session.cards().last().position, 3);
}

// Each row gives the stored decks, progress whose keys may still be deck name plus position, and
// the progress expected after moving the records to card keys. The record values themselves pass
// through unchanged.
void TestStudySession::oldPositionalProgress_data()
{
    QTest::addColumn<QByteArray>("decks");
    QTest::addColumn<QByteArray>("progress");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray record = R"({"interval": 4, "due_date": 2460504, "repetitions": 2})";
    QTest::newRow("position mapped to the card")
        << QByteArray(R"({"Deck": [{"question": "a", "answer": "1"}, {"question": "b", "answer": "2"}]})")
        << QByteArray(R"({"Deck_1": )" + record + "}") << QByteArray(R"({"[\"Deck\",\"b\",\"2\"]": )" + record + "}");
    // The middle entry has no question, so Deck_1 stays as it is, yet it still takes up a position
    // and Deck_2 means the third entry. The number 7 becomes the text "7", and a missing answer
    // becomes an empty one.
    QTest::newRow("positions count the stored entries, skipped ones too")
        << QByteArray(R"({"Deck": [{"question": "a", "answer": 7}, {"answer": "no question"}, {"question": 3}]})")
        << QByteArray(R"({"Deck_0": )" + record + R"(, "Deck_1": )" + record + R"(, "Deck_2": )" + record + "}")
        << QByteArray(R"({"[\"Deck\",\"a\",\"7\"]": )" + record + R"(, "Deck_1": )" + record +
                      R"(, "[\"Deck\",\"3\",\"\"]": )" + record + "}");
    // A key that cannot be tied to a stored card is left alone, so no progress is lost.
    QTest::newRow("unknown deck, position past the end and other keys kept")
        << QByteArray(R"({"Deck": [{"question": "a", "answer": "1"}]})")
        << QByteArray(R"({"Gone_0": 1, "Deck_5": 2, "Deck_x": 3, "Deck_": 4, "note": 5})")
        << QByteArray(R"({"Gone_0": 1, "Deck_5": 2, "Deck_x": 3, "Deck_": 4, "note": 5})");
    // A_1_0 begins with both deck names followed by an underscore. It must be read as card 0 of
    // A_1, not as something in deck A.
    QTest::newRow("longest deck name wins")
        << QByteArray(R"({"A": [{"question": "a0", "answer": "x"}], "A_1": [{"question": "b0", "answer": "y"}]})")
        << QByteArray(R"({"A_1_0": 1, "A_0": 2})")
        << QByteArray(R"({"[\"A_1\",\"b0\",\"y\"]": 1, "[\"A\",\"a0\",\"x\"]": 2})");
    // When both forms exist, the record under the card key (2) wins and the positional one (1) is
    // dropped.
    QTest::newRow("a record under the card's own key is kept")
        << QByteArray(R"({"Deck": [{"question": "a", "answer": "1"}]})")
        << QByteArray(R"({"Deck_0": 1, "[\"Deck\",\"a\",\"1\"]": 2})")
        << QByteArray(R"({"[\"Deck\",\"a\",\"1\"]": 2})");
    // A leading bracket alone does not make a key a card key: [x]_0 is card 0 of the deck [x] and
    // still has to be moved.
    QTest::newRow("deck whose name looks like a key")
        << QByteArray(R"({"[x]": [{"question": "q", "answer": "a"}]})") << QByteArray(R"({"[x]_0": 1})")
        << QByteArray(R"({"[\"[x]\",\"q\",\"a\"]": 1})");
}

void TestStudySession::oldPositionalProgress()
{
    QFETCH(QByteArray, decks);
    QFETCH(QByteArray, progress);
    QFETCH(QByteArray, expected);
    const Record migrated =
        schedule::migrateProgress(Record::parse(progress.toStdString()), Record::parse(decks.toStdString()));
    QCOMPARE(js(migrated), js(Record::parse(expected.toStdString())));
    // Once is enough: a second pass changes nothing.
    QCOMPARE(js(schedule::migrateProgress(migrated, Record::parse(decks.toStdString()))), js(migrated));
}

void TestStudySession::dailyLimitOfNewCards()
{
    const Record cards = deckOf(5000);
    Record progress = Record::object();
    StudySession session;
    session.start(QStringLiteral("Big"), cards, progress, kToday, schedule::kDefaultNewCardsPerDay);
    // Takes the progress by reference, so each call sees the ratings given so far. Its limit is
    // the literal 20, which agrees with the session only while kDefaultNewCardsPerDay is 20.
    const auto dueToday = [&](qint64 day) {
        return static_cast<int>(schedule::dueCards(QStringLiteral("Big"), cards, progress, day, 20).size());
    };
    QCOMPARE(session.size(), 20);
    QCOMPARE(session.progressText(dueToday(kToday), 5000), QStringLiteral("1/20 • 20/5000 due"));
    // The first card gets Again and is due tomorrow; the next four get Good and are due in two
    // days.
    for (int i = 0; i < 5; ++i)
        QVERIFY(session.rate(i == 0 ? Rating::Again : Rating::Good, progress, kToday));
    QCOMPARE(dueToday(kToday), 15);
    // Restarting the same day does not bring more new cards.
    session.start(QStringLiteral("Big"), cards, progress, kToday, 20);
    // Cards first rated today use up the allowance: 20 - 5 = 15, beginning at position 5, the
    // first card without a record.
    QCOMPARE(session.size(), 15);
    QCOMPARE(session.current()->position, 5);
    // Tomorrow: the card rated Again and twenty new ones.
    session.start(QStringLiteral("Big"), cards, progress, kToday + 1, 20);
    // Cards that come back do not count against the limit: 1 repeated card + 20 new ones = 21. The
    // four rated Good are not due until the day after.
    QCOMPARE(session.size(), 21);
    QCOMPARE(session.current()->position, 0);
    QCOMPARE(session.cards().at(1).position, 5);
    // No limit, or none at all.
    QCOMPARE(schedule::dueCards(QStringLiteral("Big"), cards, progress, kToday, -1).size(), 4995);
    // A limit of -1 lifts the restriction, leaving 5000 - 5 rated cards = 4995. A limit of 0
    // admits no new card, so only the one rated Again remains tomorrow.
    QCOMPARE(schedule::dueCards(QStringLiteral("Big"), cards, progress, kToday + 1, 0).size(), 1);
}

void TestStudySession::cardTextIsShownAsWritten()
{
    const Record card = Record::parse(R"({"question": "Is 2 < 3 & <b>?", "answer": "yes\nsurely"})");
    // The card's own <b> has to appear as text, while the <b> around "Q:" is real markup, so only
    // the card's text is escaped.
    QCOMPARE(StudySession::questionHtml(card), QStringLiteral("<b>Q:</b> Is 2 &lt; 3 &amp; &lt;b&gt;?"));
    // Line breaks in the text turn into <br>. That must happen after escaping, or the new tags
    // would be escaped as well.
    QCOMPARE(StudySession::answerHtml(card),
             QStringLiteral("<b>Q:</b> Is 2 &lt; 3 &amp; &lt;b&gt;?<br><br><b>A:</b> yes<br>surely"));
}

// Runs without a GUI application, so the session and the scheduling have to work without widgets.
QTEST_GUILESS_MAIN(TestStudySession)
#include "tst_study_session.moc"
