/*
 * Makes a widget's shadow once and shows it from a sibling kept directly beneath the widget. An
 * event filter on the target leads to follow, which matches parent, visibility, geometry and
 * stacking; paintEvent then draws what picture returns. That picture comes from the member, from
 * QPixmapCache, or from shadowImage, which runs the outline through the effect and takes the
 * widget back out. Large sizes are stretched from one small shadow per look, so resizing a large
 * widget does not blur again.
 */
#include "widgets/frame/shadow_underlay.h"

#include <QEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QPixmapCache>
#include <qdrawutil.h>

#include <cmath>

namespace {
// The flat middle of the nine-part picture lies this far inside the outline's corners: the blur's influence
// falls below a step of one alpha unit long before.
int coreInset(const ShadowUnderlay::Look& look)
{
    // For example, a corner radius of 12 and a blur of 20 give 12 + 60 = 72.
    return look.cornerRadius + static_cast<int>(std::ceil(3 * look.blurRadius));
}

QString lookKey(const ShadowUnderlay::Look& look)
{
    // The outline function cannot be compared, so its name stands for it. The corner radius is
    // left out too: looks sharing a name must agree on both, or they would get each other's
    // pictures.
    return QStringLiteral("shadow:%1:%2:%3:%4:%5")
        .arg(look.blurRadius)
        .arg(look.offset.x())
        .arg(look.offset.y())
        .arg(look.color.rgba())
        .arg(look.outlineName);
}

// Renders `source` at `at` in an image of `canvas`, through the drop shadow effect when `look` is given.
QImage renderScene(const QImage& source, const QSize& canvas, const QPoint& at, const ShadowUnderlay::Look* look)
{
    QGraphicsScene scene;
    QGraphicsPixmapItem* item = scene.addPixmap(QPixmap::fromImage(source));
    if (look) {
        // The item takes ownership of the effect and the scene owns the item, so both go when the
        // scene does.
        auto* effect = new QGraphicsDropShadowEffect;
        effect->setBlurRadius(look->blurRadius);
        effect->setOffset(look->offset);
        effect->setColor(look->color);
        item->setGraphicsEffect(effect);
    }
    QImage image(canvas, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // The scene is viewed from -at, which puts the item's origin at `at` in the image; equal
    // source and target sizes keep the scale at 1.
    const QRectF area(QPointF(-at.x(), -at.y()), QSizeF(canvas));
    scene.render(&p, QRectF(QPointF(0, 0), QSizeF(canvas)), area);
    return image;
}
} // namespace

QImage ShadowUnderlay::styledOutline(const QSize& size, const QString& frameSheet, const QString& panelName,
                                     const QString& panelSheet)
{
    QFrame frame;
    frame.setAttribute(Qt::WA_DontShowOnScreen);
    frame.setFrameShape(QFrame::NoFrame);
    frame.setStyleSheet(frameSheet);
    frame.resize(size);
    auto* panel = new QWidget(&frame);
    panel->setObjectName(panelName);
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(panelSheet);
    panel->setGeometry(frame.rect());
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Drawing children without the window background keeps the frame's default fill out of the
    // picture, so the corners outside the rounded panel stay transparent.
    frame.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

QMargins ShadowUnderlay::reach(const Look& look)
{
    // The effect's picture covers the widget and the widget moved by the offset and grown by the blur radius.
    const auto r = static_cast<int>(std::ceil(look.blurRadius));
    // A blur of 24 with offset (0, 8) gives left 24, top 16, right 24, bottom 32. An offset beyond
    // the blur would make a side negative, hence the floor at 0.
    const auto dx = static_cast<int>(std::round(look.offset.x()));
    const auto dy = static_cast<int>(std::round(look.offset.y()));
    return QMargins(std::max(0, r - dx), std::max(0, r - dy), std::max(0, r + dx), std::max(0, r + dy));
}

QImage ShadowUnderlay::shadowImage(const Look& look, const QSize& size)
{
    const QMargins m = reach(look);
    const QSize canvas = size.grownBy(m);
    const QPoint at(m.left(), m.top());
    const QImage shape = look.outline(size);
    // The effect draws the widget over its shadow. Where the widget is opaque the shadow is hidden; where it is
    // partly covered (the anti-aliased outline) the shadow is recovered from both pictures; elsewhere it is
    // what the effect drew.
    const QImage both = renderScene(shape, canvas, at, &look);
    const QImage alone = renderScene(shape, canvas, at, nullptr);
    QImage shadow(canvas, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < canvas.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(both.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(alone.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(shadow.scanLine(y));
        for (int x = 0; x < canvas.width(); ++x) {
            const int cover = qAlpha(b[x]);
            if (cover == 0) {
                out[x] = a[x];
            } else if (cover == 255) {
                out[x] = 0;
            } else {
                // Drawing the widget over the shadow gives total = widget + shadow * (255 - cover)
                // / 255, which is solved here for the shadow. With cover 153 the factor is 2.5, so
                // a total alpha of 193 gives (193 - 153) * 2.5 = 100.
                const double left = 255.0 / (255 - cover);
                auto part = [&](int total, int widget) {
                    return std::clamp(static_cast<int>(std::lround((total - widget) * left)), 0, 255);
                };
                const int alpha = part(qAlpha(a[x]), cover);
                // Premultiplied colours may not exceed their alpha, which rounding could otherwise
                // cause.
                out[x] = qRgba(std::min(alpha, part(qRed(a[x]), qRed(b[x]))),
                               std::min(alpha, part(qGreen(a[x]), qGreen(b[x]))),
                               std::min(alpha, part(qBlue(a[x]), qBlue(b[x]))), alpha);
            }
        }
    }
    return shadow;
}

ShadowUnderlay::ShadowUnderlay(QWidget* target, const Look& look)
    : QWidget(target->parentWidget())
    , target_(target)
    , look_(look)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    target->installEventFilter(this);
    follow();
}

ShadowUnderlay::~ShadowUnderlay()
{
    // The QPointer is null once the target has been destroyed, and then there is no filter to
    // remove.
    if (target_)
        target_->removeEventFilter(this);
}

void ShadowUnderlay::setActive(bool active)
{
    if (active == active_)
        return;
    active_ = active;
    follow();
}

void ShadowUnderlay::follow()
{
    if (!target_)
        return;
    // stackUnder works only between siblings, so the parent is matched first. Changing the parent
    // hides a widget, which the show at the end makes good.
    if (parentWidget() != target_->parentWidget())
        setParent(target_->parentWidget());
    // Visibility is asked relative to the parent, so a target inside a hidden board still counts
    // as shown and the shadow appears along with it.
    const bool shown = active_ && target_->parentWidget() && target_->isVisibleTo(target_->parentWidget());
    if (!shown) {
        hide();
        return;
    }
    const QRect area = target_->geometry().marginsAdded(reach(look_));
    if (geometry() != area)
        setGeometry(area);
    stackUnder(target_);
    show();
}

bool ShadowUnderlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == target_) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ZOrderChange:
        case QEvent::ParentChange:
            follow();
            break;
        default:
            break;
        }
    }
    // The base returns false, so the target still receives every event seen here.
    return QWidget::eventFilter(watched, event);
}

