#pragma once

#include <QRegion>

class QWidget;

// What a widget on the board would repaint that anyone can see. Board items overlap heavily on a crowded board,
// and Qt, which cannot tell that an item's rounded panel is opaque in its middle, repaints every item stacked at
// a spot that changes, above and beneath. A part of a widget under the opaque middle of an item stacked above its
// own item is hidden: it need not be repainted now (when it comes into view, Qt paints it as it then is).
namespace boardcover {

// The part of `region` (in `widget`'s coordinates) not hidden under items stacked above the item holding it;
// `region` whole when the widget is not on a board item.
QRegion visiblePart(const QWidget* widget, const QRegion& region);
// Repaints the part of `rect` that can be seen.
void updateVisible(QWidget* widget, const QRect& rect);

// Repaints the part of `rect` that can be seen, as updateVisible() does, and by `widget` alone where it can: a widget
// lying wholly on the opaque middle of its item's panel (a child of the panel, or the viewport of a scroll area that
// is) draws what lies beneath it for that repaint itself (the panel, then the backgrounds of the scroll area and its
// own), so that Qt does not repaint every widget stacked under it. Meant for small changes that come often (a
// clock's seconds).
void updateAloneVisible(QWidget* widget, const QRect& rect);

} // namespace boardcover
