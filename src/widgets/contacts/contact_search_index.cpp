#include "widgets/contacts/contact_search_index.h"

#include "widgets/contacts/contact_filter.h"

#include <algorithm>

namespace {
// The unit separator: it ends every field, so a search cannot match across two of them.
constexpr QChar kFieldEnd(0x1F);
} // namespace

void ContactSearchIndex::rebuild(const ContactList& contacts)
{
    entries_.clear();
    entries_.reserve(contacts.size());
    for (const Record& c : contacts) {
        Entry entry;
        const QStringList tags = contact::tags(c);
        for (const char* key : {"name", "company", "email"})
            entry.haystack += contact::text(c, key).toLower() + kFieldEnd;
        for (const QString& tag : tags)
            entry.haystack += tag.toLower() + kFieldEnd;
        entry.lastUpdated = contact::text(c, "last_updated");
        entry.favorite = contact::isFavorite(c);
        entry.work = tags.contains(QLatin1String("work"));
        entry.personal = tags.contains(QLatin1String("personal"));
        entries_.append(std::move(entry));
    }
}

bool ContactSearchIndex::matches(const Entry& entry, const QString& needle) const
{
    if (!needle.contains(kFieldEnd))
        return entry.haystack.contains(needle);
    // A pasted search holding the separator is looked for field by field.
    const QStringList fields = entry.haystack.split(kFieldEnd);
    return std::any_of(fields.cbegin(), fields.cend(), [&](const QString& field) { return field.contains(needle); });
}

QList<int> ContactSearchIndex::apply(const QString& filter, const QString& search) const
{
    QList<int> shown;
    shown.reserve(entries_.size());
    const bool favorite = filter == QLatin1String("favorite");
    const bool work = filter == QLatin1String("work");
    const bool personal = filter == QLatin1String("personal");
    for (int i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_.at(i);
        if ((favorite && !e.favorite) || (work && !e.work) || (personal && !e.personal))
            continue;
        shown.append(i);
    }
    if (filter == QLatin1String("recent")) {
        std::stable_sort(shown.begin(), shown.end(),
                         [&](int a, int b) { return entries_.at(a).lastUpdated > entries_.at(b).lastUpdated; });
        if (shown.size() > contactfilter::kRecentCount)
            shown.resize(contactfilter::kRecentCount);
    }
    if (!search.isEmpty()) {
        const QString needle = search.toLower();
        shown.erase(std::remove_if(shown.begin(), shown.end(), [&](int i) { return !matches(entries_.at(i), needle); }),
                    shown.end());
    }
    return shown;
}
