#pragma once

#include "widgets/flashcards/builtin_decks.h"
#include "widgets/flashcards/deck_library.h"

#include <QDialog>

class DeckCollection;
class QVBoxLayout;

// "Load Flashcard Decks": one button per deck of the folder and per catalogue deck that is not loaded yet. It
// stays open after a choice (its buttons are not rebuilt) and reports choices by signal. It is a window of its
// own; the parent only keeps it above the always-on-top board.
class DeckLoaderDialog : public QDialog {
    Q_OBJECT
public:
    DeckLoaderDialog(const QVector<LibraryEntry>& local, const QVector<builtindecks::CatalogueEntry>& online,
                     const DeckCollection& loaded, QWidget* parent);

Q_SIGNALS:
    void loadRequested(const QString& name);
    void downloadRequested(const QString& name);

private:
    void addSection(QVBoxLayout* column, const QString& heading);
};
