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
    QTest::addColumn<QString>("json");
    QTest::newRow("one past the end") << QStringLiteral(R"({"color": 10})");
    QTest::newRow("negative") << QStringLiteral(R"({"color": -1})");
    QTest::newRow("word") << QStringLiteral(R"({"color": "red"})");
    QTest::newRow("fraction") << QStringLiteral(R"({"color": 2.5})");
}

void TestRecordPalette::paletteIndexOutsideThePalette()
{
    QFETCH(QString, json);
    QVERIFY_THROWS_EXCEPTION(RecordError, paletteIndexFrom(Record::parse(json.toStdString()), 10));
}

void TestRecordPalette::absentRecords()
{
    QVERIFY(isAbsentRecord(Record()));
    QVERIFY(isAbsentRecord(Record::object()));
    QVERIFY(!isAbsentRecord(Record::parse(R"({"x": 1})")));
}

QTEST_GUILESS_MAIN(TestRecordPalette)
#include "tst_record_palette.moc"
