#include "widgets/contacts/csv_format.h"

#include <QTest>

using Rows = QList<QStringList>;

class TestCsvFormat : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parse_data();
    void parse();
    void parseFailures_data();
    void parseFailures();
    void separators_data();
    void separators();
    void formatRow_data();
    void formatRow();
    void roundTrip();
};

void TestCsvFormat::parse_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Rows>("expected");

    QTest::newRow("plain rows with LF") << QByteArray("a,b\nc,d\n") << Rows{{"a", "b"}, {"c", "d"}};
    QTest::newRow("CR LF and no final line end") << QByteArray("a,b\r\nc,d") << Rows{{"a", "b"}, {"c", "d"}};
    QTest::newRow("quoted comma") << QByteArray("\"work, vip\",x") << Rows{{"work, vip", "x"}};
    QTest::newRow("doubled quotes") << QByteArray("\"say \"\"hi\"\"\"") << Rows{{"say \"hi\""}};
    QTest::newRow("quoted line breaks kept")
        << QByteArray("\"one\r\ntwo\nthree\",x\n") << Rows{{"one\r\ntwo\nthree", "x"}};
    QTest::newRow("empty fields and trailing comma") << QByteArray(",a,,\n") << Rows{{"", "a", "", ""}};
    QTest::newRow("blank lines give no row") << QByteArray("a\n\n\r\nb\n") << Rows{{"a"}, {"b"}};
    QTest::newRow("spaces around unquoted fields are kept") << QByteArray(" a , b\t\n") << Rows{{" a ", " b\t"}};
    QTest::newRow("byte-order mark skipped") << QByteArray("\xEF\xBB\xBFName,Email\n") << Rows{{"Name", "Email"}};
    QTest::newRow("UTF-8 text") << QByteArray("Núñez,東京\n") << Rows{{"Núñez", "東京"}};
    QTest::newRow("unclosed quote runs to the end") << QByteArray("a,\"b,c\nd") << Rows{{"a", "b,c\nd"}};
    QTest::newRow("empty text") << QByteArray() << Rows{};
}

void TestCsvFormat::parse()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Rows, expected);
    QCOMPARE(csvformat::parse(bytes), expected);
}

void TestCsvFormat::parseFailures_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::newRow("Latin-1 byte") << QByteArray("Name\nJos\xE9\n") << QStringLiteral("row 2 is not valid UTF-8 text");
    QTest::newRow("truncated sequence in a quoted field")
        << QByteArray("\"\xE6\x9D\"\n") << QStringLiteral("row 1 is not valid UTF-8 text");
}

void TestCsvFormat::parseFailures()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    try {
        csvformat::parse(bytes);
        QFAIL("no error");
    } catch (const csvformat::CsvError& e) {
        QCOMPARE(QString::fromUtf8(e.what()), message);
    }
}

void TestCsvFormat::separators_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<Rows>("rows");

    QTest::newRow("comma") << "a,b\nc;d,e\n"
                           << "," << Rows{{"a", "b"}, {"c;d", "e"}};
    QTest::newRow("semicolon") << "a;b;c\n1,5;2\n"
                               << ";" << Rows{{"a", "b", "c"}, {"1,5", "2"}};
    QTest::newRow("tab") << "a\tb\n\"x\ty\"\tz\n"
                         << "\t" << Rows{{"a", "b"}, {"x\ty", "z"}};
    QTest::newRow("only the first line counts") << "a,b\nc;d;e;f\n"
                                                << "," << Rows{{"a", "b"}, {"c;d;e;f"}};
    QTest::newRow("quoted separators do not count") << "\"a;b;c\",d\n"
                                                    << "," << Rows{{"a;b;c", "d"}};
    QTest::newRow("a quoted line break stays in the first line") << "\"a\nb\";c;d\n"
                                                                 << ";" << Rows{{"a\nb", "c", "d"}};
    QTest::newRow("tie with a comma: comma") << "a,b;c\n"
                                             << "," << Rows{{"a", "b;c"}};
    QTest::newRow("tie of semicolon and tab: semicolon") << "a;b\tc\n"
                                                         << ";" << Rows{{"a", "b\tc"}};
    QTest::newRow("no separator: comma") << "Name\n"
                                         << "," << Rows{{"Name"}};
    QTest::newRow("empty") << ""
                           << "," << Rows{};
}

void TestCsvFormat::separators()
{
    QFETCH(QString, text);
    QFETCH(QString, separator);
    QFETCH(Rows, rows);
    const char detected = csvformat::detectSeparator(text);
    QCOMPARE(QString(QLatin1Char(detected)), separator);
    QCOMPARE(csvformat::parse(text.toUtf8(), detected), rows);
}

void TestCsvFormat::formatRow_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("plain") << QStringList{"Ana", "a@x", ""} << QByteArray("Ana,a@x,\r\n");
    QTest::newRow("comma quoted") << QStringList{"work,vip", "Yes"} << QByteArray("\"work,vip\",Yes\r\n");
    QTest::newRow("quote doubled") << QStringList{"5\" disk"} << QByteArray("\"5\"\" disk\"\r\n");
    QTest::newRow("line breaks quoted") << QStringList{"a\nb", "c\rd"} << QByteArray("\"a\nb\",\"c\rd\"\r\n");
    QTest::newRow("spaces not quoted") << QStringList{" a b "} << QByteArray(" a b \r\n");
    QTest::newRow("one empty field stays a row") << QStringList{""} << QByteArray("\"\"\r\n");
    QTest::newRow("UTF-8") << QStringList{"Núñez"} << QByteArray("Núñez\r\n");
    QTest::newRow("leading byte-order mark quoted")
        << QStringList{QStringLiteral("\uFEFFName")} << QByteArray("\"\xEF\xBB\xBFName\"\r\n");
}

void TestCsvFormat::formatRow()
{
    QFETCH(QStringList, fields);
    QFETCH(QByteArray, expected);
    QCOMPARE(csvformat::formatRow(fields), expected);
}

void TestCsvFormat::roundTrip()
{
    const Rows rows = {{QStringLiteral("\uFEFFName"), "Tags"},
                       {"  Ann, \"the\" boss  ", "a,b"},
                       {"multi\r\nline\n", ""},
                       {""},
                       {"\xEF\xBB\xBF"
                        "bom inside",
                        ",,"}};
    QByteArray bytes;
    for (const QStringList& row : rows)
        bytes += csvformat::formatRow(row);
    QCOMPARE(csvformat::parse(bytes), rows);
}

QTEST_GUILESS_MAIN(TestCsvFormat)
#include "tst_csv_format.moc"
