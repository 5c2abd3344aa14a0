/*
 * Checks which contacts a filter and a search text leave visible, and in what order.
 * contactfilter::apply() returns indices into the list, so names() turns them back into names and
 * the expected results stay readable. person() builds one record, sample() builds the small list
 * that the table-driven filters() test runs on, and the last test builds its own longer list for
 * the limit of the recent filter. No state is shared: each test makes its contacts afresh.
 */
#include "widgets/contacts/contact_filter.h"

#include <QTest>

namespace {
Record person(const QString& name, const QString& stamp = QString(), const QStringList& tags = {},
              bool favorite = false)
{
    Record c = Record::object();
    c["name"] = rec::fromQString(name);
    c["email"] = rec::fromQString(name.toLower() + QStringLiteral("@mail.test"));
    c["phone"] = "555-0100";
    c["company"] = "";
    c["title"] = "Engineer";
    c["notes"] = "met at the fair";
    c["favorite"] = favorite;
    c["tags"] = Record::array();
    for (const QString& tag : tags)
        c["tags"].push_back(rec::fromQString(tag));
    // An empty stamp is still written as a string, which the recent filter must treat as undated.
    c["last_updated"] = rec::fromQString(stamp);
    return c;
}

// Keeps the order of the indices, so a comparison checks the sorting as well as the selection.
QStringList names(const ContactList& contacts, const QList<int>& shown)
{
    QStringList result;
    for (int i : shown)
        result << contact::text(contacts.at(i), "name");
    return result;
}

// The list order matters to the expected results. Ana and Dee carry the same stamp to make a tie,
// Bo's tag "Work" and Cy's "workshop" are near misses for "work", and Bo and Élodie have no date.
ContactList sample()
{
    ContactList list = {
        person(QStringLiteral("Ana"), QStringLiteral("2025-01-02T10:00:00"), {QStringLiteral("work")}, true),
        person(QStringLiteral("Bo"), QString(), {QStringLiteral("personal"), QStringLiteral("Work")}),
        person(QStringLiteral("Cy"), QStringLiteral("2025-03-01T08:00:00.500000"), {QStringLiteral("workshop")}),
        person(QStringLiteral("Dee"), QStringLiteral("2025-01-02T10:00:00"), {}, true),
    };
    list[1]["company"] = "ACME Corp";
    list << person(QStringLiteral("Élodie"));
    return list;
}
} // namespace

class TestContactFilter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void filters_data();
    void filters();
    void recentKeepsTheNewestTenEmptyLast();
};

void TestContactFilter::filters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("all in list order") << "all"
                                       << "" << QStringList{"Ana", "Bo", "Cy", "Dee", "Élodie"};
    QTest::newRow("favourites") << "favorite"
                                << "" << QStringList{"Ana", "Dee"};
    QTest::newRow("work tag exactly, not Work or workshop") << "work"
                                                            << "" << QStringList{"Ana"};
    QTest::newRow("personal") << "personal"
                              << "" << QStringList{"Bo"};
    // Cy is from March and leads. Ana and Dee tie on 2 January and keep their list order, then the
    // undated Bo and Élodie follow in theirs.
    QTest::newRow("recent: newest first, ties in list order, empty last")
        << "recent"
        << "" << QStringList{"Cy", "Ana", "Dee", "Bo", "Élodie"};
    QTest::newRow("search by company in any case") << "all"
                                                   << "acme" << QStringList{"Bo"};
    QTest::newRow("search by name") << "all"
                                    << "DE" << QStringList{"Dee"};
    QTest::newRow("search by e-mail") << "all"
                                      << "cy@mail" << QStringList{"Cy"};
    // Filters compare whole tags, but the search accepts a part: "shop" finds Cy through
    // "workshop".
    QTest::newRow("search by part of a tag") << "all"
                                             << "shop" << QStringList{"Cy"};
    QTest::newRow("search narrows a filter") << "favorite"
                                             << "ana" << QStringList{"Ana"};
    QTest::newRow("phone is not searched") << "all"
                                           << "555" << QStringList{};
    QTest::newRow("title is not searched") << "all"
                                           << "engineer" << QStringList{};
    QTest::newRow("notes are not searched") << "all"
                                            << "fair" << QStringList{};
    // Bo's name ends and his e-mail starts in "bo" + "bo@": a search never runs from one field into the next.
    QTest::newRow("a search does not run across fields") << "all"
                                                         << "boacme" << QStringList{};
    // Even a term that contains the control character U+001F itself must not match Bo's name and
    // company together.
    QTest::newRow("a search holding the field separator") << "all" << QStringLiteral("bo\u001Facme") << QStringList{};
    QTest::newRow("non-ASCII case") << "all" << QStringLiteral("ÉLO") << QStringList{"Élodie"};
}

void TestContactFilter::filters()
{
    QFETCH(QString, filter);
    QFETCH(QString, search);
    QFETCH(QStringList, expected);
    const ContactList contacts = sample();
    QCOMPARE(names(contacts, contactfilter::apply(contacts, filter, search)), expected);
}

void TestContactFilter::recentKeepsTheNewestTenEmptyLast()
{
    ContactList contacts;
    contacts << person(QStringLiteral("undated"));
    // The day is padded to two digits, so c3 gets 2025-01-03 and the stamps sort the same way as
    // text and as dates.
    for (int i = 1; i <= 11; ++i)
        contacts << person(QStringLiteral("c%1").arg(i),
                           QStringLiteral("2025-01-%1T00:00:00").arg(i, 2, 10, QLatin1Char('0')));
    contacts << person(QStringLiteral("wrong type"));
    // A number instead of a string. It must count as undated, although its value would look like a
    // very late date.
    contacts.last()["last_updated"] = 20991231;

    QStringList expected;
    // Counts from c11 down to c2, which is ten names; c1 is the oldest dated contact and falls
    // out.
    for (int i = 11; i >= 2; --i)
        expected << QStringLiteral("c%1").arg(i);
    QCOMPARE(names(contacts, contactfilter::apply(contacts, QStringLiteral("recent"), QString())), expected);

    // Fewer than ten dated contacts: the undated ones fill up from the end, in list order.
    contacts.remove(1, 9);
    // Removing nine entries from position 1 took out c1 to c9, so undated, c10, c11 and the
    // wrongly typed contact are left.
    QCOMPARE(names(contacts, contactfilter::apply(contacts, QStringLiteral("recent"), QString())),
             (QStringList{"c11", "c10", "undated", "wrong type"}));
}

QTEST_GUILESS_MAIN(TestContactFilter)
#include "tst_contact_filter.moc"
