#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

// The rules of the board's see-through work area: its initial size, which edge or corner a pointer grabs,
// and how a resize keeps it centred. No widget code.
namespace workarea {

constexpr int kEdgeZone = 12;    // half-width of the band that grabs an edge
constexpr int kCornerReach = 10; // Manhattan reach of a corner handle, and the corner dots' diameter

// `fraction` of the available size, truncated, centred in it (55 % at first, 80 % for a reset).
QRect centred(const QSize& available, double fraction);
// The same inside an area that need not start at the origin (the board's layout area below its menu bar).
QRect centred(const QRect& available, double fraction);

// "izq", "der", "arr" or "aba" for a pointer on an edge band (tested in that order), else empty.
QString edgeAt(const QRect& area, const QPoint& pos, int zone = kEdgeZone);
// "izq-arr", "der-arr", "izq-aba" or "der-aba" for a pointer within reach of a corner, else empty.
QString cornerAt(const QRect& area, const QPoint& pos, int reach = kCornerReach);

// Moves the edges named in `direction` to the pointer, re-centres the area on the available screen, and
// normalises it (an edge dragged across its opposite swaps with it).
QRect resized(const QRect& area, const QString& direction, const QPoint& pos, const QSize& available);
// The same, centred in `layout` (which need not start at the origin) and kept inside it: an area dragged larger
// than the layout area stops at its edges.
QRect resized(const QRect& area, const QString& direction, const QPoint& pos, const QRect& layout);

} // namespace workarea
