#pragma once

#include "widgets/contacts/contact.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The exchange formats of the contact list: CSV import and export, vCard 3.0 export, the statistics text.
// Reading other programs' files, vCard included, is contactimport's.
namespace contactexchange {

// The contacts of a CSV file (contactimport::readCsv without its report): the first row names the columns, in
// any order, matched by name ignoring case; missing ones and the cells of a short row are empty. Rows with a
// blank name are skipped; contacts are not favourites and are stamped with `now`.
ContactList importCsv(const QByteArray& bytes, const QDateTime& now);

// Header "Name,Email,Phone,Company,Title,Tags,Favorite", then one row per contact, CR LF line ends.
QByteArray exportCsv(const ContactList& contacts);

// One vCard 3.0 per contact: FN and N always; EMAIL, TEL, ORG, TITLE, NOTE and CATEGORIES (the tags) when set.
// Lines end in CR LF and are folded at 75 octets; an empty line follows each card. Values are escaped as vCard
// text, so a line break in a value cannot start a new property.
QByteArray exportVcard(const ContactList& contacts);

// The text of the statistics box.
QString statisticsText(const ContactList& contacts, const QDateTime& now);

// "contacts_backup_YYYYMMDD_HHMMSS.json".
QString backupFileName(const QDateTime& now);

} // namespace contactexchange
