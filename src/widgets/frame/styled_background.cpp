#include "widgets/frame/styled_background.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {
constexpr int kReach = StyledBackground::kCornerReach;
constexpr int kSmallest = 2 * kReach + 1;
// How long the kept sides are: a longer side is drawn a length at a time.
constexpr int kSideLength = 512;
} // namespace

// The parts of one look, cut from the style's drawing at the smallest size that holds them: four corners, four
// sides and the middle. A side is kept only as deep as it differs from the middle (the border and its antialiased
// edge, a pixel or two); the rest is filled with the middle.
struct StyledBackground::Parts {
    int ratio = 1;
    // False once the parts failed to make the look (the style's drawing is then used), or when none were cut.
    bool usable = false;
    // The parts made the style's drawing at this size, and so at every size within it (see usableAt).
    QSize checkedUpTo;
    // Top-left, top-right, bottom-left, bottom-right; each kCornerReach square.
    std::array<QPixmap, 4> corners;
    // Top, bottom (kSideLength long), left, right (kSideLength high); `depth` deep.
    std::array<QPixmap, 4> sides;
    std::array<int, 4> depth{};
    // An opaque middle is filled with its colour, the quickest fill there is; a transparent one is left alone;
    // any other is tiled.
    QColor solidMiddle;
    bool clearMiddle = false;
    QPixmap middle;

    void fillMiddle(QPainter& painter, const QRect& area) const
    {
        if (area.isEmpty() || clearMiddle)
            return;
        if (solidMiddle.isValid())
            painter.fillRect(area, solidMiddle);
        else
            painter.drawTiledPixmap(area, middle);
    }

    // Draws `side` along `area` a kept length at a time, pixel for pixel (a plain copy, no tiling or scaling).
    void drawSide(QPainter& painter, const QPixmap& side, const QRect& area, Qt::Orientation along) const
    {
        if (area.isEmpty())
            return;
        const int length = along == Qt::Horizontal ? area.width() : area.height();
        for (int at = 0; at < length; at += kSideLength) {
            const int piece = std::min(kSideLength, length - at);
            const QRect target = along == Qt::Horizontal ? QRect(area.x() + at, area.y(), piece, area.height())
                                                         : QRect(area.x(), area.y() + at, area.width(), piece);
            painter.drawPixmap(target, side, QRect(QPoint(0, 0), target.size() * ratio));
        }
    }

    void paint(QPainter& painter, const QSize& size) const
    {
        constexpr int k = kReach;
        const int w = size.width();
        const int h = size.height();
        const auto& [top, bottom, left, right] = depth;
        painter.drawPixmap(QPoint(0, 0), corners[0]);
        painter.drawPixmap(QPoint(w - k, 0), corners[1]);
        painter.drawPixmap(QPoint(0, h - k), corners[2]);
        painter.drawPixmap(QPoint(w - k, h - k), corners[3]);
        drawSide(painter, sides[0], QRect(k, 0, w - 2 * k, top), Qt::Horizontal);
        drawSide(painter, sides[1], QRect(k, h - bottom, w - 2 * k, bottom), Qt::Horizontal);
        drawSide(painter, sides[2], QRect(0, k, left, h - 2 * k), Qt::Vertical);
        drawSide(painter, sides[3], QRect(w - right, k, right, h - 2 * k), Qt::Vertical);
        // The middle: the band between the corners from top to bottom side, and the rest of the left and right
        // sides beside it.
        fillMiddle(painter, QRect(k, top, w - 2 * k, h - top - bottom));
        fillMiddle(painter, QRect(left, k, k - left, h - 2 * k));
        fillMiddle(painter, QRect(w - k, k, k - right, h - 2 * k));
    }

    bool usableAt(const QWidget* panel, const QStyleOption& option, const QSize& size);
};

