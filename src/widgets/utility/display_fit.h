#pragma once

#include <QString>

#include <functional>

// How the calculator's one-line display shows a value of any length: at the largest font size at which the
// whole value fits, down to a floor; below the floor, at the floor size, the value's start followed by an
// ellipsis (the whole value then goes to the tooltip). No widget code: text widths come from a measuring function.
namespace displayfit {

struct Fit {
    int pixelSize = 0; // font size to show the text at
    QString text;      // the value, or its start and "…"
    bool elided = false;
};

// Width in pixels of `text` at a font of `pixelSize`.
using Measure = std::function<int(int pixelSize, const QString& text)>;

// `value` in `available` pixels, trying font sizes from `largest` down to `floor`.
Fit fit(const QString& value, int available, int largest, int floor, const Measure& widthAt);

} // namespace displayfit
