#pragma once

#include "widgets/contacts/contact_row_painter.h"

#include <QStyledItemDelegate>

class ContactListModel;

// Paints the contact list's rows (ContactRowPainter) over the item background of the list's style sheet
// (selected, hovered), each row as wide as the list's viewport and as high as its content.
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
    const ContactListModel* model_;
    ContactRowPainter painter_;
};
