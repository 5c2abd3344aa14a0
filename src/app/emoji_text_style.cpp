#include "app/emoji_text_style.h"

#include <QApplication>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>

namespace {
// Pictures kept, in bytes: a few hundred distinct texts of a few kilobytes each.
constexpr qsizetype kCacheBytes = 16 * 1024 * 1024;
// Longer texts are rarely repeated; they are drawn directly.
constexpr qsizetype kMaxTextLength = 64;

bool integral(qreal value)
{
    return std::abs(value - std::round(value)) < 1e-9;
}

// The smallest part of the image holding every pixel that is not fully transparent, its edges on whole device
// pixels of `ratio` (so that it lies at a whole logical position); the whole image when the ratio is fractional.
QRect drawnArea(const QImage& image, qreal ratio)
{
    if (!integral(ratio))
        return image.rect();
    int left = image.width();
    int right = -1;
    int top = image.height();
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int first = -1;
        int last = -1;
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) != 0) {
                if (first < 0)
                    first = x;
                last = x;
            }
        }
        if (first < 0)
            continue;
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    if (right < 0)
        return QRect();
    const int step = qRound(ratio);
    left -= left % step;
    top -= top % step;
    right = std::min(image.width() - 1, right + (step - 1 - right % step));
    bottom = std::min(image.height() - 1, bottom + (step - 1 - bottom % step));
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// An icon read the first time anything about it is asked for beyond that it exists: its pictures, sizes or name.
// One known to hold pictures (Qt's own arrows do, from its resources when the icon theme has none) is not read to
// say that it is not null.
class IconReadOnUse : public QIconEngine {
public:
    IconReadOnUse(std::function<QIcon()> read, bool neverNull)
        : read_(std::make_shared<Read>(Read{std::move(read), {}}))
        , neverNull_(neverNull)
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // `size` is in device pixels.
        return icon().pixmap((QSizeF(size) / scale).toSize(), scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    QString iconName() override { return icon().name(); }
    bool isNull() override { return !neverNull_ && icon().isNull(); }
    QString key() const override { return QStringLiteral("IconReadOnUse"); }
    QIconEngine* clone() const override { return new IconReadOnUse(*this); }

private:
    // Shared by the copies of the icon: it is read once.
    struct Read {
        std::function<QIcon()> read;
        std::optional<QIcon> icon;
    };

    const QIcon& icon()
    {
        if (!read_->icon)
            read_->icon = read_->read();
        return *read_->icon;
    }

    std::shared_ptr<Read> read_;
    bool neverNull_ = false;
};
} // namespace

EmojiTextStyle::EmojiTextStyle(QStyle* base)
    : QProxyStyle(base)
{
    pictures_.setMaxCost(kCacheBytes);
}

void EmojiTextStyle::install()
{
    // Over the style the application has now: the desktop's, or the one asked for with -style.
    QStyle* previous = QApplication::style();
    const bool ownedByApplication = previous->parent() == qApp;
    QApplication::setStyle(new EmojiTextStyle(QStyleFactory::create(previous->name())));
    // The application deletes a style it replaces only when it owns it, which the default one it made is not.
    if (!ownedByApplication)
        delete previous;
}

QIcon EmojiTextStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option, const QWidget* widget) const
{
    switch (standardIcon) {
    case SP_ToolBarHorizontalExtensionButton:
    case SP_ToolBarVerticalExtensionButton:
        return readOnUse(standardIcon, option, widget, false);
    case SP_ArrowUp:
    case SP_ArrowDown:
    case SP_ArrowLeft:
    case SP_ArrowRight:
    case SP_ArrowBack:
    case SP_ArrowForward:
        return keptArrow(standardIcon, option, widget);
    default:
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    }
}

QIcon EmojiTextStyle::readOnUse(StandardPixmap standardIcon, const QStyleOption* option, const QWidget* widget,
                                bool neverNull) const
{
    // Read later with what decides the icon's look now: the direction it points in (the widget and the option may be
    // gone by then).
    const Qt::LayoutDirection direction = option   ? option->direction
                                          : widget ? widget->layoutDirection()
                                                   : QGuiApplication::layoutDirection();
    const QPointer<QStyle> base(baseStyle());
    return QIcon(new IconReadOnUse(
        [base, standardIcon, direction] {
            QStyleOption pointing;
            pointing.direction = direction;
            return base ? base->standardIcon(standardIcon, &pointing) : QIcon();
        },
        neverNull));
}

