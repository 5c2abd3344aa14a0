#include "widgets/contacts/contact_list_model.h"

#include <algorithm>

void ContactListModel::setContacts(const ContactList& contacts)
{
    beginResetModel();
    contents_.clear();
    contents_.reserve(contacts.size());
    for (const Record& c : contacts)
        contents_.append(ContactRowContent::from(c));
    rows_.clear();
    endResetModel();
    Q_EMIT contentsReplaced();
}

void ContactListModel::setRows(QList<int> contactIndices)
{
    contactIndices.removeIf([this](int i) { return i < 0 || i >= contents_.size(); });
    // Typing on in a search that still shows the same rows changes nothing: the view keeps its layout, its
    // scroll position and its current row.
    // (Compared element by element: QList's own comparison hands memcmp null pointers for empty lists.)
    if (contactIndices.size() == rows_.size() &&
        std::equal(contactIndices.cbegin(), contactIndices.cend(), rows_.cbegin()))
        return;
    beginResetModel();
    rows_ = std::move(contactIndices);
    endResetModel();
}

int ContactListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant ContactListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return content(index.row()).name;
    case Qt::AccessibleTextRole:
        return content(index.row()).texts().join(QLatin1Char('\n'));
    case ContactIndexRole:
        return rows_.at(index.row());
    default:
        return QVariant();
    }
}

int ContactListModel::contactIndex(int row) const
{
    return row >= 0 && row < rows_.size() ? rows_.at(row) : -1;
}
