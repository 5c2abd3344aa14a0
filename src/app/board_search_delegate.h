#pragma once

#include "search/board_search.h"

#include <QStyledItemDelegate>

// Paints a row of the board's search: the kind's icon, the widget's title with the kind's name, and below
// them the line found, each with the query's words marked.
class BoardSearchDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static const QColor kMarkColor;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Draws `text` on one line in `rect`, cut with "…" where it does not fit, the marked parts on a highlight.
    static void drawMarked(QPainter* painter, const QRect& rect, const QString& text, const boardsearch::Marks& marks,
                           const QFont& font, const QColor& color);
};
