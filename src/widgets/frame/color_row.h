#pragma once

#include <QStringList>
#include <functional>

class QMenu;

// Adds to a menu one row of square colour buttons (24 x 24, 5 px margins); clicking button i calls `chosen(i)`
// and closes the menu. Tooltips are optional; `hoverStyle` is extra style for a hovered button.
void addColorRow(QMenu* menu, const QStringList& colors, const QStringList& tooltips, const QString& hoverStyle,
                 const std::function<void(int)>& chosen);
