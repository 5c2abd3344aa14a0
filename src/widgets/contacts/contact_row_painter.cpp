#include "widgets/contacts/contact_row_painter.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kMarginX = 8;
constexpr int kMarginY = 6;
constexpr int kSpacing = 2;
constexpr int kLineTop = 1;
constexpr int kTopLineSpacing = 8;
constexpr int kTagsTop = 3;
constexpr int kPillPadX = 5;
constexpr int kPillPadY = 2;
constexpr int kPillMargin = 1;
constexpr int kPillSpacing = 3;
constexpr qreal kPillRadius = 8;
const QColor kPillBackground(52, 152, 219, 51);
const QString kStar = QStringLiteral("⭐");

// The emoji that start the e-mail and phone lines, with the space after them.
const QStringList& linePrefixes()
{
    static const QStringList prefixes = {QStringLiteral("📧 "), QStringLiteral("📞 ")};
    return prefixes;
}

QFont pixelFont(const QFont& base, int pixels, bool bold)
{
    QFont font = base;
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QTextOption wrapOption()
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// Lays the text out in lines of `width`; returns the height.
qreal wrap(QTextLayout& layout, int width)
{
    layout.setTextOption(wrapOption());
    qreal y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}
} // namespace

ContactRowPainter::ContactRowPainter(const QFont& base)
{
    setBaseFont(base);
}

void ContactRowPainter::setBaseFont(const QFont& base)
{
    const struct {
        int pixels;
        bool bold;
        QColor color;
    } looks[6] = {
        {14, true, QColor(QStringLiteral("#2c3e50"))},  {12, false, QColor(QStringLiteral("#2c3e50"))},
        {12, false, QColor(QStringLiteral("#7f8c8d"))}, {11, false, QColor(QStringLiteral("#3498db"))},
        {11, false, QColor(QStringLiteral("#27ae60"))}, {9, false, QColor(QStringLiteral("#2980b9"))},
    };
    for (int i = 0; i < 6; ++i) {
        Style& s = styles_[i];
        s.font = pixelFont(base, looks[i].pixels, looks[i].bold);
        s.color = looks[i].color;
        // Lines that hold an emoji are as high as the emoji's font makes them; every line is given that height.
        // Measured once per font for every contact list (laying out the emoji decodes their pictures).
        static QHash<QString, qreal> heights;
        auto height = heights.constFind(s.font.key());
        if (height == heights.cend()) {
            QTextLayout sample(QStringLiteral("Ág📧⭐"), s.font);
            height = heights.insert(s.font.key(), std::max(wrap(sample, 10000), QFontMetricsF(s.font).height()));
        }
        s.lineHeight = *height;
        widths_[i].clear();
    }
    emojis_.clear();
}

