// Reads arbitrary bytes as a vCard file: no crash, hang or sanitizer report; every contact read has a name; and
// the contacts read, written out by the program's vCard export and read again, come back the same.
#include "widgets/contacts/contact_exchange.h"
#include "widgets/contacts/contact_import.h"
#include "widgets/contacts/vcard_reader.h"

#include <cstdint>
#include <cstdlib>

namespace {
QStringList summary(const ContactList& contacts)
{
    QStringList lines;
    for (const Record& c : contacts) {
        lines << QStringList{contact::text(c, "name"),          contact::text(c, "email"), contact::text(c, "phone"),
                             contact::text(c, "company"),       contact::text(c, "title"), contact::text(c, "notes"),
                             contact::tags(c).join(QChar(0x1F))}
                     .join(QChar(0x1E));
    }
    return lines;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QDateTime now(QDate(2025, 1, 1), QTime(0, 0));
    vcardreader::parse(bytes);
    const contactimport::Batch batch = contactimport::readVcard(bytes, now);
    for (const Record& c : batch.contacts) {
        if (contact::text(c, "name").isEmpty())
            std::abort();
    }
    const contactimport::Batch again = contactimport::readVcard(contactexchange::exportVcard(batch.contacts), now);
    if (summary(again.contacts) != summary(batch.contacts))
        std::abort();
    return 0;
}
