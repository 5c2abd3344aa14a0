// Deck files and stored flashcards records come from outside: whatever their bytes, reading them must end in a
// deck, a clean refusal or a fallback, and a study session over what was read must stay in bounds.
#include "platform/console.h"
#include "widgets/flashcards/deck_collection.h"
#include "widgets/flashcards/deck_file.h"
#include "widgets/flashcards/study_session.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        setLogSink([](const QString&) {});
        return true;
    }();
    (void)quiet;

    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const deckfile::DeckFile deck = deckfile::parse(bytes, QStringLiteral("fuzz_deck.json"));
        // The same document read back as a widget record: decks, then progress.
        Record stored = Record::object();
        stored[rec::fromQString(deck.name)] = deck.document.contains("cards") ? deck.document["cards"] : Record();
        const DeckCollection decks = DeckCollection::fromRecord(stored);
        Record progress = deck.document.contains("study_progress") ? deck.document["study_progress"] : Record();
        StudySession session;
        session.start(deck.name, decks.cards(deck.name), progress, 2460500);
        while (session.current()) {
            (void)StudySession::answerHtml(session.current()->card);
            session.rate(schedule::Rating::Easy, progress, 2460500);
        }
        (void)session.progressText(0, decks.cardCount(deck.name));
    } catch (const deckfile::DeckFileError&) {
    }
    return 0;
}
