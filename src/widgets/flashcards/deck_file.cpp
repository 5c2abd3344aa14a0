#include "widgets/flashcards/deck_file.h"

#include "persistence/json_file.h"
#include "platform/console.h"
#include "widgets/flashcards/deck_names.h"

#include <QFile>
#include <QFileInfo>

namespace deckfile {

std::optional<QString> valueText(const Record& value)
{
    if (value.is_null())
        return std::nullopt;
    if (value.is_string())
        return rec::toQString(value.get<std::string>());
    return rec::toQString(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::optional<Record> normalizedCard(const Record& card)
{
    if (!card.is_object())
        return std::nullopt;
    const auto question = card.find("question");
    if (question == card.end())
        return std::nullopt;
    const std::optional<QString> questionText = valueText(*question);
    if (!questionText || questionText->trimmed().isEmpty())
        return std::nullopt;
    Record normalized = card;
    normalized["question"] = rec::fromQString(*questionText);
    const auto answer = card.find("answer");
    normalized["answer"] = rec::fromQString(answer == card.end() ? QString() : valueText(*answer).value_or(QString()));
    return normalized;
}

Record usableCards(const Record& cards, const QString& source, int* skipped)
{
    Record usable = Record::array();
    if (skipped)
        *skipped = 0;
    if (cards.is_null())
        return usable;
    if (!cards.is_array()) {
        logLine(QStringLiteral("⚠️ %1: \"cards\" is not a list; no cards read").arg(source));
        return usable;
    }
    int dropped = 0;
    for (const Record& card : cards) {
        if (auto normalized = normalizedCard(card))
            usable.push_back(std::move(*normalized));
        else
            ++dropped;
    }
    if (dropped > 0)
        logLine(
            QStringLiteral("⚠️ %1: %2 card(s) without a question skipped").arg(source, QString::number(dropped)));
    if (skipped)
        *skipped = dropped;
    return usable;
}

DeckFile read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DeckFileError(rec::fromQString(file.errorString()));
    return parse(file.readAll(), QFileInfo(path).fileName());
}

DeckFile parse(const QByteArray& bytes, const QString& fileName)
{
    Record document;
    try {
        document = jsonfile::parse(bytes);
    } catch (const jsonfile::JsonFileError& e) {
        throw DeckFileError(e.what());
    }
    if (!document.is_object())
        throw DeckFileError("the top level is not an object");

    DeckFile deck;
    deck.name = decknames::deckName(document, fileName);
    if (deck.name.isEmpty())
        throw DeckFileError("the deck has no name");
    deck.description = rec::stringOr(document, "description", QStringLiteral("No description available"));
    const auto cards = document.find("cards");
    deck.cards = usableCards(cards == document.end() ? Record() : *cards, fileName, &deck.skipped);
    deck.document = std::move(document);
    return deck;
}

Record card(const QString& question, const QString& answer)
{
    Record c = Record::object();
    c["question"] = rec::fromQString(question);
    c["answer"] = rec::fromQString(answer);
    return c;
}

Record document(const QString& name, const QString& description, const QString& category, const Record& cards)
{
    Record d = Record::object();
    d["name"] = rec::fromQString(name);
    d["description"] = rec::fromQString(description);
    if (!category.isEmpty())
        d["category"] = rec::fromQString(category);
    d["cards"] = cards;
    return d;
}

bool write(const QString& path, const Record& document, QString* error)
{
    return jsonfile::writeDocument(path, document, 2, error);
}

} // namespace deckfile
