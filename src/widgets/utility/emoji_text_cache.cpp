/*
 * Splits each line of a text into a cached head and a plain tail, measures the two as separate
 * layouts and draws them side by side on one baseline. linesOf() feeds size(), draw() and
 * changedArea(): it looks first in the two most recent texts, then takes heads from the map shared
 * by the caches and lays out tails afresh. Layouts are held through shared pointers, so a line
 * stays usable after the shared map has been emptied. changedArea() repeats the positioning of
 * draw(), so a change to the alignment arithmetic in one has to be made in the other.
 */
#include "widgets/utility/emoji_text_cache.h"

#include <QPainter>
#include <QTextLayout>

namespace {
// Enough for every city row and clock face in a few fonts, the local label and some error texts; the cache starts
// over beyond it.
constexpr int kMaxHeads = 512;
} // namespace

EmojiTextCache::EmojiTextCache()
    : heads_(sharedHeads())
{
}
EmojiTextCache::~EmojiTextCache() = default;

// Scans from the end, so the first hit is the last such character. For a clock emoji (two UTF-16
// units) followed by " 12:30" the result is 2, and the tail is " 12:30".
int EmojiTextCache::headLength(const QString& line)
{
    for (int i = line.size() - 1; i >= 0; --i) {
        if (line.at(i).unicode() >= 0x2000)
            return i + 1;
    }
    return 0;
}

// Gives a piece with no layout and zero metrics for empty text, so callers test `layout` before
// drawing.
EmojiTextCache::Piece EmojiTextCache::layOut(const QString& text, const QFont& font)
{
    Piece piece;
    if (text.isEmpty())
        return piece;
    piece.layout = std::make_shared<QTextLayout>(text, font);
    // Qt otherwise drops most of the layout data at endLayout() and has to shape the text again at
    // each draw.
    piece.layout->setCacheEnabled(true);
    piece.layout->beginLayout();
    QTextLine line = piece.layout->createLine();
    line.setPosition(QPointF(0, 0));
    piece.layout->endLayout();
    // The metrics are read after endLayout(), because no line width is set and the line receives
    // its text only there.
    piece.ascent = line.ascent();
    piece.descent = line.descent();
    piece.width = line.horizontalAdvance();
    return piece;
}

EmojiTextCache::Piece EmojiTextCache::head(const QString& text, const QFont& font)
{
    if (text.isEmpty())
        return {};
    // The map is emptied whole, before the lookup, so it can hold one entry more than the limit.
    // Lines kept in `recent_` still own their pieces.
    if (heads_->size() > kMaxHeads)
        heads_->clear();
    // The control character separates font and text, so that two different pairs do not run
    // together into one key.
    const QString key = font.key() + QChar(0x1f) + text;
    auto it = heads_->constFind(key);
    if (it == heads_->constEnd())
        it = heads_->insert(key, layOut(text, font));
    return it.value();
}

std::shared_ptr<EmojiTextCache::Heads> EmojiTextCache::sharedHeads()
{
    // Only a weak pointer is static, so it does not keep the map alive by itself. Once the last
    // cache is gone, lock() gives null and the next cache starts a new map.
    static std::weak_ptr<Heads> shared;
    std::shared_ptr<Heads> heads = shared.lock();
    if (!heads) {
        heads = std::make_shared<Heads>();
        shared = heads;
    }
    return heads;
}

// Head and tail may differ in ascent when the head falls back to an emoji font; the taller one
// sets the baseline of both.
qreal EmojiTextCache::Line::ascent() const
{
    return qMax(head.ascent, tail.ascent);
}

qreal EmojiTextCache::Line::height() const
{
    return ascent() + qMax(head.descent, tail.descent);
}

// Never gives an empty list: empty text is one empty line, and a trailing break adds an empty line
// at the end.
QStringList EmojiTextCache::lineTexts(const QString& text)
{
    // Item views hand over their text with line separators in place of line breaks.
    QString breaks = text;
    breaks.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return breaks.split(QLatin1Char('\n'));
}

QVector<EmojiTextCache::Line> EmojiTextCache::linesOf(const QString& text, const QFont& font)
{
    for (const Recent& recent : recent_) {
        // A slot not yet filled has empty text and no lines. Without the first test, empty text
        // could match it and come back with no line at all.
        if (!recent.lines.isEmpty() && recent.text == text && recent.font == font)
            return recent.lines;
    }
    QVector<Line> lines;
    const QStringList parts = lineTexts(text);
    lines.reserve(parts.size());
    for (const QString& part : parts) {
        const Line* kept = nullptr;
        for (const Recent& recent : recent_) {
            // `parts` and `lines` of a slot run in parallel, so the index of a text is also the
            // index of its layout.
            const qsizetype at = recent.font == font ? recent.parts.indexOf(part) : -1;
            if (at >= 0) {
                // The pointer stays valid because the slots are not written until all lines are
                // collected.
                kept = &recent.lines.at(at);
                break;
            }
        }
        if (kept) {
            lines.append(*kept);
            continue;
        }
        const int cut = headLength(part);
        Line line{head(part.left(cut), font), layOut(part.mid(cut), font)};
        if (!line.head.layout && !line.tail.layout) {
            // An empty line keeps the height of the font.
            line.tail = layOut(QStringLiteral(" "), font);
            // The space lends only its height; a width of zero keeps the empty line from widening
            // the block.
            line.tail.width = 0;
        }
        lines.append(line);
    }
    recent_[nextRecent_] = Recent{text, font, parts, lines};
    // The slots take turns, so measuring the old text and then the new one leaves both available
    // to the draw that follows.
    nextRecent_ = 1 - nextRecent_;
    return lines;
}

