#pragma once

#include <QString>
#include <QStringList>

// Colours of the flashcards widget.
namespace flashpalette {

// The widget's own 15 background colours, by index.
const QStringList& colors();

// "#rrggbb" with each channel multiplied by `factor` and the fraction cut off, in lower-case hex; the input
// unchanged when it is not a six-digit hex colour.
QString darken(const QString& hexColor, double factor = 0.8);

} // namespace flashpalette
