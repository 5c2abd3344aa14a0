/*
 * Places the corner handles of a frame, finds the one under a point and computes the rectangle a
 * drag of it asks for. Both resize functions return an unchecked rectangle, even an inverted one,
 * so callers pass it through acceptsSize before applying it.
 */
#include "widgets/frame/large_frame_geometry.h"

namespace largeframe {

QVector<QRect> handleSquares(const QSize& size, int side)
{
    const int w = size.width();
    const int h = size.height();
    return {QRect(0, 0, side, side), QRect(w - side, 0, side, side), QRect(0, h - side, side, side),
            QRect(w - side, h - side, side, side)};
}

// Where squares overlap on a small widget, the lowest index wins.
int handleAt(const QVector<QRect>& handles, const QPoint& pos)
{
    for (int i = 0; i < handles.size(); ++i) {
        if (handles.at(i).contains(pos))
            return i;
    }
    return NoCorner;
}

QRect cornerAtPointer(const QRect& current, int corner, const QPoint& pointer)
{
    QRect r = current;
    switch (corner) {
    case TopLeft:
        r.setTopLeft(pointer);
        break;
    case TopRight:
        r.setTopRight(pointer);
        break;
    case BottomLeft:
        r.setBottomLeft(pointer);
        break;
    case BottomRight:
        r.setBottomRight(pointer);
        break;
    default:
        break;
    }
    return r;
}

QRect displacedCorner(const QRect& start, int corner, const QPoint& delta)
{
    QRect r = start;
    if (corner == TopLeft || corner == BottomLeft)
        r.setLeft(start.left() + delta.x());
    // QRect's right edge is inclusive: x 100 and width 400 give right 499, and a delta of 10 gives
    // 509, width 410.
    if (corner == TopRight || corner == BottomRight)
        r.setRight(start.right() + delta.x());
    if (corner == TopLeft || corner == TopRight)
        r.setTop(start.top() + delta.y());
    if (corner == BottomLeft || corner == BottomRight)
        r.setBottom(start.bottom() + delta.y());
    return r;
}

bool acceptsSize(const QRect& rect, const QSize& minimum)
{
    // One short side rejects the whole step: 410 x 445 fails a 400 x 450 minimum.
    return rect.width() >= minimum.width() && rect.height() >= minimum.height();
}

} // namespace largeframe
