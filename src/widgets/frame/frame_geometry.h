#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

// Geometry rules shared by the frames of board items (notes and framed widgets).
namespace framegeom {

// The corner a left press at `pos` grabs ("top-left", "top-right", "bottom-left", "bottom-right", tested in
// that order), or an empty string when it is in none of the `zone`-sized corner squares.
QString cornerAt(const QPoint& pos, const QSize& size, int zone);

// The geometry a corner resize gives: the edges named in `direction` move by `delta` from `start`; a width
// (height) below the minimum puts the dragged edge `minimum` pixels from the opposite one, so with QRect's
// inclusive edges a clamped frame is minimum + 1 pixels wide (high).
QRect resizedGeometry(const QRect& start, const QString& direction, const QPoint& delta, const QSize& minimum);

} // namespace framegeom
