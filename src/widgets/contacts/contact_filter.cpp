#include "widgets/contacts/contact_filter.h"

#include "widgets/contacts/contact_search_index.h"

namespace contactfilter {

const QStringList& keys()
{
    static const QStringList list = {QStringLiteral("all"), QStringLiteral("favorite"), QStringLiteral("work"),
                                     QStringLiteral("personal"), QStringLiteral("recent")};
    return list;
}

QList<int> apply(const ContactList& contacts, const QString& filter, const QString& search)
{
    return ContactSearchIndex(contacts).apply(filter, search);
}

} // namespace contactfilter
