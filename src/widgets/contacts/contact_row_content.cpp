#include "widgets/contacts/contact_row_content.h"

ContactRowContent ContactRowContent::from(const Record& contact)
{
    ContactRowContent row;
    row.name = contact::displayName(contact);
    row.favorite = contact::isFavorite(contact);
    row.companyLine = contact::companyLine(contact);
    const QString email = contact::text(contact, "email");
    if (!email.isEmpty())
        row.emailLine = QStringLiteral("📧 ") + email;
    const QString phone = contact::text(contact, "phone");
    if (!phone.isEmpty())
        row.phoneLine = QStringLiteral("📞 ") + phone;
    row.tags = contact::tags(contact).mid(0, kMaxTags);
    return row;
}

QStringList ContactRowContent::texts() const
{
    QStringList result = {name};
    if (favorite)
        result << QStringLiteral("⭐");
    for (const QString* line : {&companyLine, &emailLine, &phoneLine}) {
        if (!line->isEmpty())
            result << *line;
    }
    return result + tags;
}
