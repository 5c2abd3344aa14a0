/*
 * Checks how modellist::parse reads a server's answer into a list of model names. Accepted bodies
 * must give ok, the names in order and an empty error; rejected bodies must give the opposite,
 * with no models and an exact message. The two data tables keep these outcomes apart, so a new
 * answer format belongs in lists_data and a new refusal in failures_data.
 */
#include "widgets/assistant/model_list.h"

#include <QTest>

class TestModelList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lists_data();
    void lists();
    void failures_data();
    void failures();
};

void TestModelList::lists_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("models");
    // The two raw literals join into one body, split only for line length.
    QTest::newRow("OpenAI and llama.cpp")
        << QByteArray(R"({"object":"list","data":[{"id":"gpt-4o","object":"model","owned_by":"openai"},)"
                      R"({"id":"gpt-4o-mini","object":"model"}]})")
        << QStringList({QStringLiteral("gpt-4o"), QStringLiteral("gpt-4o-mini")});
    QTest::newRow("Ollama names with tags")
        << QByteArray(R"({"object":"list","data":[{"id":"llama3.1:8b","object":"model","created":1,)"
                      R"("owned_by":"library"}]})")
        << QStringList{QStringLiteral("llama3.1:8b")};
    // The list may sit under "models" instead of "data", and an entry may give its name under
    // "name" or "model" instead of "id".
    QTest::newRow("models list with names") << QByteArray(R"({"models":[{"name":"mistral"},{"model":"phi3"}]})")
                                            << QStringList({QStringLiteral("mistral"), QStringLiteral("phi3")});
    // Unusable entries are skipped without failing the whole list. Here "a" is kept, " b " is
    // trimmed to "b", the second "a" is a duplicate, and the empty string, 7, null, the empty id
    // and the object without a name give nothing, leaving a and b.
    QTest::newRow("plain strings, duplicates and blanks")
        << QByteArray(R"({"data":["a"," b ","a","",7,null,{"id":""},{"object":"model"}]})")
        << QStringList({QStringLiteral("a"), QStringLiteral("b")});
    QTest::newRow("a bare list") << QByteArray(R"([{"id":"x"}])") << QStringList{QStringLiteral("x")};
    // An empty list is a success with no models, unlike a body that has no list at all.
    QTest::newRow("an empty list") << QByteArray(R"({"object":"list","data":[]})") << QStringList();
}

void TestModelList::lists()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, models);
    const modellist::Result result = modellist::parse(body);
    QVERIFY(result.ok);
    QCOMPARE(result.models, models);
    QCOMPARE(result.error, QString());
}

void TestModelList::failures_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error");
    QTest::newRow("HTML") << QByteArray("<html>Not found</html>") << QStringLiteral("the answer is not JSON");
    QTest::newRow("empty") << QByteArray() << QStringLiteral("the answer is not JSON");
    // The body is valid JSON and has "data", but an object there does not count as a list, so the
    // second message applies. The bare number 42 fails the same way.
    QTest::newRow("object without a list")
        << QByteArray(R"({"data":{"id":"x"}})") << QStringLiteral("the answer holds no list of models");
    QTest::newRow("a number") << QByteArray("42") << QStringLiteral("the answer holds no list of models");
}

void TestModelList::failures()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, error);
    const modellist::Result result = modellist::parse(body);
    QVERIFY(!result.ok);
    QVERIFY(result.models.isEmpty());
    QCOMPARE(result.error, error);
}

// No application object is created, so parse has to work without one.
QTEST_APPLESS_MAIN(TestModelList)
#include "tst_model_list.moc"
