#pragma once

#include "persistence/record.h"

#include <QDateTime>
#include <QMap>
#include <QStringList>

// The rules of the contact dialog that need no window.
namespace contactform {

// The keys of the dialog's text fields, in their order.
const QStringList& fieldKeys();

// "Selected: " and the tags sorted and joined with ", ". With no tag, nothing follows the colon when the dialog
// opens and "None" follows it once the user has toggled a tag.
QString selectionLine(QStringList tags, bool afterToggle);

// The contact the dialog returns: the trimmed texts of the fields (by key), the favourite mark, the tags,
// "last_updated" now and "created" kept from the edited contact when it has the key, otherwise now. Other keys
// of the edited contact are not carried over.
Record buildContact(const QMap<QString, QString>& fields, bool favorite, const QStringList& tags, const Record& edited,
                    const QDateTime& now);

} // namespace contactform
