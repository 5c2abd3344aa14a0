// Reads arbitrary bytes as CSV: no crash or sanitizer report, every row read writes back to text that reads the
// same rows, and the contact import over the same bytes (encoding, separator and columns detected) takes at most
// one contact per row after the header, each with a name.
#include "widgets/contacts/contact_import.h"
#include "widgets/contacts/csv_format.h"
#include "widgets/contacts/import_text.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const QList<QStringList> rows = csvformat::parse(bytes);
        QByteArray written;
        for (const QStringList& row : rows)
            written += csvformat::formatRow(row);
        if (csvformat::parse(written) != rows)
            std::abort();
    } catch (const csvformat::CsvError&) {
        // Not UTF-8: the import below still reads it, as Windows-1252.
    }
    const QString text = importtext::decode(bytes).text;
    const QList<QStringList> rows = csvformat::parse(text.toUtf8(), csvformat::detectSeparator(text));
    const contactimport::Batch batch = contactimport::readCsv(bytes, QDateTime(QDate(2025, 1, 1), QTime(0, 0)));
    if (!rows.isEmpty() && batch.contacts.size() + batch.skipped.total() >= rows.size())
        std::abort();
    for (const Record& c : batch.contacts) {
        if (contact::text(c, "name").trimmed().isEmpty())
            std::abort();
    }
    return 0;
}
