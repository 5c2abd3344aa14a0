#pragma once

#include "persistence/record.h"

#include <QString>
#include <QVector>

// The decks the program carries itself: the sample deck, the emergency deck written into an empty decks folder,
// and the fixed online catalogue with the contents its simulated download writes.
namespace builtindecks {

inline const QString kSampleFile = QStringLiteral("sample_cards.json");
inline const QString kSampleName = QStringLiteral("Sample Cards");
inline const QString kEmergencyFile = QStringLiteral("emergency_test.json");
inline const QString kEmergencyName = QStringLiteral("Emergency Test Deck");

Record sampleDeck();
Record emergencyDeck();

struct CatalogueEntry {
    QString name;
    QString path; // under the deck server
    QString url;  // the server's base URL joined with the path; never fetched
    QString description;
    int card_count = 0; // as advertised, not the size of the deck the download builds
    QString category;
};

// The catalogue in its fixed order, its addresses under `serverUrl`.
QVector<CatalogueEntry> catalogue(const QString& serverUrl);

// The deck a download of `name` writes: the built-in cards for a catalogue name, else three placeholder cards.
// `description` is the catalogue's; "Downloaded deck" when empty. Keys in the order name, description, cards.
Record simulatedOnlineDeck(const QString& name, const QString& description);

// "AI & Machine Learning" → "ai_&_machine_learning_online.json": spaces to underscores, lower case. Empty when
// the result could name anything but a plain file inside the decks folder.
QString onlineFileName(const QString& name);

} // namespace builtindecks