const QPixmap& ContactRowPainter::emoji(Part part, const QString& text, qreal pixelRatio) const
{
    const QString key = QStringLiteral("%1|%2|%3").arg(static_cast<int>(part)).arg(pixelRatio).arg(text);
    const auto it = emojis_.constFind(key);
    if (it != emojis_.cend())
        return *it;
    const Style& s = style(part);
    const QSize size(int(std::ceil(naturalWidth(part, text))), int(std::ceil(s.lineHeight)));
    QPixmap pixmap(size * pixelRatio);
    pixmap.setDevicePixelRatio(pixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setFont(s.font);
    painter.setPen(s.color);
    painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    painter.end();
    return *emojis_.insert(key, pixmap);
}

const ContactRowPainter::Style& ContactRowPainter::style(Part part) const
{
    return styles_[static_cast<int>(part)];
}

qreal ContactRowPainter::naturalWidth(Part part, const QString& text) const
{
    QHash<QString, qreal>& cache = widths_[static_cast<int>(part)];
    const auto it = cache.constFind(text);
    if (it != cache.cend())
        return *it;
    // Measuring an emoji loads its picture from the colour font, every time: the line's emoji prefix is measured
    // once and the rest of the line on its own.
    const QFontMetricsF metrics(style(part).font);
    qreal width = -1;
    for (const QString& prefix : linePrefixes()) {
        if (text.size() > prefix.size() && text.startsWith(prefix)) {
            width = naturalWidth(part, prefix) + metrics.horizontalAdvance(text.mid(prefix.size()));
            break;
        }
    }
    if (width < 0)
        width = metrics.horizontalAdvance(text);
    cache.insert(text, width);
    return width;
}

int ContactRowPainter::textHeight(Part part, const QString& text, int width) const
{
    const Style& s = style(part);
    if (naturalWidth(part, text) <= width)
        return int(std::ceil(s.lineHeight));
    QTextLayout layout(text, s.font);
    wrap(layout, std::max(1, width));
    return int(std::ceil(std::max(1, layout.lineCount()) * s.lineHeight));
}

QList<ContactRowPainter::Item> ContactRowPainter::layout(const ContactRowContent& row, int width, int* height) const
{
    QList<Item> items;
    const int inner = std::max(1, width - 2 * kMarginX);
    int y = kMarginY;

    int nameWidth = inner;
    if (row.favorite) {
        const int starWidth = int(std::ceil(naturalWidth(Part::Star, kStar)));
        nameWidth = std::max(1, inner - starWidth - kTopLineSpacing);
        const int starHeight = int(std::ceil(style(Part::Star).lineHeight));
        const int firstLine = int(std::ceil(style(Part::Name).lineHeight));
        items.append({Part::Star, kStar,
                      QRect(kMarginX + inner - starWidth, y + (firstLine - starHeight) / 2, starWidth, starHeight)});
    }
    const int nameHeight = textHeight(Part::Name, row.name, nameWidth);
    items.prepend({Part::Name, row.name, QRect(kMarginX, y, nameWidth, nameHeight)});
    y += nameHeight;

    const std::pair<Part, const QString*> lines[] = {
        {Part::Company, &row.companyLine}, {Part::Email, &row.emailLine}, {Part::Phone, &row.phoneLine}};
    for (const auto& [part, text] : lines) {
        if (text->isEmpty())
            continue;
        y += kSpacing + kLineTop;
        const int h = textHeight(part, *text, inner);
        items.append({part, *text, QRect(kMarginX, y, inner, h)});
        y += h;
    }

    if (!row.tags.isEmpty()) {
        y += kSpacing + kTagsTop;
        const Style& s = style(Part::Tag);
        const int pillHeight = int(std::ceil(s.lineHeight)) + 2 * kPillPadY;
        const QFontMetricsF metrics(s.font);
        int x = kMarginX;
        const int right = kMarginX + inner;
        for (const QString& tag : row.tags) {
            const int room = right - x - 2 * kPillMargin - 2 * kPillPadX;
            if (room <= 0)
                break;
            QString text = tag;
            int textWidth = int(std::ceil(naturalWidth(Part::Tag, tag)));
            if (textWidth > room) {
                text = metrics.elidedText(tag, Qt::ElideRight, room);
                if (text.isEmpty())
                    break;
                textWidth = std::min(room, int(std::ceil(metrics.horizontalAdvance(text))));
            }
            const QRect pill(x + kPillMargin, y + kPillMargin, textWidth + 2 * kPillPadX, pillHeight);
            items.append({Part::Tag, text, pill});
            x = pill.right() + 1 + kPillMargin + kPillSpacing;
        }
        y += pillHeight + 2 * kPillMargin;
    }
    y += kMarginY;
    if (height)
        *height = std::max(kMinHeight, y);
    return items;
}

int ContactRowPainter::height(const ContactRowContent& row, int width) const
{
    int h = 0;
    layout(row, width, &h);
    return h;
}

void ContactRowPainter::drawText(QPainter* painter, Part part, const QString& text, const QRect& rect) const
{
    const Style& s = style(part);
    painter->setFont(s.font);
    painter->setPen(s.color);
    if (naturalWidth(part, text) <= rect.width()) {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        if (text == kStar) {
            painter->drawPixmap(rect.topLeft(), emoji(part, text, ratio));
            return;
        }
        for (const QString& prefix : linePrefixes()) {
            if (text.startsWith(prefix)) {
                painter->drawPixmap(rect.topLeft(), emoji(part, prefix, ratio));
                const int indent = int(std::ceil(naturalWidth(part, prefix)));
                painter->drawText(rect.adjusted(indent, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                                  text.mid(prefix.size()));
                return;
            }
        }
        painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        return;
    }
    QTextLayout layout(text, s.font);
    wrap(layout, rect.width());
    // Every line is drawn at the height the row was measured with.
    for (int i = 0; i < layout.lineCount(); ++i) {
        QTextLine line = layout.lineAt(i);
        line.setPosition(QPointF(0, i * s.lineHeight + (s.lineHeight - line.height()) / 2));
    }
    layout.draw(painter, rect.topLeft());
}

void ContactRowPainter::paint(QPainter* painter, const QRect& rect, const ContactRowContent& row) const
{
    painter->save();
    painter->setClipRect(rect);
    painter->translate(rect.topLeft());
    for (const Item& item : layout(row, rect.width())) {
        if (item.part == Part::Tag) {
            const Style& s = style(Part::Tag);
            painter->setRenderHint(QPainter::Antialiasing, true);
            QPainterPath path;
            path.addRoundedRect(QRectF(item.rect), kPillRadius, kPillRadius);
            painter->fillPath(path, kPillBackground);
            painter->setFont(s.font);
            painter->setPen(s.color);
            painter->drawText(item.rect, Qt::AlignCenter | Qt::TextSingleLine, item.text);
            continue;
        }
        drawText(painter, item.part, item.text, item.rect);
    }
    painter->restore();
}
