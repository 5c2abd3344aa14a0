#include "widgets/assistant/chat_history.h"
#include "widgets/assistant/message_format.h"

#include <QTest>

class TestChatHistory : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void restoreTakesOnlyNonEmptyLists_data();
    void restoreTakesOnlyNonEmptyLists();
    void bubblesOfOddRecords();
    void exportListsUserAndAssistantTurns();
    void clearingKeepsTheFirstRecord();
    void displayHtml_data();
    void displayHtml();
    void openableLinks_data();
    void openableLinks();
};

void TestChatHistory::restoreTakesOnlyNonEmptyLists_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<bool>("restored");
    QTest::newRow("absent") << QByteArray(R"({"x":1})") << false;
    QTest::newRow("empty list") << QByteArray(R"({"conversation_history":[]})") << false;
    QTest::newRow("not a list") << QByteArray(R"({"conversation_history":"hello"})") << false;
    QTest::newRow("system record alone") << QByteArray(R"({"conversation_history":[{"role":"system","content":"s"}]})")
                                         << true;
    QTest::newRow("garbage entries kept as they are") << QByteArray(R"({"conversation_history":[1,null,"x"]})") << true;
}

void TestChatHistory::restoreTakesOnlyNonEmptyLists()
{
    QFETCH(QByteArray, record);
    QFETCH(bool, restored);
    const Record parsed = Record::parse(record.toStdString());
    const auto history = chathistory::restore(parsed);
    QCOMPARE(history.has_value(), restored);
    if (restored)
        QVERIFY(*history == parsed["conversation_history"]);
}

void TestChatHistory::bubblesOfOddRecords()
{
    const Record history = Record::parse(R"([{"role":"system","content":"s"},{"role":"user","content":"u"},
        {"role":"assistant","content":"a"},{"role":"tool","content":"t"},{"role":"user"},{"content":"c"},
        {"role":"user","content":5},7,"text",null,{"role":["user"],"content":"x"}])");
    QStringList shown;
    for (const Record& entry : history) {
        if (const auto bubble = chathistory::bubbleOf(entry))
            shown << (bubble->isUser ? QStringLiteral("U:") : QStringLiteral("A:")) + bubble->text;
    }
    QCOMPARE(shown, QStringList({QStringLiteral("U:u"), QStringLiteral("A:a")}));
}

void TestChatHistory::exportListsUserAndAssistantTurns()
{
    const Record history = Record::parse(R"([{"role":"system","content":"s"},{"role":"user","content":"Hi ñ"},
        {"role":"assistant","content":"Hello"},{"role":"tool","content":"t"},5])");
    const QString expected = QStringLiteral("ChatAI Conversation Export\n") + QString(30, QLatin1Char('=')) +
                             QStringLiteral("\n\nUser: Hi ñ\n\nAssistant: Hello\n\n") + QString(50, QLatin1Char('-')) +
                             QStringLiteral("\n\n");
    QCOMPARE(chathistory::exportText(history), expected);
    QCOMPARE(chathistory::exportText(chathistory::defaultHistory()),
             QStringLiteral("ChatAI Conversation Export\n") + QString(30, QLatin1Char('=')) + QStringLiteral("\n\n"));
}

void TestChatHistory::clearingKeepsTheFirstRecord()
{
    const Record history = Record::parse(R"([{"role":"system","content":"custom"},{"role":"user","content":"u"}])");
    QVERIFY(chathistory::cleared(history) == Record::parse(R"([{"role":"system","content":"custom"}])"));
    QVERIFY(chathistory::cleared(Record::array()) == chathistory::defaultHistory());
}

void TestChatHistory::displayHtml_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("html");
    QTest::newRow("markup shown as written") << QStringLiteral("std::vector<int> & <b>x</b>")
                                             << QStringLiteral("std::vector&lt;int&gt; &amp; &lt;b&gt;x&lt;/b&gt;");
    QTest::newRow("line breaks kept") << QStringLiteral("one\n\ntwo") << QStringLiteral("one<br><br>two");
    QTest::newRow("web address becomes a link, full stop left out")
        << QStringLiteral("See https://example.org/a?b=1&c=2.")
        << QStringLiteral("See <a href=\"https://example.org/a?b=1&amp;c=2\">https://example.org/a?b=1&amp;c=2</a>.");
    QTest::newRow("markdown link") << QStringLiteral("[docs](http://qt.io/x)")
                                   << QStringLiteral("[docs](<a href=\"http://qt.io/x\">http://qt.io/x</a>)");
    QTest::newRow("no link for other schemes") << QStringLiteral("file:///etc/passwd javascript:alert(1)")
                                               << QStringLiteral("file:///etc/passwd javascript:alert(1)");
}

void TestChatHistory::displayHtml()
{
    QFETCH(QString, text);
    QFETCH(QString, html);
    QCOMPARE(messageformat::toDisplayHtml(text), html);
}

void TestChatHistory::openableLinks_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("openable");
    QTest::newRow("https") << "https://example.org" << true;
    QTest::newRow("http upper case") << "HTTP://example.org" << true;
    QTest::newRow("local file") << "file:///usr/bin/xterm" << false;
    QTest::newRow("script") << "javascript:alert(1)" << false;
    QTest::newRow("relative") << "notes.txt" << false;
}

void TestChatHistory::openableLinks()
{
    QFETCH(QString, url);
    QFETCH(bool, openable);
    QCOMPARE(messageformat::isOpenableLink(QUrl(url)), openable);
}

QTEST_APPLESS_MAIN(TestChatHistory)
#include "tst_chat_history.moc"
