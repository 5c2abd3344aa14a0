#include "widgets/flashcards/builtin_decks.h"

#include "widgets/flashcards/deck_file.h"

#include <utility>
#include <vector>

namespace builtindecks {

namespace {
using Pairs = std::vector<std::pair<const char*, const char*>>;

Record cardsOf(Pairs pairs)
{
    Record cards = Record::array();
    for (const auto& [question, answer] : pairs)
        cards.push_back(deckfile::card(QString::fromUtf8(question), QString::fromUtf8(answer)));
    return cards;
}

struct OnlineDeck {
    const char* name;
    const char* path;
    const char* description;
    int cardCount;
    const char* category;
    Pairs cards;
};

const std::vector<OnlineDeck>& onlineDecks()
{
    static const std::vector<OnlineDeck> decks = {
        {"Spanish Basics",
         "/flashcards/spanish-basics.json",
         "Basic Spanish vocabulary and phrases",
         50,
         "Language",
         {{"Hello", "Hola"},
          {"Goodbye", "Adiós"},
          {"Thank you", "Gracias"},
          {"Please", "Por favor"},
          {"Yes", "Sí"},
          {"No", "No"},
          {"How are you?", "¿Cómo estás?"},
          {"My name is...", "Me llamo..."}}},
        {"Programming Concepts",
         "/flashcards/programming-concepts.json",
         "Fundamental programming concepts and terms",
         45,
         "Technology",
         {{"What is a variable?", "A named storage location in memory"},
          {"What is a function?", "A reusable block of code"},
          {"What is OOP?", "Object-Oriented Programming"},
          {"What is an algorithm?", "A step-by-step procedure"},
          {"What is a loop?", "A structure that repeats code"},
          {"What is debugging?", "Finding and fixing errors in code"}}},
        {"Science Facts",
         "/flashcards/science-facts.json",
         "Interesting science facts and discoveries",
         40,
         "Science",
         {{"How many planets in our solar system?", "8"},
          {"Chemical symbol for gold", "Au"},
          {"Speed of light", "299,792,458 m/s"},
          {"Largest planet in solar system", "Jupiter"},
          {"Human body temperature", "37°C / 98.6°F"}}},
        {"History Timeline",
         "/flashcards/history-timeline.json",
         "Key historical events and dates",
         35,
         "History",
         {{"Year World War II ended", "1945"},
          {"First moon landing", "1969"},
          {"Fall of Berlin Wall", "1989"},
          {"American independence", "1776"},
          {"French Revolution", "1789"}}},
        {"Business English",
         "/flashcards/business-english.json",
         "Business communication and vocabulary",
         30,
         "Language",
         {{"What is a stakeholder?", "Person with interest in business"},
          {"Meaning of ROI", "Return On Investment"},
          {"What is a business plan?", "Document outlining business goals"}}},
        {"AI & Machine Learning",
         "/flashcards/ai-ml-concepts.json",
         "Artificial Intelligence and Machine Learning concepts",
         25,
         "Technology",
         {{"What is Machine Learning?", "AI that learns from data"},
          {"What is neural network?", "Computing system inspired by brain"},
          {"What is deep learning?", "ML using multiple layers"}}},
        {"Healthy Living",
         "/flashcards/healthy-living.json",
         "Health, nutrition and wellness tips",
         20,
         "Health",
         {{"Recommended water intake", "8 glasses per day"},
          {"Benefits of exercise", "Improves cardiovascular health"},
          {"Importance of sleep", "Essential for recovery"}}},
        {"Design Principles",
         "/flashcards/design-principles.json",
         "Fundamental design principles and concepts",
         15,
         "Design",
         {{"What is contrast?", "Difference between elements"},
          {"What is alignment?", "Arrangement in straight line"},
          {"What is proximity?", "Grouping related elements"}}},
    };
    return decks;
}
} // namespace

Record sampleDeck()
{
    return deckfile::document(
        kSampleName, QStringLiteral("Basic sample cards to get started"), QStringLiteral("General"),
        cardsOf(
            {{"What is the capital of France?", "Paris"}, {"2 + 2 = ?", "4"}, {"Chemical symbol for water", "H₂O"}}));
}

Record emergencyDeck()
{
    return deckfile::document(kEmergencyName, QStringLiteral("Deck creado automáticamente para diagnóstico"),
                              QStringLiteral("Test"),
                              cardsOf({{"¿Cuál es la capital de Francia?", "París"},
                                       {"2 + 2 = ?", "4"},
                                       {"¿Qué significa HTML?", "HyperText Markup Language"}}));
}

QVector<CatalogueEntry> catalogue(const QString& serverUrl)
{
    QVector<CatalogueEntry> entries;
    for (const OnlineDeck& deck : onlineDecks()) {
        const QString path = QString::fromUtf8(deck.path);
        entries.append({QString::fromUtf8(deck.name), path, serverUrl + path, QString::fromUtf8(deck.description),
                        deck.cardCount, QString::fromUtf8(deck.category)});
    }
    return entries;
}

Record simulatedOnlineDeck(const QString& name, const QString& description)
{
    const QString text = description.isEmpty() ? QStringLiteral("Downloaded deck") : description;
    for (const OnlineDeck& deck : onlineDecks()) {
        if (name == QString::fromUtf8(deck.name))
            return deckfile::document(name, text, QString(), cardsOf(deck.cards));
    }
    Record cards = Record::array();
    for (int n = 1; n <= 3; ++n)
        cards.push_back(deckfile::card(QStringLiteral("Sample question %1 for %2").arg(QString::number(n), name),
                                       QStringLiteral("Sample answer %1").arg(n)));
    return deckfile::document(name, text, QString(), cards);
}

QString onlineFileName(const QString& name)
{
    QString file = name;
    file.replace(QLatin1Char(' '), QLatin1Char('_'));
    file = file.toLower() + QStringLiteral("_online.json");
    // The name becomes a path component: it must not climb out of or reach below the decks folder.
    if (file.contains(QLatin1Char('/')) || file.contains(QLatin1Char('\\')) || file.contains(QChar(0)))
        return QString();
    return file;
}

} // namespace builtindecks
