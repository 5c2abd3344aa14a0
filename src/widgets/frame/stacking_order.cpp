/*
 * Collects the parent's BoardItem children, bottom to top, before raising what toRaise selects,
 * because raise() reorders the very list being read.
 */
#include "widgets/frame/stacking_order.h"

#include "widgets/frame/board_item.h"

namespace stacking {

void restack(QWidget* parent, const QList<BoardItem*>& items)
{
    QList<BoardItem*> current;
    current.reserve(items.size());
    for (QObject* child : parent->children()) {
        if (auto* item = qobject_cast<BoardItem*>(child))
            current.append(item);
    }
    for (BoardItem* item : toRaise(current, items))
        item->raise();
}

} // namespace stacking