QSizeF EmojiTextCache::size(const QString& text, const QFont& font)
{
    QSizeF total(0, 0);
    for (const Line& line : linesOf(text, font)) {
        total.setWidth(qMax(total.width(), line.width()));
        total.setHeight(total.height() + line.height());
    }
    return total;
}

void EmojiTextCache::draw(QPainter* painter, const QRectF& rect, Qt::Alignment alignment, const QString& text,
                          const QFont& font)
{
    // A block larger than `rect` is not clipped here; when centred, it sticks out equally on both
    // sides.
    const QVector<Line> lines = linesOf(text, font);
    qreal blockHeight = 0;
    for (const Line& line : lines)
        blockHeight += line.height();
    qreal y = rect.top();
    if (alignment & Qt::AlignVCenter)
        y += (rect.height() - blockHeight) / 2;
    else if (alignment & Qt::AlignBottom)
        y += rect.height() - blockHeight;

    for (const Line& line : lines) {
        qreal x = rect.left();
        if (alignment & Qt::AlignHCenter)
            x += (rect.width() - line.width()) / 2;
        else if (alignment & Qt::AlignRight)
            x += rect.width() - line.width();
        // Layouts are placed by their top edge, so each is raised by its own ascent. With a head
        // ascent of 20 and a tail ascent of 12, the tail starts 8 below the head.
        const qreal baseline = y + line.ascent();
        if (line.head.layout)
            line.head.layout->draw(painter, QPointF(x, baseline - line.head.ascent));
        if (line.tail.layout)
            line.tail.layout->draw(painter, QPointF(x + line.head.width, baseline - line.tail.ascent));
        y += line.height();
    }
}

std::optional<QRectF> EmojiTextCache::changedArea(const QRectF& rect, Qt::Alignment alignment, const QString& before,
                                                  const QString& after, const QFont& font)
{
    const QStringList oldParts = lineTexts(before);
    const QStringList newParts = lineTexts(after);
    if (oldParts.size() != newParts.size())
        return std::nullopt;
    const QVector<Line> oldLines = linesOf(before, font);
    const QVector<Line> lines = linesOf(after, font);
    qreal blockHeight = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& oldText = oldParts.at(i);
        const QString& newText = newParts.at(i);
        const int oldCut = headLength(oldText);
        const int cut = headLength(newText);
        if (oldCut != cut || oldText.left(oldCut) != newText.left(cut))
            return std::nullopt;
        // qFuzzyCompare() is unreliable near zero, hence the added 1. A changed width would shift
        // an aligned line, and a changed height would move the lines below it.
        if (!qFuzzyCompare(1 + oldLines[i].width(), 1 + lines[i].width()) ||
            !qFuzzyCompare(1 + oldLines[i].height(), 1 + lines[i].height()))
            return std::nullopt;
        blockHeight += lines[i].height();
    }

    std::optional<QRectF> area;
    qreal y = rect.top();
    if (alignment & Qt::AlignVCenter)
        y += (rect.height() - blockHeight) / 2;
    else if (alignment & Qt::AlignBottom)
        y += rect.height() - blockHeight;
    for (int i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        const QString oldTail = oldParts.at(i).mid(headLength(oldParts.at(i)));
        const QString newTail = newParts.at(i).mid(headLength(newParts.at(i)));
        if (oldTail != newTail) {
            // The characters between the common start and the common end are the ones that changed.
            int first = 0;
            while (first < oldTail.size() && first < newTail.size() && oldTail.at(first) == newTail.at(first))
                ++first;
            // The common end may not reach into the common start. From "12:34:56" to "12:35:56",
            // `first` is 4 and `fromEnd` is 3, so only position 4 up to 5 is repainted.
            int fromEnd = 0;
            while (fromEnd < oldTail.size() - first && fromEnd < newTail.size() - first &&
                   oldTail.at(oldTail.size() - 1 - fromEnd) == newTail.at(newTail.size() - 1 - fromEnd))
                ++fromEnd;
            if (!line.tail.layout)
                return std::nullopt;
            qreal x = rect.left();
            if (alignment & Qt::AlignHCenter)
                x += (rect.width() - line.width()) / 2;
            else if (alignment & Qt::AlignRight)
                x += rect.width() - line.width();
            x += line.head.width;
            const QTextLine laidOut = line.tail.layout->lineAt(0);
            const qreal left = x + laidOut.cursorToX(first);
            const qreal right = x + laidOut.cursorToX(newTail.size() - fromEnd);
            // A pixel around it for anti-aliasing and glyphs that reach past their advance.
            const QRectF changed = QRectF(QPointF(left, y), QPointF(right, y + line.height())).adjusted(-2, -1, 2, 1);
            area = area ? area->united(changed) : changed;
        }
        y += line.height();
    }
    // An empty rectangle means nothing to repaint, unlike nullopt, which asks for a full redraw.
    if (!area)
        return QRectF();
    return area;
}
