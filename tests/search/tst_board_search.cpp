#include "search/board_search.h"

#include <QTest>

using boardsearch::Mark;

namespace {
const QString kShoppingText = QStringLiteral("Milk and bread\nCall the plumber at 10\nCafé con leche");

// A small board: what each widget answers, in board order.
QVector<BoardSearch::Entry> sampleBoard()
{
    static const int keys[7] = {};
    auto entry = [](int i, SearchTexts texts) { return BoardSearch::Entry{&keys[i], std::move(texts)}; };
    return {
        entry(0, {SearchText::title(QStringLiteral("📝 Shopping")), {QStringLiteral("text"), kShoppingText}}),
        entry(1, {SearchText::title(QStringLiteral("✅ To do")),
                  {QStringLiteral("task"), QStringLiteral("Buy CAFE beans")},
                  {QStringLiteral("task"), QStringLiteral("Call mum")}}),
        entry(2, {SearchText::title(QStringLiteral("📇 Contacts")),
                  {QStringLiteral("contact"), QStringLiteral("Ana García")},
                  {QStringLiteral("e-mail"), QStringLiteral("ana@example.com")},
                  {QStringLiteral("phone"), QStringLiteral("+34 600 111 222")},
                  {QStringLiteral("company"), QStringLiteral("Café Central")}}),
        entry(3, {SearchText::title(QStringLiteral("💡 Café ideas")),
                  {QStringLiteral("text"), QStringLiteral("\n  \nOpen a small place")}}),
        entry(4, {SearchText::title(QStringLiteral("📅 Calendar")),
                  {QStringLiteral("event"), QStringLiteral("2025-03-14 · Dentist")}}),
        // Text typed with a combining accent rather than a precomposed letter.
        entry(5, {SearchText::title(QStringLiteral("Decomposed")),
                  {QStringLiteral("text"), QStringLiteral("Cafe\u0301 au lait")}}),
        entry(6, {SearchText::title(QStringLiteral("⏰ Timer"))}),
    };
}

QStringList titlesOf(const QVector<SearchResult>& results)
{
    QStringList titles;
    for (const SearchResult& r : results)
        titles << r.title;
    return titles;
}

QStringList markedParts(const QString& text, const boardsearch::Marks& marks)
{
    QStringList parts;
    for (const Mark& m : marks)
        parts << text.mid(m.start, m.length);
    return parts;
}

const SearchResult* resultTitled(const QVector<SearchResult>& results, const QString& title)
{
    for (const SearchResult& r : results) {
        if (r.title == title)
            return &r;
    }
    return nullptr;
}
} // namespace

class TestBoardSearch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void foldsCaseAndAccents_data();
    void foldsCaseAndAccents();
    void foldedPositionsPointIntoTheOriginal_data();
    void foldedPositionsPointIntoTheOriginal();
    void splitsQueryIntoDistinctWords_data();
    void splitsQueryIntoDistinctWords();
    void findsWidgetsHoldingEveryWord_data();
    void findsWidgetsHoldingEveryWord();
    void findsNothing_data();
    void findsNothing();
    void showsTheMatchingLineMarked_data();
    void showsTheMatchingLineMarked();
    void rankingFirstThenDescribingGivesTheSameRows();
    void longLineIsCutAroundTheMatch();
    void blankQueryListsEveryWidgetWithItsFirstLine();
    void unchangedTextIsNotFoldedAgain();

private:
    void setQueryColumns();
};

void TestBoardSearch::foldsCaseAndAccents_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("folded");
    QTest::newRow("plain lower case unchanged") << "cafe"
                                                << "cafe";
    QTest::newRow("upper case folds") << "CAFE"
                                      << "cafe";
    QTest::newRow("precomposed accent dropped") << "Café"
                                                << "cafe";
    QTest::newRow("combining accent dropped") << "Cafe\u0301"
                                              << "cafe";
    QTest::newRow("spanish letters") << "Ñandú PINGÜINO"
                                     << "nandu pinguino";
    QTest::newRow("greek accent and final sigma") << "Λόγος"
                                                  << "λογοσ";
    QTest::newRow("capital I with dot") << "İstanbul"
                                        << "istanbul";
    QTest::newRow("kelvin sign is the letter k") << "\u212A"
                                                 << "k";
    QTest::newRow("emoji variation selector dropped") << "🗒️ Note"
                                                      << "🗒 note";
    QTest::newRow("flag kept") << "🇪🇸 Madrid"
                               << "🇪🇸 madrid";
    QTest::newRow("compatibility ligature kept (canonical forms only)") << "\uFB01"
                                                                        << "\uFB01";
    QTest::newRow("line breaks and digits kept") << "A1\nB2"
                                                 << "a1\nb2";
}

