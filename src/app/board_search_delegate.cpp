/*
 * Draws one search result as an icon beside two lines of text, the title and kind above and the
 * found line below. paint() takes the row's SearchResult and Kind from BoardSearchModel, and
 * asking for the result is what makes the model work out its marks and line, so that work is done
 * as rows are drawn. sizeHint() depends on the font and not on the row, as the panel's uniform
 * item sizes require.
 */
#include "app/board_search_delegate.h"

#include "app/board_search_model.h"

#include <QPainter>

namespace {
constexpr int kPadding = 6;
constexpr int kIconWidth = 30;
} // namespace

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
    // A 300 x 44 row at (0, 0) leaves an area of 288 x 38 at (6, 3), so half is 19.
    const QRect area = option.rect.adjusted(kPadding, kPadding / 2, -kPadding, -kPadding / 2);
    const int half = area.height() / 2;

    QFont iconFont = option.font;
    iconFont.setPointSizeF(option.font.pointSizeF() * 1.4);
    painter->setPen(QColor(30, 41, 59));
    text_.draw(painter, QRect(area.left(), area.top(), kIconWidth, area.height()), kind.icon, {}, iconFont);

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
    painter->setPen(QColor(30, 41, 59));
    text_.draw(painter, QRect(text.left(), text.top(), text.width() - kindWidth, half), title, result.titleMarks, bold);

    // Taking height minus half gives the odd pixel to the lower line: 39 splits into 19 and 20.
    const QRect second(text.left(), text.top() + half, text.width(), area.height() - half);
    int lineLeft = second.left();
    if (!result.label.isEmpty() && !result.line.isEmpty()) {
        const QString label = result.label + QStringLiteral(": ");
        painter->setFont(small);
        painter->setPen(QColor(100, 116, 139));
        painter->drawText(second, Qt::AlignLeft | Qt::AlignVCenter, label);
        lineLeft += QFontMetrics(small).horizontalAdvance(label);
    }
    painter->setPen(QColor(51, 65, 85));
    // QRect::right() is left + width - 1, hence the + 1: with left 42, width 252 and a label of
    // 50, 293 - 92 + 1 = 202 remain.
    text_.draw(painter, QRect(lineLeft, second.top(), second.right() - lineLeft + 1, second.height()), result.line,
               result.lineMarks, option.font);
    painter->restore();
}

QSize BoardSearchDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    const QFontMetrics metrics(option.font);
    return {metrics.averageCharWidth() * 40, 2 * metrics.height() + 2 * kPadding};
}
