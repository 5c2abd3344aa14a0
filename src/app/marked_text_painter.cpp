/*
 * Splits a line of text into runs of ordinary and pictorial characters and draws them from left to
 * right, ordinary runs through a text layout and pictorial ones from cached pixmaps. draw() keeps
 * one x position that each run moves on, and stops at the first run that does not fit. Marks count
 * from the start of the whole text, so they are moved to each run's own positions before use.
 */
#include "app/marked_text_painter.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

const QColor MarkedTextPainter::kMarkColor(255, 229, 143);

namespace {
// Pictures kept before the cache starts again; a board shows a few dozen distinct emoji.
constexpr int kMaxPictures = 256;

struct Run {
    int start;
    int length;
    bool pictorial;
};

// Neighbouring characters of the same sort join one run: "Go ⌘⌘ on" gives "Go " (0, length 3),
// "⌘⌘" (3, length 2) and " on" (5, length 3).
QVector<Run> runsOf(const QString& text)
{
    QVector<Run> runs;
    for (int i = 0; i < text.size(); ++i) {
        const bool pictorial = MarkedTextPainter::isPictorial(text.at(i));
        if (!runs.isEmpty() && runs.last().pictorial == pictorial)
            ++runs.last().length;
        else
            runs.append({i, 1, pictorial});
    }
    return runs;
}

// The marks that fall inside [start, start + length), moved to the run's own positions.
QList<QTextLayout::FormatRange> marksWithin(const boardsearch::Marks& marks, int start, int length)
{
    QTextCharFormat marked;
    marked.setBackground(MarkedTextPainter::kMarkColor);
    QList<QTextLayout::FormatRange> formats;
    for (const boardsearch::Mark& m : marks) {
        // A mark at 4 of length 5 against a run at 6 of length 4 gives a = 6 and b = 9, so the
        // format starts at 0 and covers 3 characters. A mark that only touches the run gives b = a
        // and is dropped.
        const int a = std::max(m.start, start);
        const int b = std::min(m.start + m.length, start + length);
        if (b > a)
            formats.append({a - start, b - a, marked});
    }
    return formats;
}

void drawPlain(QPainter* painter, const QPointF& topLeft, const QString& text,
               const QList<QTextLayout::FormatRange>& formats, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.setFormats(formats);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Wide enough for the text not to wrap: only one line is created, and anything past it would
    // not be drawn.
    line.setLineWidth(1e6);
    layout.endLayout();
    layout.draw(painter, topLeft);
}
} // namespace

bool MarkedTextPainter::isPictorial(QChar c)
{
    // Both halves of a surrogate pair answer true, so a pair is never split between two runs.
    const char16_t u = c.unicode();
    return (u >= 0x2100 && u < 0x2C00) || c.isSurrogate() || (u >= 0xFE00 && u <= 0xFE0F) || u == 0x200D || u == 0x20E3;
}

// The returned reference holds only until the next call, which may insert into the hash or clear
// it.
const QPixmap& MarkedTextPainter::picture(const QString& run, const QFont& font, qreal dpr)
{
    const QString key = run + u'\x1f' + font.key() + u'\x1f' + QString::number(dpr);
    auto it = pictures_.constFind(key);
    if (it != pictures_.constEnd())
        return *it;
    if (pictures_.size() >= kMaxPictures)
        pictures_.clear();
    const QFontMetrics metrics(font);
    // A run with no advance still gets a pixmap one unit wide, as a null pixmap cannot be painted
    // on.
    QPixmap pixmap(QSize(std::max(1, metrics.horizontalAdvance(run)), metrics.height()) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setFont(font);
    p.drawText(QPointF(0, metrics.ascent()), run);
    p.end();
    return *pictures_.insert(key, pixmap);
}

int MarkedTextPainter::draw(QPainter* painter, const QRect& rect, const QString& text, const boardsearch::Marks& marks,
                            const QFont& font)
{
    if (text.isEmpty() || rect.width() <= 0)
        return 0;
    const QFontMetrics metrics(font);
    const qreal top = rect.top() + (rect.height() - metrics.height()) / 2.0;
    const int ellipsis = metrics.horizontalAdvance(QStringLiteral("…"));
    int x = rect.left();
    painter->save();
    painter->setClipRect(rect);
    for (const Run& run : runsOf(text)) {
        const QString part = text.mid(run.start, run.length);
        const int room = rect.right() + 1 - x;
        if (run.pictorial) {
            const QPixmap& pixmap = picture(part, font, painter->device()->devicePixelRatioF());
            const int width = qRound(pixmap.width() / pixmap.devicePixelRatio());
            if (width > room) {
                drawPlain(painter, QPointF(x, top), QStringLiteral("…"), {}, font);
                x += ellipsis;
                break;
            }
            if (!marksWithin(marks, run.start, run.length).isEmpty())
                painter->fillRect(QRectF(x, top, width, metrics.height()), kMarkColor);
            painter->drawPixmap(QPointF(x, top), pixmap);
            x += width;
            continue;
        }
        const int width = metrics.horizontalAdvance(part);
        if (width <= room) {
            drawPlain(painter, QPointF(x, top), part, marksWithin(marks, run.start, run.length), font);
            x += width;
            continue;
        }
        // The cut text is the start of the run and "…"; marks past the cut are not shown.
        const QString shown = metrics.elidedText(part, Qt::ElideRight, room);
        // For "abc…" this is 3, so no mark colours the ellipsis; an empty result gives 0.
        const int kept = std::max(0, static_cast<int>(shown.size()) - 1);
        drawPlain(painter, QPointF(x, top), shown, marksWithin(marks, run.start, kept), font);
        x += metrics.horizontalAdvance(shown);
        break;
    }
    painter->restore();
    return x - rect.left();
}