namespace {
// The panel's look at `size` as the style draws it, on a transparent picture.
QImage drawnByStyle(const QWidget* panel, const QStyleOption& option, const QSize& size, int ratio)
{
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QStyleOption at(option);
    at.rect = QRect(QPoint(0, 0), size);
    panel->style()->drawPrimitive(QStyle::PE_Widget, &at, &painter, panel);
    return image;
}

// The part of `from` at (x, y, width, height) in the panel's pixels, repeated `across` times to the right and
// `down` times below.
QPixmap part(const QImage& from, int x, int y, int width, int height, int ratio, int across = 1, int down = 1)
{
    const QImage piece = from.copy(x * ratio, y * ratio, width * ratio, height * ratio);
    QImage repeated(piece.width() * across, piece.height() * down, piece.format());
    for (int row = 0; row < repeated.height(); ++row) {
        const auto* source = reinterpret_cast<const QRgb*>(piece.constScanLine(row % piece.height()));
        auto* target = reinterpret_cast<QRgb*>(repeated.scanLine(row));
        for (int column = 0; column < repeated.width(); ++column)
            target[column] = source[column % piece.width()];
    }
    QPixmap pixmap = QPixmap::fromImage(repeated);
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

// How many of the panel's pixels from its edge, along the line through the middle from (x, y) stepping by
// (dx, dy) in device pixels, differ from `middle`.
int sideDepth(const QImage& drawn, int x, int y, int dx, int dy, QRgb middle, int ratio)
{
    int depth = 0;
    for (int step = 0; step < kReach * ratio; ++step) {
        if (drawn.pixel(x + step * dx, y + step * dy) != middle)
            depth = step + 1;
    }
    return (depth + ratio - 1) / ratio;
}

std::shared_ptr<StyledBackground::Parts> cut(const QWidget* panel, const QStyleOption& option, int ratio)
{
    constexpr int k = kReach;
    constexpr int n = kSmallest;
    auto parts = std::make_shared<StyledBackground::Parts>();
    parts->ratio = ratio;
    const QImage drawn = drawnByStyle(panel, option, QSize(n, n), ratio);
    parts->corners = {part(drawn, 0, 0, k, k, ratio), part(drawn, n - k, 0, k, k, ratio),
                      part(drawn, 0, n - k, k, k, ratio), part(drawn, n - k, n - k, k, k, ratio)};
    const int last = n * ratio - 1;
    const int through = k * ratio;
    const QRgb middle = drawn.pixel(through, through);
    parts->depth = {
        sideDepth(drawn, through, 0, 0, 1, middle, ratio), sideDepth(drawn, through, last, 0, -1, middle, ratio),
        sideDepth(drawn, 0, through, 1, 0, middle, ratio), sideDepth(drawn, last, through, -1, 0, middle, ratio)};
    const auto& [top, bottom, left, right] = parts->depth;
    parts->sides = {part(drawn, k, 0, 1, std::max(top, 1), ratio, kSideLength),
                    part(drawn, k, n - std::max(bottom, 1), 1, std::max(bottom, 1), ratio, kSideLength),
                    part(drawn, 0, k, std::max(left, 1), 1, ratio, 1, kSideLength),
                    part(drawn, n - std::max(right, 1), k, std::max(right, 1), 1, ratio, 1, kSideLength)};
    if (qAlpha(middle) == 255)
        parts->solidMiddle = QColor::fromRgb(middle);
    else if (middle == 0)
        parts->clearMiddle = true;
    else
        parts->middle = part(drawn, k, k, 1, 1, ratio, 64, 64);
    parts->usable = true;
    return parts;
}

// Whether two pictures of one size and format differ nowhere by more than `steps` in any channel.
bool nearlyEqual(const QImage& a, const QImage& b, int steps)
{
    if (a.size() != b.size() || a.format() != b.format())
        return false;
    const qsizetype bytes = static_cast<qsizetype>(a.width()) * a.depth() / 8;
    for (int row = 0; row < a.height(); ++row) {
        const uchar* x = a.constScanLine(row);
        const uchar* y = b.constScanLine(row);
        if (std::memcmp(x, y, static_cast<size_t>(bytes)) == 0)
            continue;
        for (qsizetype i = 0; i < bytes; ++i) {
            if (std::abs(x[i] - y[i]) > steps)
                return false;
        }
    }
    return true;
}

// Parts by look, shared between panels; a look is named by everything the style sheet rule can depend on.
QHash<QString, std::shared_ptr<StyledBackground::Parts>>& keptParts()
{
    static QHash<QString, std::shared_ptr<StyledBackground::Parts>> kept;
    return kept;
}

const std::shared_ptr<StyledBackground::Parts>& notCut()
{
    static const auto parts = std::make_shared<StyledBackground::Parts>();
    return parts;
}

// Names a look by what the style sheet's rule for the widget depends on: state and scale; the widget's and its
// ancestors' classes, names and style sheets (selectors reach through ancestors); the application's style sheet;
// the palette's colours and the font (a rule may leave colours and sizes to them). Widgets of one kind and colour
// share a name, and so their parts.
QString lookKey(const QWidget* widget, const QStyleOption& option, int ratio)
{
    QString key = QStringLiteral("%1|%2|%3|").arg(ratio).arg(static_cast<int>(option.state)).arg(widget->font().key());
    const QPalette& palette = widget->palette();
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            key += QString::number(
                palette.color(static_cast<QPalette::ColorGroup>(group), static_cast<QPalette::ColorRole>(role)).rgba(),
                36);
            key += QLatin1Char(',');
        }
    }
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        key += QLatin1Char('\x1f') + QLatin1String(w->metaObject()->className()) + QLatin1Char('#') + w->objectName() +
               QLatin1Char('{') + w->styleSheet();
    }
    if (const auto* app = qobject_cast<const QApplication*>(QCoreApplication::instance()))
        key += QLatin1Char('\x1f') + app->styleSheet();
    return key;
}
} // namespace

