#include "widgets/flashcards/study_session.h"

#include <QTest>

using schedule::CardProgress;
using schedule::Rating;

Q_DECLARE_METATYPE(Rating)

namespace {
constexpr qint64 kToday = 2460500; // a Julian day in July 2024

QString js(const Record& record)
{
    return QString::fromStdString(record.dump());
}

Record threeCards()
{
    return Record::parse(R"([
        {"question": "One?", "answer": "1"},
        {"question": "Two?", "answer": "2"},
        {"question": "Three?", "answer": "3"}
    ])");
}

// Due cards of the deck now, as the widget recounts them for its label.
int dueNow(const Record& cards, const Record& progress, qint64 today)
{
    return static_cast<int>(schedule::dueCards(QStringLiteral("Deck"), cards, progress, today).size());
}
} // namespace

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
    void cardTextIsShownAsWritten();
};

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
    QTest::newRow("capped at a century") << schedule::kMaxInterval << Rating::Easy << schedule::kMaxInterval;
}

void TestStudySession::nextInterval()
{
    QFETCH(qint64, interval);
    QFETCH(Rating, rating);
    QFETCH(qint64, expected);
    std::optional<CardProgress> progress;
    if (interval >= 0)
        progress = CardProgress{interval, kToday, 3};
    QCOMPARE(schedule::nextInterval(progress, rating), expected);
}

void TestStudySession::progressRecords_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<qint64>("interval");
    QTest::addColumn<qint64>("due");
    QTest::addColumn<int>("repetitions");
    QTest::newRow("as written") << R"({"interval": 4, "due_date": 2460504, "repetitions": 2})" << qint64(4)
                                << qint64(2460504) << 2;
    QTest::newRow("fractions cut off") << R"({"interval": 2.7, "due_date": 2460504.9, "repetitions": 1.5})" << qint64(2)
                                       << qint64(2460504) << 1;
    QTest::newRow("no repetitions") << R"({"interval": 2, "due_date": 2460502})" << qint64(2) << qint64(2460502) << 0;
    QTest::newRow("text repetitions") << R"({"interval": 2, "due_date": 2460502, "repetitions": "x"})" << qint64(2)
                                      << qint64(2460502) << 0;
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
    QVERIFY(progress);
    QCOMPARE(progress->interval, interval);
    QCOMPARE(progress->due_date, due);
    QCOMPARE(progress->repetitions, repetitions);
}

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
    progress["Deck_0"] = Record::parse(json.toStdString());
    QVERIFY(!schedule::parseProgress(progress["Deck_0"]));

    // Due today, and a Good rating starts it at 2 days and its first repetition.
    StudySession session;
    session.start(QStringLiteral("Deck"), threeCards(), progress, kToday);
    QCOMPARE(session.size(), 3);
    QVERIFY(session.rate(Rating::Good, progress, kToday));
    QCOMPARE(js(progress["Deck_0"]), js(Record::parse(R"({"interval": 2, "due_date": 2460502, "repetitions": 1})")));
}

