#pragma once

#include "widgets/contacts/contact.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The exchange formats of the contact list: CSV import and export, vCard 3.0 export, the statistics text.
namespace contactexchange {

// The contacts of a CSV file whose first row names the columns "Name", "Email", "Phone", "Company", "Title"
// and "Tags" (exact names, any order, others ignored, missing ones empty, as are the cells of a short row).
// Rows with a blank name are skipped; tags are split at commas and trimmed; contacts are not favourites and
// are stamped with `now`. Throws csvformat::CsvError when the text cannot be read; nothing is taken then.
ContactList importCsv(const QByteArray& bytes, const QDateTime& now);

// Header "Name,Email,Phone,Company,Title,Tags,Favorite", then one row per contact, CR LF line ends.
QByteArray exportCsv(const ContactList& contacts);

// One vCard 3.0 per contact (FN always; EMAIL, TEL, ORG, TITLE when set), lines ended by LF, an empty line
// after each card. Values are escaped as vCard text, so a line break in a value cannot start a new property.
QByteArray exportVcard(const ContactList& contacts);

// The text of the statistics box.
QString statisticsText(const ContactList& contacts, const QDateTime& now);

// "contacts_backup_YYYYMMDD_HHMMSS.json".
QString backupFileName(const QDateTime& now);

} // namespace contactexchange
