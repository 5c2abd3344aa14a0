#pragma once

#include "persistence/record.h"

#include <QPair>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

// The geometry of the layout templates, computed from the primary screen's available geometry: the built-in
// templates, a template's work area with its defaults, where kept widgets go and where sample widgets go.
// No widget code.
namespace templategeometry {

// The work area and look a template gives the board.
struct WindowSettings {
    QRect rect;
    int opacidad = 200;
    int color_hue = 0;
};

// `screen` is the available area widgets and the work area are laid out in; it need not start at the origin.

// A rectangle of `widthPercent` x `heightPercent` of the screen (at least 300 x 300), centred in it.
QRect centerRect(const QRect& screen, int widthPercent = 50, int heightPercent = 50);

// "default" and "minimalist", in that order.
Record generalTemplates(const QRect& screen);
// "center", "top", "bottom", "left" and "right", in that order.
Record positionTemplates(const QRect& screen);

// A JSON number or numeric string as an integer (a fraction is truncated); nothing for anything else.
std::optional<int> toInteger(const Record& value);

// The template's "window" with the defaults of a template that lacks it (x 0, y 25 % of H, w SW, h 75 % of H,
// opacidad 200, color_hue 0); a value that is not a number counts as absent.
WindowSettings windowOf(const Record& templateObject, const QRect& screen);

// Where a kept widget of `type` goes when the template `templateKey` is applied (index among the kept widgets),
// and its size from the placement size table. The rows of "top" and "bottom" start 20 px inside `screen`.
QPair<QPoint, QSize> keptWidgetPlacement(const QString& type, const QRect& area, const QString& templateKey, int index,
                                         const QRect& screen);
// The same on a screen `screenWidth` pixels wide whose available area starts at the origin.
QPair<QPoint, QSize> keptWidgetPlacement(const QString& type, const QRect& area, const QString& templateKey, int index,
                                         int screenWidth);

// A sample widget's record with "x", "y", "w", "h" placed for the work area `area`: moved out of the area by the
// rule of `currentTemplate` (compared exactly) when it overlaps it, then kept 10 px inside the screen. A record
// whose geometry cannot be read gets x 100 and y 100.
Record adjustNotePosition(Record record, const QRect& area, const QString& currentTemplate, const QRect& screen);

} // namespace templategeometry
