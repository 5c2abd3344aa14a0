#pragma once

#include "widgets/contacts/contact.h"

#include <QList>
#include <QString>

// What the filters and the search look at, taken from the contacts once per change of the list, so a keystroke
// in the search field is a plain substring scan: no JSON lookups, conversions or lower-casing per contact.
class ContactSearchIndex {
public:
    ContactSearchIndex() = default;
    explicit ContactSearchIndex(const ContactList& contacts) { rebuild(contacts); }

    void rebuild(const ContactList& contacts);
    qsizetype size() const { return entries_.size(); }

    // The rules of contactfilter::apply: indices of the contacts to list, in list order.
    QList<int> apply(const QString& filter, const QString& search) const;

private:
    struct Entry {
        // The lower-cased name, company, e-mail and tags, each ended by a separator no typed search holds.
        QString haystack;
        QString lastUpdated;
        bool favorite = false;
        bool work = false;
        bool personal = false;
    };

    bool matches(const Entry& entry, const QString& needle) const;

    QList<Entry> entries_;
};
