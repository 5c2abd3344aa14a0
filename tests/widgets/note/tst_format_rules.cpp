#include "widgets/note/format_rules.h"

#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

class TestFormatRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void toolbarPosition_data();
    void toolbarPosition();
    void sizeEntry_data();
    void sizeEntry();
    void boldOnlyAtBoldWeight_data();
    void boldOnlyAtBoldWeight();
    void mergeReachesSelectionOrWord_data();
    void mergeReachesSelectionOrWord();
    void alignmentCoversWholeParagraphs();
};

void TestFormatRules::toolbarPosition_data()
{
    QTest::addColumn<QPoint>("click");
    QTest::addColumn<QSize>("note");
    QTest::addColumn<QPoint>("expected");
    const QSize wide(600, 400);
    QTest::newRow("30 px above the click") << QPoint(100, 200) << wide << QPoint(100, 170);
    QTest::newRow("near the right edge: right edge 10 px inside") << QPoint(590, 200) << wide << QPoint(290, 170);
    QTest::newRow("on the first line: top 10 px below the note's top") << QPoint(50, 12) << wide << QPoint(50, 10);
    QTest::newRow("left of the margin: 10 px from the left") << QPoint(2, 100) << wide << QPoint(10, 70);
    QTest::newRow("near the bottom: 10 px above the bottom") << QPoint(100, 399) << wide << QPoint(100, 362);
    QTest::newRow("narrow note: right limit wins, cut off on the left")
        << QPoint(50, 100) << QSize(220, 180) << QPoint(-90, 70);
    QTest::newRow("low note: bottom limit wins") << QPoint(50, 30) << QSize(600, 40) << QPoint(50, 2);
}

void TestFormatRules::toolbarPosition()
{
    QFETCH(QPoint, click);
    QFETCH(QSize, note);
    QFETCH(QPoint, expected);
    QCOMPARE(formatrules::toolbarPosition(click, note, QSize(300, 28)), expected);
}

void TestFormatRules::sizeEntry_data()
{
    QTest::addColumn<double>("points");
    QTest::addColumn<QString>("entry");
    QTest::newRow("an entry") << 14.0 << QStringLiteral("14");
    QTest::newRow("largest entry") << 24.0 << QStringLiteral("24");
    QTest::newRow("fraction written as its whole part") << 14.5 << QStringLiteral("14");
    QTest::newRow("13 from the note menu is no entry") << 13.0 << QString();
    QTest::newRow("no size") << 0.0 << QString();
    QTest::newRow("negative") << -12.0 << QString();
}

void TestFormatRules::sizeEntry()
{
    QFETCH(double, points);
    QFETCH(QString, entry);
    QCOMPARE(formatrules::sizeEntryFor(points), entry);
}

void TestFormatRules::boldOnlyAtBoldWeight_data()
{
    QTest::addColumn<int>("weight");
    QTest::addColumn<bool>("bold");
    QTest::newRow("bold") << 700 << true;
    QTest::newRow("semi-bold") << 600 << false;
    QTest::newRow("extra-bold") << 800 << false;
    QTest::newRow("black") << 900 << false;
    QTest::newRow("normal") << 400 << false;
    QTest::newRow("no weight set") << -1 << false;
}

void TestFormatRules::boldOnlyAtBoldWeight()
{
    QFETCH(int, weight);
    QFETCH(bool, bold);
    QTextCharFormat format;
    if (weight > 0)
        format.setFontWeight(weight);
    QCOMPARE(formatrules::isBold(format), bold);
}

void TestFormatRules::mergeReachesSelectionOrWord_data()
{
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("italic");
    QTest::newRow("no selection: the word under the cursor") << 8 << 8 << QStringLiteral("beta");
    QTest::newRow("no selection, cursor at a word's end") << 10 << 10 << QStringLiteral("beta");
    QTest::newRow("selection: exactly the selection") << 3 << 8 << QStringLiteral("ha be");
}

void TestFormatRules::mergeReachesSelectionOrWord()
{
    QFETCH(int, anchor);
    QFETCH(int, position);
    QFETCH(QString, italic);
    QTextDocument document(QStringLiteral("alpha beta gamma"));
    QTextCursor cursor(&document);
    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    QTextCharFormat format;
    format.setFontItalic(true);
    formatrules::mergeOnSelectionOrWord(cursor, format);

    QString found;
    for (auto it = document.begin().begin(); !it.atEnd(); ++it) {
        if (it.fragment().charFormat().fontItalic())
            found += it.fragment().text();
    }
    QCOMPARE(found, italic);
    // The caller's cursor is untouched.
    QCOMPARE(cursor.position(), position);
}

void TestFormatRules::alignmentCoversWholeParagraphs()
{
    QTextDocument document(QStringLiteral("one one\ntwo two\nthree"));
    QTextCursor cursor(&document);
    cursor.setPosition(4);
    cursor.setPosition(11, QTextCursor::KeepAnchor); // from inside the first paragraph into the second
    formatrules::alignParagraphs(cursor, Qt::AlignCenter);
    formatrules::alignParagraphs(cursor, Qt::AlignCenter); // not a toggle
    QCOMPARE(document.findBlockByNumber(0).blockFormat().alignment(), Qt::AlignCenter);
    QCOMPARE(document.findBlockByNumber(1).blockFormat().alignment(), Qt::AlignCenter);
    QVERIFY(document.findBlockByNumber(2).blockFormat().alignment() != Qt::AlignCenter);

    cursor.setPosition(1);
    formatrules::alignParagraphs(cursor, Qt::AlignRight);
    QCOMPARE(document.findBlockByNumber(0).blockFormat().alignment(), Qt::AlignRight);
    QCOMPARE(document.findBlockByNumber(1).blockFormat().alignment(), Qt::AlignCenter);
}

QTEST_MAIN(TestFormatRules)
#include "tst_format_rules.moc"
