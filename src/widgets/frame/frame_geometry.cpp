/*
 * Does the arithmetic of corner resizing: cornerAt() names the corner under a point, and
 * resizedGeometry() looks for side words in such a name to decide which edges move.
 */
#include "widgets/frame/frame_geometry.h"

namespace framegeom {

// Corners are tried in order, so top-left wins where zones overlap on a tiny item. For 200 x 100
// and zone 10, (190, 5) is top-right and (100, 5) gives an empty string.
QString cornerAt(const QPoint& pos, const QSize& size, int zone)
{
    const int w = size.width();
    const int h = size.height();
    if (pos.x() <= zone && pos.y() <= zone)
        return QStringLiteral("top-left");
    if (pos.x() >= w - zone && pos.y() <= zone)
        return QStringLiteral("top-right");
    if (pos.x() <= zone && pos.y() >= h - zone)
        return QStringLiteral("bottom-left");
    if (pos.x() >= w - zone && pos.y() >= h - zone)
        return QStringLiteral("bottom-right");
    return QString();
}

QRect resizedGeometry(const QRect& start, const QString& direction, const QPoint& delta, const QSize& minimum)
{
    QRect g = start;
    const bool left = direction.contains(QLatin1String("left"));
    const bool top = direction.contains(QLatin1String("top"));
    if (left)
        g.setLeft(g.left() + delta.x());
    else if (direction.contains(QLatin1String("right")))
        g.setRight(g.right() + delta.x());
    // A drag past the opposite edge makes the width negative, which this test catches too; the
    // dragged edge gives way.
    if (g.width() < minimum.width()) {
        if (left)
            g.setLeft(g.right() - minimum.width());
        else
            g.setRight(g.left() + minimum.width());
    }
    if (top)
        g.setTop(g.top() + delta.y());
    else if (direction.contains(QLatin1String("bottom")))
        g.setBottom(g.bottom() + delta.y());
    if (g.height() < minimum.height()) {
        if (top)
            g.setTop(g.bottom() - minimum.height());
        else
            g.setBottom(g.top() + minimum.height());
    }
    return g;
}

} // namespace framegeom