QPixmap ShadowUnderlay::picture()
{
    const QSize size = target_ ? target_->size() : QSize();
    const QString key = QStringLiteral("%1:%2x%3").arg(lookKey(look_)).arg(size.width()).arg(size.height());
    // The look is fixed at construction, so a matching size is enough to reuse the member.
    if (!picture_.isNull() && picture_.size() == size.grownBy(reach(look_)))
        return picture_;
    if (QPixmapCache::find(key, &picture_))
        return picture_;

    const int inset = coreInset(look_);
    const QMargins m = reach(look_);
    // With an inset of 72, a side of 144 has no middle pixel and 145 has exactly one.
    if (size.width() <= 2 * inset || size.height() <= 2 * inset) {
        // Too small to stretch a middle: the effect's picture for exactly this size.
        picture_ = QPixmap::fromImage(shadowImage(look_, size));
    } else {
        // The nine parts come from the shadow of the smallest outline that has a flat middle, made once.
        QPixmap nine;
        const QString partsKey = lookKey(look_) + QStringLiteral(":parts");
        if (!QPixmapCache::find(partsKey, &nine)) {
            nine = QPixmap::fromImage(shadowImage(look_, QSize(2 * inset + 1, 2 * inset + 1)));
            QPixmapCache::insert(partsKey, nine);
        }
        // Each slice is the shadow's reach plus the inset. With inset 72 and a left and right
        // reach of 20, the 185-pixel wide source splits into 92 + 1 + 92, so only the single
        // middle column is stretched.
        const QMargins slices(m.left() + inset, m.top() + inset, m.right() + inset, m.bottom() + inset);
        QPixmap composed(size.grownBy(m));
        composed.fill(Qt::transparent);
        QPainter p(&composed);
        qDrawBorderPixmap(&p, composed.rect(), slices, nine, nine.rect(), slices, QTileRules(Qt::StretchTile));
        p.end();
        picture_ = composed;
    }
    QPixmapCache::insert(key, picture_);
    return picture_;
}

void ShadowUnderlay::paintEvent(QPaintEvent*)
{
    if (!target_)
        return;
    QPainter p(this);
    // The underlay's geometry is the target's grown by the same reach as the picture, so the two
    // coincide at the origin.
    p.drawPixmap(0, 0, picture());
}
