#pragma once

#include "widgets/contacts/contact_row_painter.h"

#include <QStyledItemDelegate>

class ContactListModel;

// Paints the contact list's rows (ContactRowPainter) over the item background of the list's style sheet
// (selected, hovered), each row as wide as the list's viewport and as high as its content. Row heights are kept
// per contact for the current width, so laying out thousands of rows after a keystroke costs a lookup each.
class ContactRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    ContactRowDelegate(const ContactListModel* model, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    const ContactRowPainter& rowPainter() const { return painter_; }
    // The width rows are laid out to in a view: its viewport's.
    static int rowWidth(const QStyleOptionViewItem& option);

private:
    void forgetHeights();

    const ContactListModel* model_;
    ContactRowPainter painter_;
    // By index into the contact list; -1 not yet measured at heightsWidth_.
    mutable QList<int> heights_;
    mutable int heightsWidth_ = -1;
};
