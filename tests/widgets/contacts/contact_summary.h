#pragma once

#include "widgets/contacts/contact.h"

#include <QStringList>

// One line per contact for comparing imports: name|email|phone|company|title|tags joined by ";" — and "|notes"
// when the contact has a notes key.
inline QStringList summary(const ContactList& contacts)
{
    QStringList lines;
    for (const Record& c : contacts) {
        QStringList fields = {contact::text(c, "name"),    contact::text(c, "email"), contact::text(c, "phone"),
                              contact::text(c, "company"), contact::text(c, "title"), contact::tags(c).join(';')};
        if (c.contains("notes"))
            fields << contact::text(c, "notes");
        lines << fields.join('|');
    }
    return lines;
}
