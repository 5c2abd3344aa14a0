/*
 * Turns a reply's Markdown into rich text in two passes over one QTextDocument: the first only
 * lists the fragments that must change, the second rewrites them in place before the document is
 * written out as HTML. The passes share a list of edits that hold character positions, so nothing
 * else may alter the text between them. Links and pictures are judged by the same
 * messageformat::isOpenableLink.
 */
#include "widgets/assistant/markdown_reply.h"

#include "widgets/assistant/message_format.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>
#include <vector>

namespace markdownreply {

namespace {
// One fragment to rewrite, in character positions of the document. The address is filled only for
// pictures, and the format is used only for links.
struct Edit {
    int position = 0;
    int length = 0;
    bool picture = false;
    QString address;
    QTextCharFormat format;
};

// Pictures and links the reply may not keep, found before any of them is changed.
std::vector<Edit> unsafeParts(const QTextDocument& document)
{
    std::vector<Edit> edits;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat format = fragment.charFormat();
            // Pictures are tested first, so a fragment that is both picture and link is handled as
            // a picture and the link's own target is dropped.
            if (format.isImageFormat()) {
                edits.push_back({fragment.position(), fragment.length(), true, format.toImageFormat().name(), format});
            } else if (format.isAnchor() && !messageformat::isOpenableLink(QUrl(format.anchorHref()))) {
                edits.push_back({fragment.position(), fragment.length(), false, QString(), format});
            }
        }
    }
    return edits;
}
} // namespace

QString toHtml(const QString& markdown, const QFont& font)
{
    QTextDocument document;
    document.setDefaultFont(font);
    document.setMarkdown(markdown, QTextDocument::MarkdownFeatures(QTextDocument::MarkdownDialectGitHub |
                                                                   QTextDocument::MarkdownNoHTML));
    std::vector<Edit> edits = unsafeParts(document);
    // From the end, so earlier positions stay where they were.
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.position > b.position; });
    // With one-character pictures at 3 and 10, rewriting 10 first leaves 3 valid; the other way
    // round, the longer text put in at 3 would push the second picture past 10.
    for (const Edit& edit : edits) {
        QTextCursor cursor(&document);
        cursor.setPosition(edit.position);
        cursor.setPosition(edit.position + edit.length, QTextCursor::KeepAnchor);
        if (edit.picture) {
            QTextCharFormat text;
            const QUrl address(edit.address);
            if (messageformat::isOpenableLink(address)) {
                text.setAnchor(true);
                text.setAnchorHref(address.toString());
                text.setFontUnderline(true);
            }
            // Inserting replaces the selected picture, and the fresh format carries no image, so
            // the HTML has nothing to load.
            cursor.insertText(QStringLiteral("🖼 %1").arg(edit.address), text);
        } else {
            QTextCharFormat plain = edit.format;
            plain.setAnchor(false);
            plain.setAnchorHref(QString());
            plain.clearProperty(QTextFormat::AnchorName);
            plain.setFontUnderline(false);
            plain.clearForeground();
            // Setting the format replaces the old one, so the cleared link properties really go
            // while bold or italic stay; merging would leave them in place.
            cursor.setCharFormat(plain);
        }
    }
    return document.toHtml();
}

} // namespace markdownreply
