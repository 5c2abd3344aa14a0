// Reads arbitrary bytes as CSV: no crash or sanitizer report, every row read writes back to text that reads the
// same rows, and the contact import over the same bytes either succeeds or fails cleanly.
#include "widgets/contacts/contact_exchange.h"
#include "widgets/contacts/csv_format.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QList<QStringList> rows;
    try {
        rows = csvformat::parse(bytes);
    } catch (const csvformat::CsvError&) {
        return 0;
    }
    QByteArray written;
    for (const QStringList& row : rows)
        written += csvformat::formatRow(row);
    if (csvformat::parse(written) != rows)
        std::abort();
    const ContactList contacts = contactexchange::importCsv(bytes, QDateTime(QDate(2025, 1, 1), QTime(0, 0)));
    if (contacts.size() >= rows.size() && !rows.isEmpty())
        std::abort();
    return 0;
}
