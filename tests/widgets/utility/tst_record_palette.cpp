/*
 * Checks how the color value of a JSON record is turned into an index for a palette of ten, and
 * which records count as absent. Two tables of cases run through the same comparison: values that
 * are missing or name an entry, and values beyond the ends or of another JSON type. Qt Test pairs
 * a slot with the table of the same name plus _data, so the two have to be renamed together.
 */
#include "widgets/utility/record_palette.h"

#include <QTest>

class TestRecordPalette : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void paletteIndex_data();
    void paletteIndex();
    void paletteIndexOutsideThePalette_data();
    void paletteIndexOutsideThePalette();
    void absentRecords();
};

void TestRecordPalette::paletteIndex_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<int>("expected");
    QTest::newRow("absent is the first colour") << QStringLiteral("{}") << 0;
    QTest::newRow("number") << QStringLiteral(R"({"color": 3})") << 3;
    QTest::newRow("numeric string") << QStringLiteral(R"({"color": "3"})") << 3;
    QTest::newRow("last of the palette") << QStringLiteral(R"({"color": 9})") << 9;
}

void TestRecordPalette::paletteIndex()
{
    QFETCH(QString, json);
    QFETCH(int, expected);
    QCOMPARE(paletteIndexFrom(Record::parse(json.toStdString()), 10), expected);
}

void TestRecordPalette::paletteIndexOutsideThePalette_data()
{
    // A colour never costs the widget: the nearest end of the palette, or the first colour.
    QTest::addColumn<QString>("json");
    QTest::addColumn<int>("expected");
    // Ten entries have the indexes 0 to 9, so 10 is pulled back to 9.
    QTest::newRow("one past the end") << QStringLiteral(R"({"color": 10})") << 9;
    QTest::newRow("negative") << QStringLiteral(R"({"color": -1})") << 0;
    QTest::newRow("word") << QStringLiteral(R"({"color": "red"})") << 0;
    QTest::newRow("fraction") << QStringLiteral(R"({"color": 2.4})") << 2;
    QTest::newRow("list") << QStringLiteral(R"({"color": [3]})") << 0;
}

void TestRecordPalette::paletteIndexOutsideThePalette()
{
    QFETCH(QString, json);
    QFETCH(int, expected);
    QCOMPARE(paletteIndexFrom(Record::parse(json.toStdString()), 10), expected);
}

void TestRecordPalette::absentRecords()
{
    // A default-constructed record and an empty object are both absent; a single key makes a
    // record present.
    QVERIFY(isAbsentRecord(Record()));
    QVERIFY(isAbsentRecord(Record::object()));
    QVERIFY(!isAbsentRecord(Record::parse(R"({"x": 1})")));
}

QTEST_GUILESS_MAIN(TestRecordPalette)
#include "tst_record_palette.moc"
