#include "widgets/contacts/contact_filter.h"

#include <algorithm>

namespace contactfilter {

namespace {
bool passesFilter(const Record& contact, const QString& filter)
{
    if (filter == QLatin1String("favorite"))
        return contact::isFavorite(contact);
    if (filter == QLatin1String("work") || filter == QLatin1String("personal"))
        return contact::tags(contact).contains(filter);
    return true;
}

bool matchesSearch(const Record& contact, const QString& needle)
{
    for (const char* key : {"name", "company", "email"}) {
        if (contact::text(contact, key).toLower().contains(needle))
            return true;
    }
    const QStringList tags = contact::tags(contact);
    return std::any_of(tags.cbegin(), tags.cend(), [&](const QString& tag) { return tag.toLower().contains(needle); });
}
} // namespace

const QStringList& keys()
{
    static const QStringList list = {QStringLiteral("all"), QStringLiteral("favorite"), QStringLiteral("work"),
                                     QStringLiteral("personal"), QStringLiteral("recent")};
    return list;
}

QList<int> apply(const ContactList& contacts, const QString& filter, const QString& search)
{
    QList<int> shown;
    for (int i = 0; i < contacts.size(); ++i) {
        if (passesFilter(contacts.at(i), filter))
            shown.append(i);
    }
    if (filter == QLatin1String("recent")) {
        QStringList stamps;
        stamps.reserve(contacts.size());
        for (const Record& contact : contacts)
            stamps << contact::text(contact, "last_updated");
        std::stable_sort(shown.begin(), shown.end(), [&](int a, int b) { return stamps.at(a) > stamps.at(b); });
        if (shown.size() > kRecentCount)
            shown.resize(kRecentCount);
    }
    if (!search.isEmpty()) {
        const QString needle = search.toLower();
        shown.erase(
            std::remove_if(shown.begin(), shown.end(), [&](int i) { return !matchesSearch(contacts.at(i), needle); }),
            shown.end());
    }
    return shown;
}

} // namespace contactfilter