void TestBoardSearch::foldsCaseAndAccents()
{
    QFETCH(QString, raw);
    QFETCH(QString, folded);
    QCOMPARE(boardsearch::fold(raw), folded);
}

void TestBoardSearch::foldedPositionsPointIntoTheOriginal_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<int>("foldedIndex");
    QTest::addColumn<int>("rawStart");
    QTest::addColumn<int>("rawEnd");
    QTest::addColumn<bool>("identity");
    QTest::newRow("precomposed letters map one for one") << "Café s" << 3 << 3 << 4 << true;
    QTest::newRow("a letter takes its combining accent") << "Cafe\u0301s" << 3 << 3 << 5 << false;
    QTest::newRow("after a dropped accent") << "Cafe\u0301s" << 4 << 5 << 6 << false;
    QTest::newRow("emoji takes its variation selector") << "a🗒️b" << 2 << 1 << 4 << false;
    QTest::newRow("after an emoji") << "a🗒️b" << 3 << 4 << 5 << false;
    QTest::newRow("hangul syllable spreads over its letters") << "x한y" << 2 << 1 << 2 << false;
    QTest::newRow("after a hangul syllable") << "x한y" << 4 << 2 << 3 << false;
}

void TestBoardSearch::foldedPositionsPointIntoTheOriginal()
{
    QFETCH(QString, raw);
    QFETCH(int, foldedIndex);
    QFETCH(int, rawStart);
    QFETCH(int, rawEnd);
    QFETCH(bool, identity);
    const boardsearch::FoldedText folded = boardsearch::foldMapped(raw);
    QCOMPARE(folded.starts.isEmpty(), identity);
    QCOMPARE(folded.rawStart(foldedIndex), rawStart);
    QCOMPARE(folded.rawEnd(foldedIndex), rawEnd);
}

void TestBoardSearch::splitsQueryIntoDistinctWords_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("empty") << "" << QStringList();
    QTest::newRow("only spaces") << "  \t " << QStringList();
    QTest::newRow("one word folded") << "Café" << QStringList{"cafe"};
    QTest::newRow("spaces and tabs between words") << "  milk\tbread  " << QStringList{"milk", "bread"};
    QTest::newRow("same word twice in other forms") << "Café CAFE cafe bar" << QStringList{"cafe", "bar"};
}

void TestBoardSearch::splitsQueryIntoDistinctWords()
{
    QFETCH(QString, query);
    QFETCH(QStringList, words);
    QCOMPARE(boardsearch::queryWords(query), words);
}

void TestBoardSearch::findsWidgetsHoldingEveryWord_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QList<int>>("ranks");
    // "💡 Café ideas" comes first: its title holds the word.
    const QStringList cafe{"💡 Café ideas", "📝 Shopping", "✅ To do", "📇 Contacts", "Decomposed"};
    QTest::newRow("plain query finds accented text") << "cafe" << cafe << QList<int>{0, 2, 2, 2, 2};
    QTest::newRow("accented query finds the same") << "café" << cafe << QList<int>{0, 2, 2, 2, 2};
    QTest::newRow("upper case query") << "DENTIST" << QStringList{"📅 Calendar"} << QList<int>{2};
    QTest::newRow("words from different fields") << "ana central" << QStringList{"📇 Contacts"} << QList<int>{2};
    QTest::newRow("words in any order") << "plumber call" << QStringList{"📝 Shopping"} << QList<int>{2};
    QTest::newRow("part of a word") << "plum" << QStringList{"📝 Shopping"} << QList<int>{2};
    QTest::newRow("one word in the title, one in the text")
        << "ideas small" << QStringList{"💡 Café ideas"} << QList<int>{1};
    QTest::newRow("every word in the title, then some, then none")
        << "cafe a" << QStringList{"💡 Café ideas", "📇 Contacts", "📝 Shopping", "✅ To do", "Decomposed"}
        << QList<int>{0, 1, 2, 2, 2};
    QTest::newRow("phone digits as written") << "600 111" << QStringList{"📇 Contacts"} << QList<int>{2};
    QTest::newRow("emoji in a title") << "📅" << QStringList{"📅 Calendar"} << QList<int>{0};
}

