#pragma once

#include "widgets/contacts/contact.h"

#include <QList>
#include <QString>

// Which contacts the manager lists: one of five filters, then the search text.
namespace contactfilter {

// "all", "favorite", "work", "personal", "recent", in the order of the filter buttons.
const QStringList& keys();

// How many contacts the "recent" filter keeps.
constexpr int kRecentCount = 10;

// Indices into `contacts` of the contacts to list, in list order. "recent" orders by last_updated as text,
// newest first, keeping the list order of equal values (so empty dates come last), and keeps the first ten.
// A non-empty search keeps contacts whose name, company, e-mail or a tag contains it, ignoring case.
QList<int> apply(const ContactList& contacts, const QString& filter, const QString& search);

} // namespace contactfilter