void TestStudySession::sessionRatesEveryCardOnce()
{
    const Record cards = threeCards();
    Record progress = Record::object();
    StudySession session;
    session.start(QStringLiteral("Deck"), cards, progress, kToday);
    QCOMPARE(session.progressText(dueNow(cards, progress, kToday), 3), QStringLiteral("1/3 • 3/3 due"));
    QCOMPARE(StudySession::questionHtml(session.current()->card), QStringLiteral("<b>Q:</b> One?"));

    QVERIFY(session.rate(Rating::Good, progress, kToday));
    QCOMPARE(session.progressText(dueNow(cards, progress, kToday), 3), QStringLiteral("2/3 • 2/3 due"));
    QVERIFY(session.rate(Rating::Easy, progress, kToday));
    QVERIFY(session.rate(Rating::Again, progress, kToday));
    QVERIFY(session.isCompleted());
    QVERIFY(!session.current());
    QVERIFY(!session.rate(Rating::Good, progress, kToday));
    QCOMPARE(session.progressText(dueNow(cards, progress, kToday), 3), QStringLiteral("3/3 • 0/3 due"));

    QCOMPARE(js(progress), js(Record::parse(R"({
        "Deck_0": {"interval": 2, "due_date": 2460502, "repetitions": 1},
        "Deck_1": {"interval": 4, "due_date": 2460504, "repetitions": 1},
        "Deck_2": {"interval": 1, "due_date": 2460501, "repetitions": 1}
    })")));
}

void TestStudySession::ratedCardsAreNotDueAgainTheSameDay()
{
    const Record cards = threeCards();
    Record progress = Record::object();
    StudySession session;
    session.start(QStringLiteral("Deck"), cards, progress, kToday);
    while (session.rate(Rating::Good, progress, kToday)) {
    }
    session.start(QStringLiteral("Deck"), cards, progress, kToday);
    QVERIFY(session.isEmpty());
    QVERIFY(!session.isCompleted());
    QCOMPARE(session.progressText(dueNow(cards, progress, kToday), 3), QStringLiteral("0/3 due"));

    // Two days on, all three are back.
    session.start(QStringLiteral("Deck"), cards, progress, kToday + 2);
    QCOMPARE(session.size(), 3);
    // A card appended to the deck has no record and is due at once.
    Record more = cards;
    more.push_back(Record::parse(R"({"question": "Four?", "answer": "4"})"));
    session.start(QStringLiteral("Deck"), more, progress, kToday);
    QCOMPARE(session.size(), 1);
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
    session.start(QStringLiteral("Deck"), cards, progress, kToday + 1);
    QVERIFY(session.isEmpty());
    session.start(QStringLiteral("Deck"), cards, progress, kToday + 2);
    QCOMPARE(session.size(), 1);
    session.rate(Rating::Good, progress, kToday + 2);
    QCOMPARE(js(progress["Deck_0"]), js(Record::parse(R"({"interval": 4, "due_date": 2460506, "repetitions": 2})")));
}

void TestStudySession::overdueCardIsDueAndKeepsDoubling()
{
    const Record cards = threeCards();
    Record progress = Record::parse(R"({
        "Deck_0": {"interval": 8, "due_date": 2460480, "repetitions": 4},
        "Deck_1": {"interval": 2, "due_date": 2460501, "repetitions": 1},
        "Deck_2": {"interval": 2, "due_date": 2460500, "repetitions": 1}
    })");
    StudySession session;
    session.start(QStringLiteral("Deck"), cards, progress, kToday);
    QCOMPARE(session.size(), 2);
    QCOMPARE(session.current()->position, 0);
    QCOMPARE(session.cards().at(1).position, 2);
    session.rate(Rating::Good, progress, kToday);
    QCOMPARE(js(progress["Deck_0"]), js(Record::parse(R"({"interval": 16, "due_date": 2460516, "repetitions": 5})")));
}

void TestStudySession::navigationStaysInsideTheSession()
{
    Record progress = Record::object();
    StudySession session;
    session.start(QStringLiteral("Deck"), threeCards(), progress, kToday);
    QVERIFY(!session.canGoBack());
    QVERIFY(session.canGoForward());
    QVERIFY(!session.previous());
    QVERIFY(session.next());
    QVERIFY(session.next());
    QVERIFY(!session.canGoForward());
    QVERIFY(!session.next());
    QCOMPARE(session.position(), 2);
    QVERIFY(session.rate(Rating::Good, progress, kToday));
    // Completed: the earlier questions can still be looked at.
    QCOMPARE(session.position(), 3);
    QCOMPARE(session.progressText(2, 3), QStringLiteral("3/3 • 2/3 due"));
    QVERIFY(session.canGoBack());
    QVERIFY(session.previous());
    QCOMPARE(session.current()->position, 2);
    QVERIFY(!progress.contains("Deck_0")); // moving never rates

    session.clear();
    QVERIFY(!session.canGoBack());
    QVERIFY(!session.canGoForward());
    QCOMPARE(session.progressText(0, 0), QStringLiteral("0/0 due"));
}

void TestStudySession::cardIdentityKeepsOddDeckNames()
{
    QCOMPARE(schedule::cardId(QStringLiteral("Deck"), 12), QStringLiteral("Deck_12"));
    QCOMPARE(schedule::cardId(QStringLiteral("100%2 sure"), 0), QStringLiteral("100%2 sure_0"));
    QCOMPARE(schedule::cardId(QStringLiteral("Verbs_1"), 0), QStringLiteral("Verbs_1_0"));
}

void TestStudySession::cardTextIsShownAsWritten()
{
    const Record card = Record::parse(R"({"question": "Is 2 < 3 & <b>?", "answer": "yes\nsurely"})");
    QCOMPARE(StudySession::questionHtml(card), QStringLiteral("<b>Q:</b> Is 2 &lt; 3 &amp; &lt;b&gt;?"));
    QCOMPARE(StudySession::answerHtml(card),
             QStringLiteral("<b>Q:</b> Is 2 &lt; 3 &amp; &lt;b&gt;?<br><br><b>A:</b> yes<br>surely"));
}

QTEST_GUILESS_MAIN(TestStudySession)
#include "tst_study_session.moc"
