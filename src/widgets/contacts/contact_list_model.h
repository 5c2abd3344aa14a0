#pragma once

#include "widgets/contacts/contact.h"
#include "widgets/contacts/contact_row_content.h"

#include <QAbstractListModel>
#include <QList>

// The rows of the contact list: the contacts the filter and search let through, in their order. Row texts are
// taken from the contacts once per change of the list; a new search only changes which rows there are.
class ContactListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        // The row's index into the contact list.
        ContactIndexRole = Qt::UserRole + 1,
    };

    using QAbstractListModel::QAbstractListModel;

    // Takes the row texts of every contact; the rows shown are set by setRows.
    void setContacts(const ContactList& contacts);
    // The contacts to show, by index into the contact list (indices outside it are dropped). The same rows as
    // before change nothing.
    void setRows(QList<int> contactIndices);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // Display: the name; accessible text: every text of the row; ContactIndexRole.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The index into the contact list of a row, or -1.
    int contactIndex(int row) const;
    const QList<int>& rows() const { return rows_; }
    // How many contacts the rows are taken from.
    qsizetype contactCount() const { return contents_.size(); }
    // The texts of a row; `row` must be valid.
    const ContactRowContent& content(int row) const { return contents_.at(rows_.at(row)); }

Q_SIGNALS:
    // The row texts were taken anew (setContacts): what was measured from them no longer holds.
    void contentsReplaced();

private:
    QList<ContactRowContent> contents_;
    QList<int> rows_;
};
