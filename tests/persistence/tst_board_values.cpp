#include "persistence/board_values.h"
#include "persistence/json_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestBoardValues : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void valuesWithoutTheRecords_data();
    void valuesWithoutTheRecords();
    void textsItCannotStepThrough_data();
    void textsItCannotStepThrough();
    void fileThatCannotBeSteppedThroughIsReadWhole();
};

void TestBoardValues::valuesWithoutTheRecords_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("values");
    const QByteArray values = R"({"cuadro": {"x": 1, "y": 2, "w": 300, "h": 200}, "opacidad": 180, "color_hue": 3,
        "current_template": "center", "template_modified": false, "original_template": "center",
        "sync": {"versions": {"m1": 4}, "board": {"by": "m1", "at": 4}}})";
    QTest::newRow("the board as the program writes it") << QByteArray(R"({
    "notas": [
        {
            "x": 10, "y": 10, "w": 220, "h": 180, "title": "One", "content": "<p>text</p>", "color": 0
        }
    ],
    "cuadro": {"x": 1, "y": 2, "w": 300, "h": 200}, "opacidad": 180, "color_hue": 3,
    "current_template": "center", "template_modified": false, "original_template": "center",
    "sync": {"versions": {"m1": 4}, "board": {"by": "m1", "at": 4}}
})") << values;
    QTest::newRow("records whose texts hold brackets, braces, quotes and backslashes")
        << QByteArray(R"({"notas": [{"title": "} ] \" { [ \\", "content": "\\\" ]]]} {{", "list": [[{}], {"a": [1]}]}],
        "cuadro": {"x": 1, "y": 2, "w": 300, "h": 200}, "opacidad": 180, "color_hue": 3,
        "current_template": "center", "template_modified": false, "original_template": "center",
        "sync": {"versions": {"m1": 4}, "board": {"by": "m1", "at": 4}}})")
        << values;
    QTest::newRow("bytes that are not text inside a record")
        << QByteArray("{\"notas\": [{\"title\": \"bad \xff\xfe byte\"}], \"opacidad\": 9}")
        << QByteArray("{\"opacidad\": 9}");
    QTest::newRow("values before the records, in their order")
        << QByteArray(R"({"color_hue": 2, "notas": [], "opacidad": 7})")
        << QByteArray(R"({"color_hue": 2, "opacidad": 7})");
    QTest::newRow("no records at all") << QByteArray(R"({"opacidad": 7})") << QByteArray(R"({"opacidad": 7})");
    QTest::newRow("an empty document") << QByteArray(" { } ") << QByteArray("{}");
    QTest::newRow("a byte-order mark") << QByteArray("\xEF\xBB\xBF{\"notas\": [1], \"opacidad\": 7}")
                                       << QByteArray(R"({"opacidad": 7})");
    QTest::newRow("a key written with escapes")
        << QByteArray(R"({"not\u0061s": [1], "opacid\u0061d": 7})") << QByteArray(R"({"opacidad": 7})");
}

void TestBoardValues::valuesWithoutTheRecords()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, values);
    QCOMPARE(QString::fromStdString(boardvalues::fromText(text).dump()),
             QString::fromStdString(jsonfile::parse(values).dump()));
}

void TestBoardValues::textsItCannotStepThrough_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not an object") << QByteArray(R"([{"opacidad": 7}])");
    QTest::newRow("cut short inside the records") << QByteArray(R"({"notas": [{"title": "a"}, {"ti)");
    QTest::newRow("cut short inside a text") << QByteArray(R"({"notas": [{"title": "a})");
    QTest::newRow("cut short after the records") << QByteArray(R"({"notas": [], "opacidad": 7)");
    QTest::newRow("a value that is no JSON") << QByteArray(R"({"notas": [], "opacidad": 7x})");
    QTest::newRow("a key without its colon") << QByteArray(R"({"notas" [], "opacidad": 7})");
    QTest::newRow("a key that is no text") << QByteArray(R"({notas: [], "opacidad": 7})");
    QTest::newRow("a comma with nothing after it") << QByteArray(R"({"opacidad": 7,})");
    QTest::newRow("a value that is no text inside") << QByteArray("{\"current_template\": \"\xff\"}");
}

void TestBoardValues::textsItCannotStepThrough()
{
    QFETCH(QByteArray, text);
    QVERIFY(boardvalues::fromText(text).is_null());
}

void TestBoardValues::fileThatCannotBeSteppedThroughIsReadWhole()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notas.json"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("{\"notas\": [{\"title\": \"kept\"}], \"current_template\": \"bad \xff\"}");
    file.close();
    // Read as the board's load reads it: the character that is not text as U+FFFD, the records with it.
    const Record document = boardvalues::readFile(path);
    QCOMPARE(rec::stringOr(document, "current_template", QString()), QStringLiteral("bad \uFFFD"));
    QVERIFY(rec::has(document, "notas"));
}

QTEST_GUILESS_MAIN(TestBoardValues)
#include "tst_board_values.moc"