void TestBoardSearch::findsWidgetsHoldingEveryWord()
{
    QFETCH(QString, query);
    QFETCH(QStringList, titles);
    QFETCH(QList<int>, ranks);
    BoardSearch search;
    search.setEntries(sampleBoard());
    const QVector<SearchResult> results = search.find(query);
    QCOMPARE(titlesOf(results), titles);
    QList<int> got;
    for (const SearchResult& r : results)
        got << r.rank;
    QCOMPARE(got, ranks);
}

void TestBoardSearch::findsNothing_data()
{
    QTest::addColumn<QString>("query");
    QTest::newRow("one of two words is nowhere in the widget") << "cafe dentist";
    QTest::newRow("a letter the text does not have") << "cafés";
    QTest::newRow("one word spanning two tasks") << "beanscall";
    QTest::newRow("one word spanning two lines") << "breadcall";
    QTest::newRow("phone digits without their spaces") << "600111222";
    QTest::newRow("a word spanning title and text") << "ideasopen";
}

void TestBoardSearch::findsNothing()
{
    QFETCH(QString, query);
    BoardSearch search;
    search.setEntries(sampleBoard());
    QCOMPARE(titlesOf(search.find(query)), QStringList());
}

void TestBoardSearch::showsTheMatchingLineMarked_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("titleMarked");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("lineMarked");
    // What matchStart and matchLength select in the field's whole text.
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("matchStart");

    QTest::newRow("the line holding the word") << "plumber"
                                               << "📝 Shopping" << QStringList() << "text"
                                               << "Call the plumber at 10" << QStringList{"plumber"} << "plumber" << 24;
    QTest::newRow("accented word marked as written") << "cafe"
                                                     << "📝 Shopping" << QStringList() << "text"
                                                     << "Café con leche" << QStringList{"Café"} << "Café" << 38;
    QTest::newRow("combining accent marked with its letter")
        << "CAFE"
        << "Decomposed" << QStringList() << "text"
        << "Cafe\u0301 au lait" << QStringList{"Cafe\u0301"} << "Cafe\u0301" << 0;
    QTest::newRow("the line with the most words wins")
        << "bread plumber call"
        << "📝 Shopping" << QStringList() << "text"
        << "Call the plumber at 10" << QStringList{"Call", "plumber"} << "Call" << 15;
    QTest::newRow("every occurrence in the title is marked")
        << "a"
        << "📅 Calendar" << QStringList{"a", "a"} << "event"
        << "2025-03-14 · Dentist" << QStringList() << QString() << -1;
    QTest::newRow("a title-only match shows the first line unmarked")
        << "ideas"
        << "💡 Café ideas" << QStringList{"ideas"} << "text"
        << "Open a small place" << QStringList() << QString() << -1;
    QTest::newRow("title and text both marked") << "cafe"
                                                << "💡 Café ideas" << QStringList{"Café"} << "text"
                                                << "Open a small place" << QStringList() << QString() << -1;
    QTest::newRow("a contact's e-mail") << "EXAMPLE"
                                        << "📇 Contacts" << QStringList() << "e-mail"
                                        << "ana@example.com" << QStringList{"example"} << "example" << 4;
    QTest::newRow("a later task") << "mum"
                                  << "✅ To do" << QStringList() << "task"
                                  << "Call mum" << QStringList{"mum"} << "mum" << 5;
}

void TestBoardSearch::showsTheMatchingLineMarked()
{
    QFETCH(QString, query);
    QFETCH(QString, title);
    QFETCH(QStringList, titleMarked);
    QFETCH(QString, label);
    QFETCH(QString, line);
    QFETCH(QStringList, lineMarked);
    QFETCH(QString, selected);
    QFETCH(int, matchStart);
    BoardSearch search;
    const QVector<BoardSearch::Entry> board = sampleBoard();
    search.setEntries(board);
    const QVector<SearchResult> results = search.find(query);
    const SearchResult* r = resultTitled(results, title);
    QVERIFY(r);
    QCOMPARE(markedParts(r->title, r->titleMarks), titleMarked);
    QCOMPARE(r->label, label);
    QCOMPARE(r->line, line);
    QCOMPARE(markedParts(r->line, r->lineMarks), lineMarked);
    QCOMPARE(r->matchStart, matchStart);
    if (matchStart >= 0) {
        const QString& text = board.at(r->entry).texts.at(r->field).text;
        QCOMPARE(text.mid(r->matchStart, r->matchLength), selected);
    }
}

