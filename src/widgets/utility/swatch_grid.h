#pragma once

#include <QStringList>
#include <functional>

class QMenu;

// Adds to a menu a grid of square colour swatches, `columns` to a row (24 × 24 px, 1 px #555 border, 2 px black
// while hovered; margins 5 px, spacing 3 px). Clicking swatch i calls `chosen(i)` and closes the whole menu.
void addSwatchGrid(QMenu* menu, const QStringList& colors, int columns, const std::function<void(int)>& chosen);
