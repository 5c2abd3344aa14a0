#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

// Where a new widget goes and how large it is. No widget code.
namespace placement {

// The width and height of a widget kind; 220 x 250 for a key outside the table.
QSize sizeFor(const QString& type);

// The top-left corner of a new widget of `type` beside the work area `area`, with `visibleCount` widgets
// visible on the board, under the template `templateKey` (empty for none; compared in lower case), on a screen
// `screenWidth` pixels wide (available geometry).
QPoint positionFor(const QString& type, const QRect& area, int visibleCount, const QString& templateKey,
                   int screenWidth);

} // namespace placement
