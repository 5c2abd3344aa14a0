/*
 * Paints four filled triangles on a see-through child laid over the whole item. setActive() flips
 * the state and showWhenDrawing() turns it into shown, hidden or repainted. The owner has to call
 * syncToItem() when the item's size changes, as nothing here watches for it.
 */
#include "widgets/frame/corner_markers.h"

#include <QPainter>
#include <QPolygon>

const QColor CornerMarkers::kColor(100, 149, 237, 220);

CornerMarkers::CornerMarkers(QWidget* item, int leg)
    : QWidget(item)
    , leg_(leg)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    syncToItem();
    setVisible(false);
}

void CornerMarkers::setActive(bool active)
{
    if (active == active_)
        return;
    active_ = active;
    showWhenDrawing();
}

void CornerMarkers::showWhenDrawing()
{
    // Showing or hiding repaints the area; hiding hidden markers does nothing.
    if (!drawsSomething()) {
        hide();
    } else if (isHidden()) {
        // Children added since the last raise would otherwise cover the markers.
        raise();
        show();
    } else {
        update();
    }
}

void CornerMarkers::syncToItem()
{
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    raise();
}

void CornerMarkers::paintEvent(QPaintEvent*)
{
    // A subclass may widen drawsSomething(), so the widget can be painted while inactive; the
    // triangles are left out then.
    if (!active_)
        return;
    const int w = width();
    const int h = height();
    const int s = leg_;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kColor, 2));
    p.setBrush(kColor);
    p.drawPolygon(QPolygon({QPoint(0, 0), QPoint(s, 0), QPoint(0, s)}));
    p.drawPolygon(QPolygon({QPoint(w - s, 0), QPoint(w, 0), QPoint(w, s)}));
    p.drawPolygon(QPolygon({QPoint(0, h - s), QPoint(0, h), QPoint(s, h)}));
    p.drawPolygon(QPolygon({QPoint(w - s, h), QPoint(w, h), QPoint(w, h - s)}));
}
