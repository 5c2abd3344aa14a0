/*
 * Turns Markdown into HTML with markdownreply::toHtml and compares what a reader would see, not
 * the markup itself. Rows from rendering_data run through rendering, which hands the HTML to
 * shown; that loads it into a QTextDocument and gathers text, link targets, pictures, bold runs
 * and list items. The HTML may therefore change its tags freely as long as the document it
 * produces stays the same. The font test is the exception and searches the raw HTML string.
 */
#include "widgets/assistant/markdown_reply.h"

#include <QFont>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

namespace {
// What a label shows of the rich text: its plain text, its links, its pictures, its bold runs, its list items.
struct Shown {
    QString text;
    QStringList links;
    QStringList pictures;
    QStringList bold;
    int listItems = 0;
};

// Walks the document block by block, then fragment by fragment, because links, pictures and bold
// are character formats that toPlainText drops.
Shown shown(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    Shown result;
    result.text = document.toPlainText();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Plain text carries no bullet or number, so membership of a QTextList is the only trace
        // of a list item. In the "list" row four blocks are visited, "Steps:" has no list, and the
        // count ends at 3.
        if (block.textList())
            ++result.listItems;
        // A fragment is a run of text with one format. A link or bold stretch whose formatting
        // changes midway is therefore recorded once per run.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat())
                result.pictures << format.toImageFormat().name();
            // An anchor may carry only a name and no target, so the href is tested too.
            if (format.isAnchor() && !format.anchorHref().isEmpty())
                result.links << format.anchorHref();
            if (format.fontWeight() >= QFont::Bold)
                result.bold << it.fragment().text();
        }
    }
    return result;
}
} // namespace

class TestMarkdownReply : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rendering_data();
    void rendering();
    void takesTheLabelFont();
};

void TestMarkdownReply::rendering_data()
{
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<QStringList>("bold");
    QTest::addColumn<int>("listItems");
    QTest::newRow("emphasis") << QStringLiteral("Use **std::vector** and *views*.")
                              << QStringLiteral("Use std::vector and views.") << QStringList()
                              << QStringList{QStringLiteral("std::vector")} << 0;
    QTest::newRow("list") << QStringLiteral("Steps:\n\n- one\n- two\n- three")
                          << QStringLiteral("Steps:\none\ntwo\nthree") << QStringList() << QStringList() << 3;
    QTest::newRow("code keeps angle brackets")
        << QStringLiteral("```cpp\nstd::vector<int> v;\n```") << QStringLiteral("std::vector<int> v;") << QStringList()
        << QStringList() << 0;
    // The tags must come out as visible characters. The empty bold list matters as much as the
    // text: had <b> been taken as markup, "x" would appear there.
    QTest::newRow("HTML is text") << QStringLiteral("<b>x</b> <i>y</i>") << QStringLiteral("<b>x</b> <i>y</i>")
                                  << QStringList() << QStringList() << 0;
    // The three source lines end up in one paragraph, so the expected text has spaces where the
    // input has line breaks. The href inside must not turn into a link either.
    QTest::newRow("HTML block is text") << QStringLiteral(
                                               "<div onclick=\"x()\">\n<a href=\"file:///etc\">f</a>\n</div>")
                                        << QStringLiteral("<div onclick=\"x()\"> <a href=\"file:///etc\">f</a> </div>")
                                        << QStringList() << QStringList() << 0;
    QTest::newRow("web link") << QStringLiteral("[docs](https://doc.qt.io/qt-6/)") << QStringLiteral("docs")
                              << QStringList{QStringLiteral("https://doc.qt.io/qt-6/")} << QStringList() << 0;
    QTest::newRow("bare address") << QStringLiteral("See https://example.org/a for more")
                                  << QStringLiteral("See https://example.org/a for more")
                                  << QStringList{QStringLiteral("https://example.org/a")} << QStringList() << 0;
    // The label survives as plain text while the target disappears, so the row expects "click" and
    // no links.
    QTest::newRow("script link is text") << QStringLiteral("[click](javascript:alert(1))") << QStringLiteral("click")
                                         << QStringList() << QStringList() << 0;
    // The bold word after the link shows that dropping a target leaves the formatting of the rest
    // intact.
    QTest::newRow("file link is text") << QStringLiteral("[open](file:///usr/bin/xterm) **now**")
                                       << QStringLiteral("open now") << QStringList()
                                       << QStringList{QStringLiteral("now")} << 0;
    // The address replaces the picture and the alternative text "secret" is not shown. A file
    // address stays plain text, while the https address in the next row also becomes a link.
    QTest::newRow("local picture is its address")
        << QStringLiteral("![secret](file:///etc/passwd)") << QStringLiteral("🖼 file:///etc/passwd") << QStringList()
        << QStringList() << 0;
    QTest::newRow("web picture is a link")
        << QStringLiteral("![chart](https://example.org/c.png)") << QStringLiteral("🖼 https://example.org/c.png")
        << QStringList{QStringLiteral("https://example.org/c.png")} << QStringList() << 0;
}

void TestMarkdownReply::rendering()
{
    QFETCH(QString, markdown);
    QFETCH(QString, text);
    QFETCH(QStringList, links);
    QFETCH(QStringList, bold);
    QFETCH(int, listItems);
    const Shown result = shown(markdownreply::toHtml(markdown, QFont()));
    QCOMPARE(result.text, text);
    QCOMPARE(result.links, links);
    // The expected value is fixed rather than a column: no row may produce an image, not even
    // those with picture syntax.
    QCOMPARE(result.pictures, QStringList());
    QCOMPARE(result.bold, bold);
    QCOMPARE(result.listItems, listItems);
}

void TestMarkdownReply::takesTheLabelFont()
{
    QFont font;
    font.setPixelSize(11);
    // The size is set in pixels, so the check looks for a px value in the HTML; shown does not
    // record font sizes.
    QVERIFY(markdownreply::toHtml(QStringLiteral("x"), font).contains(QLatin1String("font-size:11px")));
}

// QFont and QTextDocument need a GUI application object, which this main creates before the tests
// run.
QTEST_MAIN(TestMarkdownReply)
#include "tst_markdown_reply.moc"
