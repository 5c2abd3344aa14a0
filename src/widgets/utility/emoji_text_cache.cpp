#include "widgets/utility/emoji_text_cache.h"

#include <QPainter>
#include <QTextLayout>

namespace {
// Enough for every city row, the local label and a few error texts; the cache starts over beyond it.
constexpr int kMaxHeads = 128;
} // namespace

EmojiTextCache::EmojiTextCache() = default;
EmojiTextCache::~EmojiTextCache() = default;

int EmojiTextCache::headLength(const QString& line)
{
    for (int i = line.size() - 1; i >= 0; --i) {
        if (line.at(i).unicode() >= 0x2000)
            return i + 1;
    }
    return 0;
}

EmojiTextCache::Piece EmojiTextCache::layOut(const QString& text, const QFont& font)
{
    Piece piece;
    if (text.isEmpty())
        return piece;
    piece.layout = std::make_shared<QTextLayout>(text, font);
    piece.layout->setCacheEnabled(true);
    piece.layout->beginLayout();
    QTextLine line = piece.layout->createLine();
    line.setPosition(QPointF(0, 0));
    piece.layout->endLayout();
    piece.ascent = line.ascent();
    piece.descent = line.descent();
    piece.width = line.horizontalAdvance();
    return piece;
}

EmojiTextCache::Piece EmojiTextCache::head(const QString& text, const QFont& font)
{
    if (text.isEmpty())
        return {};
    if (font != font_ || heads_.size() > kMaxHeads) {
        heads_.clear();
        font_ = font;
    }
    auto it = heads_.constFind(text);
    if (it == heads_.constEnd())
        it = heads_.insert(text, layOut(text, font));
    return it.value();
}

qreal EmojiTextCache::Line::ascent() const
{
    return qMax(head.ascent, tail.ascent);
}

qreal EmojiTextCache::Line::height() const
{
    return ascent() + qMax(head.descent, tail.descent);
}

QVector<EmojiTextCache::Line> EmojiTextCache::linesOf(const QString& text, const QFont& font)
{
    QVector<Line> lines;
    // Item views hand over their text with line separators in place of line breaks.
    QString breaks = text;
    breaks.replace(QChar::LineSeparator, QLatin1Char('\n'));
    const QStringList parts = breaks.split(QLatin1Char('\n'));
    lines.reserve(parts.size());
    for (const QString& part : parts) {
        const int cut = headLength(part);
        Line line{head(part.left(cut), font), layOut(part.mid(cut), font)};
        if (!line.head.layout && !line.tail.layout) {
            // An empty line keeps the height of the font.
            line.tail = layOut(QStringLiteral(" "), font);
            line.tail.width = 0;
        }
        lines.append(line);
    }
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
        const qreal baseline = y + line.ascent();
        if (line.head.layout)
            line.head.layout->draw(painter, QPointF(x, baseline - line.head.ascent));
        if (line.tail.layout)
            line.tail.layout->draw(painter, QPointF(x + line.head.width, baseline - line.tail.ascent));
        y += line.height();
    }
}
