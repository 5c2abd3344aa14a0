#include "widgets/flashcards/deck_names.h"

#include <QList>

namespace decknames {

QString fromFileName(const QString& fileName)
{
    QString base = fileName;
    base.remove(QStringLiteral(".json"));
    base.replace(QLatin1Char('_'), QLatin1Char(' '));

    // Works on code points so letters outside the basic plane are cased too.
    const QList<uint> points = base.toUcs4();
    QString named;
    named.reserve(base.size());
    bool inWord = false;
    for (uint point : points) {
        char32_t c = static_cast<char32_t>(point);
        if (QChar::isLetter(c)) {
            c = inWord ? QChar::toLower(c) : QChar::toTitleCase(c);
            inWord = true;
        } else {
            inWord = false;
        }
        named.append(QString::fromUcs4(&c, 1));
    }
    return named;
}

QString deckName(const Record& document, const QString& fileName)
{
    // Only texts name a deck: a number under "name" is no name, and the title or file name serve instead.
    const auto text = [&document](const char* key) {
        return rec::has(document, key) && document[key].is_string() ? rec::stringOr(document, key, QString())
                                                                    : QString();
    };
    const QString name = text("name");
    if (!name.isEmpty())
        return name;
    const QString title = text("title");
    if (!title.isEmpty())
        return title;
    return fromFileName(fileName);
}

} // namespace decknames
