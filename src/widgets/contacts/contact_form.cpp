#include "widgets/contacts/contact_form.h"

#include "widgets/contacts/contact.h"

namespace contactform {

const QStringList& fieldKeys()
{
    static const QStringList keys = {QStringLiteral("name"),    QStringLiteral("email"), QStringLiteral("phone"),
                                     QStringLiteral("company"), QStringLiteral("title"), QStringLiteral("notes")};
    return keys;
}

QString selectionLine(QStringList tags, bool afterToggle)
{
    if (tags.isEmpty())
        return afterToggle ? QStringLiteral("Selected: None") : QStringLiteral("Selected: ");
    tags.sort();
    return QStringLiteral("Selected: ") + tags.join(QStringLiteral(", "));
}

Record buildContact(const QMap<QString, QString>& fields, bool favorite, const QStringList& tags, const Record& edited,
                    const QDateTime& now)
{
    Record contact = Record::object();
    for (const QString& key : fieldKeys())
        contact[rec::fromQString(key)] = rec::fromQString(fields.value(key).trimmed());
    contact["favorite"] = favorite;
    Record tagArray = Record::array();
    for (const QString& tag : tags)
        tagArray.push_back(rec::fromQString(tag));
    contact["tags"] = std::move(tagArray);
    const std::string stamp = rec::fromQString(contact::timestamp(now));
    contact["last_updated"] = stamp;
    if (edited.is_object() && edited.contains("created"))
        contact["created"] = edited["created"];
    else
        contact["created"] = stamp;
    return contact;
}

} // namespace contactform
