#pragma once

#include <QList>
#include <QSet>

class BoardItem;
class QWidget;

namespace stacking {

// The items to raise, in this order, so that `current` (bottom to top) becomes `wanted`: raising an item puts it
// on top, so the items left alone keep their order and must be the start of `wanted` as it occurs in `current`;
// the longest such start is found, and the rest of `wanted` is raised. Items of `wanted` missing from `current`
// are left out.
template <typename T> QList<T> toRaise(const QList<T>& current, const QList<T>& wanted)
{
    const QSet<T> present(current.cbegin(), current.cend());
    QList<T> order;
    order.reserve(wanted.size());
    for (const T& item : wanted) {
        if (present.contains(item))
            order.append(item);
    }
    qsizetype kept = 0;
    for (const T& item : current) {
        if (kept < order.size() && item == order.at(kept))
            ++kept;
    }
    return order.mid(kept);
}

// Stacks the items, children of `parent`, in the order of `items` (the last on top), raising only those out of
// place. Raising repaints everything beneath the raised item, so a board that raised all its widgets on every
// press repainted itself whole.
void restack(QWidget* parent, const QList<BoardItem*>& items);

} // namespace stacking
