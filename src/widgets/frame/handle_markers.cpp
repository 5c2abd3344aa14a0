/*
 * Paints the handle squares over what the inherited markers draw while filling is on; both setters
 * end in the inherited showWhenDrawing, as either value can change the result of drawsSomething.
 */
#include "widgets/frame/handle_markers.h"

#include <QPainter>

HandleMarkers::HandleMarkers(QWidget* item, int leg, const QColor& fill)
    : CornerMarkers(item, leg)
    , fill_(fill)
{
}

void HandleMarkers::setHandles(const QVector<QRect>& handles)
{
    handles_ = handles;
    showWhenDrawing();
}

void HandleMarkers::setFilled(bool filled)
{
    if (filled == filled_)
        return;
    filled_ = filled;
    showWhenDrawing();
}

void HandleMarkers::paintEvent(QPaintEvent* event)
{
    CornerMarkers::paintEvent(event);
    if (!filled_)
        return;
    QPainter p(this);
    for (const QRect& handle : std::as_const(handles_))
        p.fillRect(handle, fill_);
}
