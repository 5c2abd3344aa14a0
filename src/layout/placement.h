#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVector>

// Where a new widget goes and how large it is. No widget code.
namespace placement {

// Distance kept from the edges of the layout area by spots that had to be pulled into it.
constexpr int kEdgeMargin = 10;
// Step between the widgets of a cascade, which the board falls back to when it has no free spot.
constexpr int kCascadeStep = 30;

// The width and height of a widget kind; 220 x 250 for a key outside the table.
QSize sizeFor(const QString& type);

// The preferred top-left corner of a new widget of `type` beside the work area `area`, with `visibleCount`
// widgets visible on the board, under the template `templateKey` (empty for none; compared in lower case), on a
// screen `screenWidth` pixels wide (available geometry). It looks at no other widget.
QPoint positionFor(const QString& type, const QRect& area, int visibleCount, const QString& templateKey,
                   int screenWidth);
// The same for a widget of any size.
QPoint preferredSpot(const QSize& size, const QRect& area, int visibleCount, const QString& templateKey,
                     int screenWidth);

// Where a new widget of `size` goes on a board whose visible widgets cover `occupied`: the preferred spot when
// the widget fits there inside `layout` (the part of the screen widgets may use) without covering another widget
// or the work area; else the first such spot found scanning outward along the work area's sides (the sides in the
// template's order of preference, each side from its preferred spot along the side and then away from the area);
// only when no spot is free, a cascade from the preferred spot (pulled into the layout area) whose top-left corner
// is not another widget's.
QPoint freeSpot(const QSize& size, const QRect& area, const QRect& layout, const QVector<QRect>& occupied,
                const QString& templateKey);
// True when `rect` lies inside `layout` and covers neither the work area nor any of `occupied`.
bool isFree(const QRect& rect, const QRect& area, const QRect& layout, const QVector<QRect>& occupied);

} // namespace placement