void TestBoardSearch::rankingFirstThenDescribingGivesTheSameRows()
{
    BoardSearch search;
    search.setEntries(sampleBoard());
    for (const QString query : {"cafe", "cafe a", "call plumber", "", "ideas"}) {
        const QVector<SearchResult> full = search.find(query);
        QVector<SearchResult> ranked = search.find(query, BoardSearch::Detail::Ranking);
        QCOMPARE(ranked.size(), full.size());
        for (int i = 0; i < ranked.size(); ++i) {
            QCOMPARE(ranked.at(i).entry, full.at(i).entry);
            QCOMPARE(ranked.at(i).rank, full.at(i).rank);
            QVERIFY(!ranked.at(i).described);
            search.describe(ranked[i], boardsearch::queryWords(query));
            QCOMPARE(ranked.at(i).line, full.at(i).line);
            QCOMPARE(ranked.at(i).lineMarks, full.at(i).lineMarks);
            QCOMPARE(ranked.at(i).titleMarks, full.at(i).titleMarks);
            QCOMPARE(ranked.at(i).matchStart, full.at(i).matchStart);
        }
    }
}

void TestBoardSearch::longLineIsCutAroundTheMatch()
{
    // 150 characters of words, the match, then 100 more: the line starts at a word shortly before the match.
    const QString text =
        QStringLiteral("word ").repeated(30) + QStringLiteral("needle ") + QStringLiteral("tail ").repeated(20);
    static const int key = 0;
    BoardSearch search;
    search.setEntries({{&key, {SearchText::title(QStringLiteral("Long")), {QStringLiteral("text"), text}}}});
    const QVector<SearchResult> results = search.find(u"NEEDLE");
    QCOMPARE(results.size(), 1);
    const SearchResult& r = results.first();
    QCOMPARE(r.line, QStringLiteral("…") + text.mid(125, BoardSearch::kMaxLine) + QStringLiteral("…"));
    QCOMPARE(markedParts(r.line, r.lineMarks), QStringList{"needle"});
    QCOMPARE(r.matchStart, 150);

    // Near the end the window keeps its full width and loses only the front.
    const QVector<SearchResult> tail = search.find(u"needle tail");
    QCOMPARE(tail.size(), 1);
    QVERIFY(tail.first().line.startsWith(QStringLiteral("…word")));
    QVERIFY(tail.first().line.endsWith(QStringLiteral("…")));
}

void TestBoardSearch::blankQueryListsEveryWidgetWithItsFirstLine()
{
    BoardSearch search;
    search.setEntries(sampleBoard());
    const QVector<SearchResult> results = search.find(u"  ");
    QCOMPARE(titlesOf(results), (QStringList{"📝 Shopping", "✅ To do", "📇 Contacts", "💡 Café ideas", "📅 Calendar",
                                             "Decomposed", "⏰ Timer"}));
    QStringList lines;
    QStringList labels;
    for (const SearchResult& r : results) {
        lines << r.line;
        labels << r.label;
        QVERIFY(r.lineMarks.isEmpty());
        QVERIFY(r.titleMarks.isEmpty());
    }
    QCOMPARE(lines, (QStringList{"Milk and bread", "Buy CAFE beans", "Ana García", "Open a small place",
                                 "2025-03-14 · Dentist", "Cafe\u0301 au lait", QString()}));
    QCOMPARE(labels, (QStringList{"text", "task", "contact", "text", "event", "text", QString()}));
}

void TestBoardSearch::unchangedTextIsNotFoldedAgain()
{
    BoardSearch search;
    QVector<BoardSearch::Entry> board = sampleBoard();
    search.setEntries(board);
    QCOMPARE(search.lastFolded(), 17);
    search.setEntries(board);
    QCOMPARE(search.lastFolded(), 0);

    // One changed text is folded again, and the search sees the new text at once.
    board[0].texts[1].text = QStringLiteral("Pay the electrician");
    search.setEntries(board);
    QCOMPARE(search.lastFolded(), 1);
    QCOMPARE(titlesOf(search.find(u"plumber")), QStringList());
    QCOMPARE(titlesOf(search.find(u"electrician")), QStringList{"📝 Shopping"});

    // A widget that left the board is no longer found; one handed in twice is found once.
    board.removeFirst();
    board.append(board.first());
    search.setEntries(board);
    QCOMPARE(search.size(), 6);
    QCOMPARE(titlesOf(search.find(u"electrician")), QStringList());
    QCOMPARE(titlesOf(search.find(u"mum")), QStringList{"✅ To do"});
}

QTEST_APPLESS_MAIN(TestBoardSearch)
#include "tst_board_search.moc"
