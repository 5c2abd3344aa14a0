#include "persistence/record.h"

#include <QTest>

class TestRecord : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void asInt_data();
    void asInt();
    void looseIntReadsNumericStrings();
    void requireIntFailures_data();
    void requireIntFailures();
    void defaultsForAbsentOrWrongValues();
};

void TestRecord::asInt_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("expected");
    QTest::newRow("integer") << "42" << true << 42;
    QTest::newRow("negative") << "-7" << true << -7;
    QTest::newRow("whole float") << "12.0" << true << 12;
    QTest::newRow("fraction") << "12.5" << false << 0;
    QTest::newRow("beyond int range") << "1e40" << false << 0;
    QTest::newRow("int max + 1") << "2147483648" << false << 0;
    QTest::newRow("int min") << "-2147483648" << true << -2147483647 - 1;
    QTest::newRow("string") << "\"3\"" << false << 0;
    QTest::newRow("boolean") << "true" << false << 0;
    QTest::newRow("null") << "null" << false << 0;
    QTest::newRow("object") << "{}" << false << 0;
}

void TestRecord::asInt()
{
    QFETCH(QString, json);
    QFETCH(bool, valid);
    QFETCH(int, expected);
    const auto value = rec::asInt(Record::parse(json.toStdString()));
    QCOMPARE(value.has_value(), valid);
    if (valid)
        QCOMPARE(*value, expected);
}

void TestRecord::looseIntReadsNumericStrings()
{
    QCOMPARE(rec::asLooseInt(Record("3")).value_or(-1), 3);
    QCOMPARE(rec::asLooseInt(Record(" 14 ")).value_or(-1), 14);
    QVERIFY(!rec::asLooseInt(Record("three")).has_value());
    QCOMPARE(rec::asLooseInt(Record(5)).value_or(-1), 5);
}

void TestRecord::requireIntFailures_data()
{
    QTest::addColumn<QString>("json");
    QTest::newRow("missing key") << R"({"y": 1})";
    QTest::newRow("string") << R"({"x": "10"})";
    QTest::newRow("huge number") << R"({"x": 1e40})";
    QTest::newRow("not an object") << R"([1, 2])";
}

void TestRecord::requireIntFailures()
{
    QFETCH(QString, json);
    QVERIFY_THROWS_EXCEPTION(RecordError, rec::requireInt(Record::parse(json.toStdString()), "x"));
}

void TestRecord::defaultsForAbsentOrWrongValues()
{
    const Record r = Record::parse(R"({"n": "x", "s": 5, "b": 1})");
    QCOMPARE(rec::intOr(r, "n", 7), 7);
    QCOMPARE(rec::intOr(r, "absent", 8), 8);
    QCOMPARE(rec::stringOr(r, "s", QStringLiteral("d")), QStringLiteral("d"));
    QCOMPARE(rec::boolOr(r, "b", true), true);
    QVERIFY(!rec::optionalInt(r, "absent").has_value());
    QVERIFY_THROWS_EXCEPTION(RecordError, rec::optionalString(r, "s"));
}

QTEST_GUILESS_MAIN(TestRecord)
#include "tst_record.moc"
