#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

class QTextCharFormat;
class QTextCursor;

// Rules of the note's text formatting that need no widget: the size box's entries, the bold rule, where the
// floating toolbar goes, and the edits behind the toolbar's buttons.
namespace formatrules {

// The size box's entries, in order.
const QStringList& fontSizeEntries();
// The entry the size box shows for a point size: its whole part, when that is one of the entries; empty for
// any other size (13 from the note menu, or no size at all).
QString sizeEntryFor(double pointSize);

// Bold exactly at Qt's bold weight (700); semi-bold and heavier weights are not shown as bold.
bool isBold(const QTextCharFormat& format);

// Top-left corner of the toolbar for a click at `point` (note coordinates): 30 px above the point, at least
// 10 px from the note's left and top edges, at most up to 10 px from its right and bottom edges. Where both
// cannot hold (a note narrower or lower than the toolbar plus 20 px), the right and bottom limits win.
QPoint toolbarPosition(const QPoint& point, const QSize& noteSize, const QSize& toolbarSize);

// The toolbar floats above the board, not inside the note, so a toolbar wider than its note shows whole; this
// moves its top-left corner the least so that all of it lies on `screen` (the board's layout area).
QPoint keptOnScreen(const QPoint& topLeft, const QSize& toolbarSize, const QRect& screen);

// Merges the format into the cursor's selection or, without one, into the word under it.
void mergeOnSelectionOrWord(QTextCursor cursor, const QTextCharFormat& format);

// Gives every paragraph the cursor covers the alignment, leaving the paragraphs' other properties alone.
void alignParagraphs(QTextCursor cursor, Qt::Alignment alignment);

} // namespace formatrules
