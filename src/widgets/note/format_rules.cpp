#include "widgets/note/format_rules.h"

#include <QFont>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>

#include <algorithm>

namespace formatrules {

const QStringList& fontSizeEntries()
{
    static const QStringList entries = {QStringLiteral("8"),  QStringLiteral("9"),  QStringLiteral("10"),
                                        QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("14"),
                                        QStringLiteral("16"), QStringLiteral("18"), QStringLiteral("20"),
                                        QStringLiteral("22"), QStringLiteral("24")};
    return entries;
}

QString sizeEntryFor(double pointSize)
{
    if (!(pointSize > 0) || pointSize > 1000)
        return QString();
    const QString text = QString::number(static_cast<int>(pointSize));
    return fontSizeEntries().contains(text) ? text : QString();
}

bool isBold(const QTextCharFormat& format)
{
    return format.fontWeight() == QFont::Bold;
}

QPoint toolbarPosition(const QPoint& point, const QSize& noteSize, const QSize& toolbarSize)
{
    const int maxX = noteSize.width() - toolbarSize.width() - 10;
    const int maxY = noteSize.height() - toolbarSize.height() - 10;
    return QPoint(std::min(std::max(10, point.x()), maxX), std::min(std::max(10, point.y() - 30), maxY));
}

QPoint keptOnScreen(const QPoint& topLeft, const QSize& toolbarSize, const QRect& screen)
{
    // The left and top edges win when the toolbar is larger than the screen: its first buttons stay usable.
    const int x = std::max(screen.left(), std::min(topLeft.x(), screen.right() + 1 - toolbarSize.width()));
    const int y = std::max(screen.top(), std::min(topLeft.y(), screen.bottom() + 1 - toolbarSize.height()));
    return QPoint(x, y);
}

void mergeOnSelectionOrWord(QTextCursor cursor, const QTextCharFormat& format)
{
    if (!cursor.hasSelection())
        cursor.select(QTextCursor::WordUnderCursor);
    cursor.mergeCharFormat(format);
}

void alignParagraphs(QTextCursor cursor, Qt::Alignment alignment)
{
    QTextBlockFormat format;
    format.setAlignment(alignment);
    cursor.mergeBlockFormat(format);
}

} // namespace formatrules
