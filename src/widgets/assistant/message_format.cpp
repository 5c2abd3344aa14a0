/*
 * Builds a message's HTML from left to right, escaping each piece on its own: the text before an
 * address, the address as target and label, then whatever follows the last one.
 */
#include "widgets/assistant/message_format.h"

#include <QRegularExpression>

namespace messageformat {

QString toDisplayHtml(const QString& text)
{
    static const QRegularExpression address(QStringLiteral(R"(https?://[^\s<>"']+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString html;
    qsizetype done = 0;
    auto it = address.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        QString url = match.captured();
        // Sentence punctuation right after an address is not part of it.
        while (!url.isEmpty() && QStringLiteral(".,;:!?)]}*").contains(url.back()))
            url.chop(1);
        if (url.isEmpty())
            continue;
        html += text.mid(done, match.capturedStart() - done).toHtmlEscaped();
        html += QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toHtmlEscaped(), url.toHtmlEscaped());
        // A 14-character match at 4 that ends in a full stop is cut to 13, so this becomes 17 and
        // the stop goes out as plain text.
        done = match.capturedStart() + url.size();
    }
    html += text.mid(done).toHtmlEscaped();
    // This comes after the escaping, which would otherwise turn the breaks into visible text.
    html.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return html;
}

bool isOpenableLink(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

} // namespace messageformat
