#pragma once

#include "search/board_search.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QString>

class QPainter;

// Draws one line of text with some parts marked, cut with "…" where it does not fit. Emoji are drawn from
// pictures kept per emoji and font: drawing an emoji in a colour emoji font decodes its PNG image every time
// (Qt keeps no glyph cache for scaled bitmap fonts), and a list of search results repaints on every keystroke.
class MarkedTextPainter {
public:
    static const QColor kMarkColor;

    // Draws `text` in `rect` (vertically centred) with the painter's pen; returns the width drawn.
    int draw(QPainter* painter, const QRect& rect, const QString& text, const boardsearch::Marks& marks,
             const QFont& font);

    // Whether a character belongs to an emoji or symbol run (drawn from a picture): symbols and dingbats
    // (U+2100 to U+2BFF), characters beyond the basic plane, variation selectors, the joiner and the keycap.
    static bool isPictorial(QChar c);

private:
    const QPixmap& picture(const QString& run, const QFont& font, qreal dpr);

    QHash<QString, QPixmap> pictures_;
};
