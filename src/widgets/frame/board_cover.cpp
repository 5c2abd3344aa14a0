#include "widgets/frame/board_cover.h"

#include "widgets/frame/board_item.h"
#include "widgets/frame/styled_background.h"

namespace boardcover {

QRegion visiblePart(const QWidget* widget, const QRegion& region)
{
    const BoardItem* item = nullptr;
    for (const QWidget* w = widget; w && !item; w = w->parentWidget())
        item = qobject_cast<const BoardItem*>(w);
    const QWidget* board = item ? item->parentWidget() : nullptr;
    if (!board || region.isEmpty())
        return region;
    QRegion visible = region.translated(widget->mapTo(board, QPoint(0, 0)));
    const QObjectList& stack = board->children();
    for (qsizetype i = stack.size() - 1; i >= 0 && stack.at(i) != item; --i) {
        const auto* above = qobject_cast<const BoardItem*>(stack.at(i));
        if (!above || !above->isVisible() || !above->geometry().intersects(visible.boundingRect()))
            continue;
        visible -= above->opaqueArea().translated(above->pos());
        if (visible.isEmpty())
            return visible;
    }
    return visible.translated(-widget->mapTo(board, QPoint(0, 0)));
}

void updateVisible(QWidget* widget, const QRect& rect)
{
    const QRegion visible = visiblePart(widget, QRegion(rect));
    if (!visible.isEmpty())
        widget->update(visible);
}

PanelBackground* opaquePanelUnder(const QWidget* widget)
{
    auto* panel = qobject_cast<PanelBackground*>(widget->parentWidget());
    const auto* item = panel ? qobject_cast<const BoardItem*>(panel->parentWidget()) : nullptr;
    if (!item || !widget->isVisible())
        return nullptr;
    const QRect place = widget->geometry().translated(panel->pos());
    return item->opaqueArea().contains(place) ? panel : nullptr;
}

} // namespace boardcover
