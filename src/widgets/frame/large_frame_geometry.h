#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QVector>

// Geometry rules of the large widgets' frame (chat, interview, flashcards): four square corner handles and two
// ways of resizing by them.
namespace largeframe {

// Handle indices, in the order of the handle list.
enum Corner { NoCorner = -1, TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3 };

// The four handle squares of side `side` for a widget of `size`, in Corner order.
QVector<QRect> handleSquares(const QSize& size, int side);

// The handle containing `pos`, or NoCorner.
int handleAt(const QVector<QRect>& handles, const QPoint& pos);

// The dragged corner goes to `pointer` (parent coordinates); the opposite corner of `current` stays.
QRect cornerAtPointer(const QRect& current, int corner, const QPoint& pointer);

// The two edges of the dragged corner move by `delta` from `start`, the geometry at the press.
QRect displacedCorner(const QRect& start, int corner, const QPoint& delta);

// A resize step is taken only when it leaves at least the minimum size; smaller steps are ignored, not clamped.
bool acceptsSize(const QRect& rect, const QSize& minimum);

} // namespace largeframe
