#pragma once

#include "app/marked_text_painter.h"

#include <QStyledItemDelegate>

// Paints a row of the board's search: the kind's icon, the widget's title with the kind's name, and below
// them the line found, each with the query's words marked.
class BoardSearchDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    mutable MarkedTextPainter text_;
};
