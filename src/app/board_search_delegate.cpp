#include "app/board_search_delegate.h"

#include "app/board_search_model.h"

#include <QPainter>
#include <QTextLayout>

const QColor BoardSearchDelegate::kMarkColor(255, 229, 143);

namespace {
constexpr int kPadding = 6;
constexpr int kIconWidth = 30;
} // namespace

void BoardSearchDelegate::drawMarked(QPainter* painter, const QRect& rect, const QString& text,
                                     const boardsearch::Marks& marks, const QFont& font, const QColor& color)
{
    if (text.isEmpty() || rect.width() <= 0)
        return;
    const QFontMetrics metrics(font);
    const QString shown = metrics.elidedText(text, Qt::ElideRight, rect.width());
    // An elided text is the start of the original and "…"; marks past the cut are not shown.
    const int kept = shown == text ? static_cast<int>(text.size()) : std::max(0, static_cast<int>(shown.size()) - 1);
    QTextCharFormat marked;
    marked.setBackground(kMarkColor);
    QList<QTextLayout::FormatRange> formats;
    for (const boardsearch::Mark& m : marks) {
        const int end = std::min(m.start + m.length, kept);
        if (end > m.start)
            formats.append({m.start, end - m.start, marked});
    }
    QTextLayout layout(shown, font);
    layout.setFormats(formats);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(rect.width() + metrics.averageCharWidth());
    layout.endLayout();
    painter->save();
    painter->setPen(color);
    painter->setClipRect(rect);
    layout.draw(painter, QPointF(rect.left(), rect.top() + (rect.height() - line.height()) / 2));
    painter->restore();
}

void BoardSearchDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const BoardSearchModel*>(index.model());
    if (!model) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const SearchResult& result = model->resultAt(index.row());
    const BoardSearchModel::Kind kind = model->kindAt(index.row());

    painter->save();
    if (option.state & QStyle::State_Selected)
        painter->fillRect(option.rect, QColor(59, 130, 246, 40));
    const QRect area = option.rect.adjusted(kPadding, kPadding / 2, -kPadding, -kPadding / 2);
    const int half = area.height() / 2;

    QFont iconFont = option.font;
    iconFont.setPointSizeF(option.font.pointSizeF() * 1.4);
    painter->setFont(iconFont);
    painter->setPen(QColor(30, 41, 59));
    painter->drawText(QRect(area.left(), area.top(), kIconWidth, area.height()), Qt::AlignCenter, kind.icon);

    const QRect text = area.adjusted(kIconWidth + kPadding, 0, 0, 0);
    QFont small = option.font;
    small.setPointSizeF(option.font.pointSizeF() * 0.9);
    const int kindWidth = QFontMetrics(small).horizontalAdvance(kind.name) + kPadding;
    painter->setFont(small);
    painter->setPen(QColor(100, 116, 139));
    painter->drawText(QRect(text.right() - kindWidth, text.top(), kindWidth, half), Qt::AlignRight | Qt::AlignVCenter,
                      kind.name);

    QFont bold = option.font;
    bold.setBold(true);
    const QString title = result.title.isEmpty() ? kind.name : result.title;
    drawMarked(painter, QRect(text.left(), text.top(), text.width() - kindWidth, half), title, result.titleMarks, bold,
               QColor(30, 41, 59));

    const QRect second(text.left(), text.top() + half, text.width(), area.height() - half);
    int lineLeft = second.left();
    if (!result.label.isEmpty() && !result.line.isEmpty()) {
        const QString label = result.label + QStringLiteral(": ");
        painter->setFont(small);
        painter->setPen(QColor(100, 116, 139));
        painter->drawText(second, Qt::AlignLeft | Qt::AlignVCenter, label);
        lineLeft += QFontMetrics(small).horizontalAdvance(label);
    }
    drawMarked(painter, QRect(lineLeft, second.top(), second.right() - lineLeft + 1, second.height()), result.line,
               result.lineMarks, option.font, QColor(51, 65, 85));
    painter->restore();
}

QSize BoardSearchDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    const QFontMetrics metrics(option.font);
    return {metrics.averageCharWidth() * 40, 2 * metrics.height() + 2 * kPadding};
}