QIcon EmojiTextStyle::keptArrow(StandardPixmap arrow, const QStyleOption* option, const QWidget* widget) const
{
    // Qt's own styles choose an arrow by its direction alone (and the icon theme); another style may draw it for
    // the widget (its palette, its scale).
    const QString base = baseStyle()->name().toLower();
    if (base != QLatin1String("fusion") && base != QLatin1String("windows"))
        return QProxyStyle::standardIcon(arrow, option, widget);
    const bool rightToLeft =
        option ? option->direction == Qt::RightToLeft : QGuiApplication::layoutDirection() == Qt::RightToLeft;
    const QString key = QStringLiteral("%1|%2|%3").arg(arrow).arg(rightToLeft).arg(QIcon::themeName());
    auto kept = arrows_.constFind(key);
    if (kept == arrows_.cend())
        kept = arrows_.insert(key, readOnUse(arrow, option, widget, true));
    return *kept;
}

bool EmojiTextStyle::mayHoldEmoji(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x2000)
            return true;
    }
    return false;
}

bool EmojiTextStyle::Key::operator==(const Key& other) const
{
    return text == other.text && size == other.size && flags == other.flags && colour == other.colour &&
           ratio == other.ratio && dpi == other.dpi && hints == other.hints && enabled == other.enabled &&
           font == other.font;
}

size_t qHash(const EmojiTextStyle::Key& key, size_t seed)
{
    return qHashMulti(seed, key.text, key.font, key.size.width(), key.size.height(), key.flags, key.colour, key.dpi,
                      key.hints, key.enabled);
}

void EmojiTextStyle::drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette,
                                  bool enabled, const QString& text, QPalette::ColorRole textRole) const
{
    if (text.size() > kMaxTextLength || !mayHoldEmoji(text) || rect.isEmpty() || (flags & Qt::TextDontClip) != 0) {
        QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, textRole);
        return;
    }
    const QTransform& transform = painter->worldTransform();
    const QBrush brush = textRole == QPalette::NoRole ? painter->pen().brush() : palette.brush(textRole);
    const bool drawable = transform.type() <= QTransform::TxTranslate && integral(transform.dx()) &&
                          integral(transform.dy()) && brush.style() == Qt::SolidPattern &&
                          painter->compositionMode() == QPainter::CompositionMode_SourceOver &&
                          painter->device()->devType() != QInternal::Printer;
    if (!drawable) {
        QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, textRole);
        return;
    }
    const qreal ratio = painter->device()->devicePixelRatio();
    const QFont font = painter->font();
    const QColor colour = brush.color();
    const Key key{text,
                  font,
                  rect.size(),
                  flags,
                  colour.rgba(),
                  ratio,
                  painter->device()->logicalDpiY(),
                  int(painter->renderHints()),
                  enabled};
    if (const Picture* kept = pictures_.object(key)) {
        if (!kept->pixmap.isNull())
            painter->drawPixmap(rect.topLeft() + kept->offset, kept->pixmap);
        return;
    }
    QImage image(rect.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHints(painter->renderHints());
        p.setFont(font);
        p.setPen(QPen(colour));
        QProxyStyle::drawItemText(&p, QRect(QPoint(0, 0), rect.size()), flags, palette, enabled, text,
                                  QPalette::NoRole);
    }
    // A label's rectangle is often far larger than its text: only the drawn pixels are kept and blended.
    auto* picture = new Picture;
    const QRect drawn = drawnArea(image, ratio);
    if (!drawn.isEmpty()) {
        picture->pixmap = QPixmap::fromImage(image.copy(drawn));
        picture->pixmap.setDevicePixelRatio(ratio);
        picture->offset = QPoint(qRound(drawn.x() / ratio), qRound(drawn.y() / ratio));
        painter->drawPixmap(rect.topLeft() + picture->offset, picture->pixmap);
    }
    pictures_.insert(key, picture, qsizetype(drawn.width()) * drawn.height() * 4 + 64);
}
