#include "persistence/record.h"

#include <QTest>

class TestRecord : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void asInt_data();
    void asInt();
    void textsAndFlagsAreReadLeniently_data();
    void textsAndFlagsAreReadLeniently();
    void requireFailures_data();
    void requireFailures();
    void defaultsForAbsentOrUnreadableValues();
};

void TestRecord::asInt_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("expected");
    QTest::newRow("integer") << "42" << true << 42;
    QTest::newRow("negative") << "-7" << true << -7;
    QTest::newRow("whole float") << "12.0" << true << 12;
    QTest::newRow("fraction rounds to nearest") << "12.5" << true << 13;
    QTest::newRow("negative fraction") << "-1.4" << true << -1;
    QTest::newRow("numeric text") << "\"3\"" << true << 3;
    QTest::newRow("numeric text with spaces and fraction") << "\" 14.2 \"" << true << 14;
    QTest::newRow("int min") << "-2147483648" << true << -2147483647 - 1;
    QTest::newRow("beyond int range") << "1e40" << false << 0;
    QTest::newRow("int max + 1") << "2147483648" << false << 0;
    QTest::newRow("text that is no number") << "\"three\"" << false << 0;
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

void TestRecord::textsAndFlagsAreReadLeniently_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("text"); // "<none>" when unreadable as text
    QTest::addColumn<QString>("flag"); // "true", "false" or "<none>"
    QTest::newRow("text") << "\"Café\""
                          << "Café"
                          << "<none>";
    QTest::newRow("integer") << "12345"
                             << "12345"
                             << "true";
    QTest::newRow("zero") << "0"
                          << "0"
                          << "false";
    QTest::newRow("boolean") << "false"
                             << "false"
                             << "false";
    QTest::newRow("flag as text") << "\"True\""
                                  << "True"
                                  << "true";
    QTest::newRow("null") << "null"
                          << "<none>"
                          << "<none>";
    QTest::newRow("array") << "[1]"
                           << "<none>"
                           << "<none>";
}

void TestRecord::textsAndFlagsAreReadLeniently()
{
    QFETCH(QString, json);
    QFETCH(QString, text);
    QFETCH(QString, flag);
    const Record value = Record::parse(json.toStdString());
    QCOMPARE(rec::asString(value).value_or(QStringLiteral("<none>")), text);
    const auto b = rec::asBool(value);
    QCOMPARE(b ? (*b ? QStringLiteral("true") : QStringLiteral("false")) : QStringLiteral("<none>"), flag);
}

void TestRecord::requireFailures_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<bool>("unreadableAsText");
    QTest::newRow("missing key") << R"({"y": 1})" << true;
    QTest::newRow("text that is no number") << R"({"x": "ten"})" << false;
    QTest::newRow("huge number") << R"({"x": 1e40})" << false;
    QTest::newRow("object") << R"({"x": {}})" << true;
    QTest::newRow("not an object") << R"([1, 2])" << true;
}

void TestRecord::requireFailures()
{
    QFETCH(QString, json);
    QFETCH(bool, unreadableAsText);
    const Record r = Record::parse(json.toStdString());
    QVERIFY_THROWS_EXCEPTION(RecordError, rec::requireInt(r, "x"));
    if (unreadableAsText)
        QVERIFY_THROWS_EXCEPTION(RecordError, rec::requireString(r, "x"));
}

void TestRecord::defaultsForAbsentOrUnreadableValues()
{
    const Record r = Record::parse(R"({"n": "x", "s": 5, "b": 1, "o": {}})");
    QCOMPARE(rec::intOr(r, "n", 7), 7);
    QCOMPARE(rec::intOr(r, "absent", 8), 8);
    QCOMPARE(rec::stringOr(r, "s", QStringLiteral("d")), QStringLiteral("5"));
    QCOMPARE(rec::stringOr(r, "o", QStringLiteral("d")), QStringLiteral("d"));
    QCOMPARE(rec::boolOr(r, "b", false), true);
    QCOMPARE(rec::boolOr(r, "n", true), true);
    QVERIFY(!rec::optionalInt(r, "absent").has_value());
    QVERIFY(!rec::optionalInt(r, "o").has_value());
    QVERIFY(!rec::optionalString(r, "o").has_value());
    QVERIFY(!rec::optionalBool(r, "o").has_value());
}

QTEST_GUILESS_MAIN(TestRecord)
#include "tst_record.moc"
