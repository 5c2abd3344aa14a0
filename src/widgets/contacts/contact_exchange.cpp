#include "widgets/contacts/contact_exchange.h"

#include "widgets/contacts/csv_format.h"

#include <QStringList>

#include <algorithm>

namespace contactexchange {

namespace {
QString cell(const QStringList& row, qsizetype column)
{
    return column >= 0 && column < row.size() ? row.at(column) : QString();
}

Record stringArray(const QStringList& values)
{
    Record array = Record::array();
    for (const QString& value : values)
        array.push_back(rec::fromQString(value));
    return array;
}

// vCard 3.0 text escaping: backslash, comma and semicolon are escaped, every line break becomes "\n".
QString vcardText(QString value)
{
    value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    value.replace(QLatin1Char(','), QStringLiteral("\\,"));
    value.replace(QLatin1Char(';'), QStringLiteral("\\;"));
    value.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
    value.replace(QLatin1Char('\r'), QStringLiteral("\\n"));
    value.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return value;
}
} // namespace

ContactList importCsv(const QByteArray& bytes, const QDateTime& now)
{
    const QList<QStringList> rows = csvformat::parse(bytes);
    ContactList contacts;
    if (rows.isEmpty())
        return contacts;
    const QStringList& header = rows.first();
    const auto column = [&](const char* name) { return header.indexOf(QLatin1String(name)); };
    const qsizetype name = column("Name");
    const qsizetype email = column("Email");
    const qsizetype phone = column("Phone");
    const qsizetype company = column("Company");
    const qsizetype title = column("Title");
    const qsizetype tags = column("Tags");
    const std::string stamp = rec::fromQString(contact::timestamp(now));

    for (qsizetype r = 1; r < rows.size(); ++r) {
        const QStringList& row = rows.at(r);
        const QString contactName = cell(row, name);
        if (contactName.trimmed().isEmpty())
            continue;
        QStringList tagList;
        for (const QString& part : cell(row, tags).split(QLatin1Char(','))) {
            const QString tag = part.trimmed();
            if (!tag.isEmpty())
                tagList << tag;
        }
        Record contact = Record::object();
        contact["name"] = rec::fromQString(contactName);
        contact["email"] = rec::fromQString(cell(row, email));
        contact["phone"] = rec::fromQString(cell(row, phone));
        contact["company"] = rec::fromQString(cell(row, company));
        contact["title"] = rec::fromQString(cell(row, title));
        contact["tags"] = stringArray(tagList);
        contact["favorite"] = false;
        contact["created"] = stamp;
        contact["last_updated"] = stamp;
        contacts.append(std::move(contact));
    }
    return contacts;
}

QByteArray exportCsv(const ContactList& contacts)
{
    QByteArray out = csvformat::formatRow({QStringLiteral("Name"), QStringLiteral("Email"), QStringLiteral("Phone"),
                                           QStringLiteral("Company"), QStringLiteral("Title"), QStringLiteral("Tags"),
                                           QStringLiteral("Favorite")});
    for (const Record& c : contacts) {
        out += csvformat::formatRow({contact::text(c, "name"), contact::text(c, "email"), contact::text(c, "phone"),
                                     contact::text(c, "company"), contact::text(c, "title"),
                                     contact::tags(c).join(QLatin1Char(',')),
                                     contact::isFavorite(c) ? QStringLiteral("Yes") : QStringLiteral("No")});
    }
    return out;
}

QByteArray exportVcard(const ContactList& contacts)
{
    QString out;
    const auto line = [&out](const QString& text) { out += text + QLatin1Char('\n'); };
    for (const Record& c : contacts) {
        line(QStringLiteral("BEGIN:VCARD"));
        line(QStringLiteral("VERSION:3.0"));
        line(QStringLiteral("FN:") + vcardText(contact::text(c, "name")));
        const std::pair<const char*, const char*> optional[] = {
            {"EMAIL:", "email"}, {"TEL:", "phone"}, {"ORG:", "company"}, {"TITLE:", "title"}};
        for (const auto& [property, key] : optional) {
            const QString value = contact::text(c, key);
            if (!value.isEmpty())
                line(QLatin1String(property) + vcardText(value));
        }
        line(QStringLiteral("END:VCARD"));
        line(QString());
    }
    return out.toUtf8();
}

QString statisticsText(const ContactList& contacts, const QDateTime& now)
{
    const auto total = contacts.size();
    const auto favorites = std::count_if(contacts.cbegin(), contacts.cend(), contact::isFavorite);
    const auto withEmail = std::count_if(contacts.cbegin(), contacts.cend(),
                                         [](const Record& c) { return !contact::text(c, "email").isEmpty(); });
    const auto withPhone = std::count_if(contacts.cbegin(), contacts.cend(),
                                         [](const Record& c) { return !contact::text(c, "phone").isEmpty(); });
    const QString indent(8, QLatin1Char(' '));
    const QStringList lines = {
        QStringLiteral("📊 Contact Statistics:"),
        indent,
        indent + QStringLiteral("• Total Contacts: %1").arg(total),
        indent + QStringLiteral("• Favorites: %1").arg(favorites),
        indent + QStringLiteral("• With Email: %1").arg(withEmail),
        indent + QStringLiteral("• With Phone: %1").arg(withPhone),
        indent + QStringLiteral("• Without Email: %1").arg(total - withEmail),
        indent + QStringLiteral("• Without Phone: %1").arg(total - withPhone),
        indent,
        indent + QStringLiteral("Last Updated: %1").arg(now.toString(QStringLiteral("yyyy-MM-dd HH:mm"))),
    };
    return lines.join(QLatin1Char('\n'));
}

QString backupFileName(const QDateTime& now)
{
    return QStringLiteral("contacts_backup_%1.json").arg(now.toString(QStringLiteral("yyyyMMdd_HHmmss")));
}

} // namespace contactexchange