bool StyledBackground::Parts::usableAt(const QWidget* panel, const QStyleOption& option, const QSize& size)
{
    if (!usable || size.width() < kSmallest || size.height() < kSmallest)
        return false;
    if (size.width() <= checkedUpTo.width() && size.height() <= checkedUpTo.height())
        return true;
    // The parts must make the panel as the style draws it. A look that they make at one size is a rounded
    // rectangle of even colours and is made so at every smaller size too: the style drops a corner's radius
    // only when the corner does not fit, which it does at the size checked, or at neither size.
    const QSize at = size.expandedTo(checkedUpTo);
    QImage composed(at * ratio, QImage::Format_ARGB32_Premultiplied);
    composed.setDevicePixelRatio(ratio);
    composed.fill(Qt::transparent);
    {
        QPainter painter(&composed);
        paint(painter, at);
    }
    // The style's antialiased corners come out a step or two apart at different places in a picture.
    constexpr int kRoundingSteps = 2;
    usable = nearlyEqual(composed, drawnByStyle(panel, option, at, ratio), kRoundingSteps);
    if (usable)
        checkedUpTo = at;
    return usable;
}

bool StyledBackground::concerns(QEvent::Type type)
{
    switch (type) {
    case QEvent::Polish:
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
    case QEvent::FontChange:
    case QEvent::EnabledChange:
    case QEvent::ParentChange:
    case QEvent::DynamicPropertyChange:
        return true;
    default:
        return false;
    }
}

void StyledBackground::widgetEvent(QWidget* widget, const QEvent* event)
{
    if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange) {
        // The style has just polished the widget: whether it marked it for a styled background is whether Qt
        // would draw one.
        styled_ = alwaysStyled_ || widget->testAttribute(Qt::WA_StyledBackground);
        widget->setAttribute(Qt::WA_StyledBackground, false);
    }
    parts_.reset();
}

void StyledBackground::paint(QWidget* widget)
{
    drewFromParts_ = false;
    if (!styled_)
        return;
    QPainter painter(widget);
    paint(widget, painter);
}

void StyledBackground::paint(QWidget* widget, QPainter& painter)
{
    drewFromParts_ = false;
    if (!styled_)
        return;
    QStyleOption option;
    option.initFrom(widget);
    // The parts are whole device pixels: they are used only where the widget's pixels fall on the device's, at a
    // whole scale (the screen's, or a picture's the widget is rendered into).
    const QTransform toDevice = painter.deviceTransform();
    const qreal ratio = toDevice.type() <= QTransform::TxScale && toDevice.m11() == toDevice.m22() &&
                                std::trunc(toDevice.dx()) == toDevice.dx() && std::trunc(toDevice.dy()) == toDevice.dy()
                            ? toDevice.m11()
                            : 0;
    const int state = static_cast<int>(option.state);
    if (!parts_ || state != state_ || ratio != ratio_ || widget->objectName() != name_) {
        state_ = state;
        ratio_ = ratio;
        name_ = widget->objectName();
        const int whole = static_cast<int>(std::lround(ratio));
        if (whole < 1 || whole != ratio) {
            parts_ = notCut();
        } else {
            auto& kept = keptParts();
            const QString key = lookKey(widget, option, whole);
            auto found = kept.constFind(key);
            if (found == kept.constEnd()) {
                // Looks are few (kinds, colours, states); a board whose looks keep changing starts afresh.
                if (kept.size() >= 256)
                    kept.clear();
                found = kept.insert(key, cut(widget, option, whole));
            }
            parts_ = *found;
        }
    }
    drewFromParts_ = parts_->usableAt(widget, option, widget->size());
    if (drewFromParts_)
        parts_->paint(painter, widget->size());
    else
        widget->style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, widget);
}

PanelBackground::PanelBackground(QWidget* parent)
    : QWidget(parent)
    , background_(true)
{
}

PanelBackground::~PanelBackground() = default;

bool PanelBackground::event(QEvent* event)
{
    return background_.event(this, event, [&] { return QWidget::event(event); });
}

void PanelBackground::paintEvent(QPaintEvent* /*event*/)
{
    background_.paint(this);
}

void PanelBackground::paintOnto(QPainter& painter)
{
    background_.paint(this, painter);
}
