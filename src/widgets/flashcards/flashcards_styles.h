#pragma once

#include <QString>

// Style sheets of the flashcards widget and its dialogs.
namespace flashstyles {

QString titleEdit();
QString deckCombo();
QString menuButton();
QString cardArea();
QString cardLabel();
QString navButton();
QString progressLabel();
QString answerButton();
// A rating button in its colour, hovered in the darkened colour.
QString ratingButton(const QString& color);
// "📂 Load" and "+ Card".
QString actionButton(const QString& color, const QString& hover);
QString message();
QString menu();
// A square of the colour row in the menu.
QString colorSquare(const QString& color);

// Deck loader.
QString loaderHeading();
QString loaderSection();
QString loaderDeckButton(const QString& background, const QString& hover, const QString& hoverBorder);
QString loaderEmpty();
QString loaderSeparator();
QString loaderClose();

// Add-card dialog.
QString cardDialog();
QString cardEditor();
QString dialogButton(const QString& color, const QString& hover);

} // namespace flashstyles
