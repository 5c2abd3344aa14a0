/*
 * Lays four child widgets over an item's corners and passes the mouse events they get on to it.
 * One event filter serves both sides: on the item it watches for resizes and new children, after
 * which the squares are placed again; on a square it turns a mouse event into one for the item. A
 * corner that is switched off keeps its square, hidden, so configure() can show it later.
 */
#include "widgets/frame/corner_grips.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

namespace {
const CornerGrips::Corner kCorners[] = {CornerGrips::TopLeft, CornerGrips::TopRight, CornerGrips::BottomLeft,
                                        CornerGrips::BottomRight};

bool isPointerEvent(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
           type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
}
} // namespace

CornerGrips::CornerGrips(QWidget* item, int side, int corners)
    : QObject(item)
    , item_(item)
    , side_(side)
    , corners_(corners)
{
    for (Corner corner : kCorners) {
        auto* grip = new QWidget(item);
        grip->setObjectName(QStringLiteral("corner_grip"));
        grip->setAttribute(Qt::WA_NoSystemBackground);
        grip->setFocusPolicy(Qt::NoFocus);
        const bool falling = corner == TopLeft || corner == BottomRight;
        grip->setCursor(falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
        grip->installEventFilter(this);
        grips_.append(grip);
    }
    // Installed only after the loop: each new square is itself a child added to the item, and
    // place() reads four entries of grips_, which are complete only now.
    item->installEventFilter(this);
    place();
}

void CornerGrips::configure(int side, int corners)
{
    side_ = side;
    corners_ = corners;
    place();
}

QWidget* CornerGrips::grip(Corner corner) const
{
    // With corners_ at 0x9, asking for TopRight gives 0x9 & 0x2 = 0, hence null although the
    // square exists.
    for (int i = 0; i < 4; ++i) {
        if (kCorners[i] == corner && (corners_ & corner))
            return grips_[i];
    }
    return nullptr;
}

void CornerGrips::place()
{
    const int w = item_->width();
    const int h = item_->height();
    const int s = side_;
    const QRect squares[] = {QRect(0, 0, s, s), QRect(w - s, 0, s, s), QRect(0, h - s, s, s),
                             QRect(w - s, h - s, s, s)};
    for (int i = 0; i < 4; ++i) {
        QWidget* grip = grips_[i];
        if (!grip)
            continue;
        grip->setGeometry(squares[i]);
        grip->setVisible(corners_ & kCorners[i]);
        grip->raise();
    }
}

bool CornerGrips::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == item_) {
        // Children added later would lie above the squares; a resize moves the corners.
        if (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded)
            place();
        return QObject::eventFilter(watched, event);
    }
    if (!isPointerEvent(event->type()))
        return QObject::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPointF global = mouse->globalPosition();
    // The position is mapped again because the square's event holds it in the square's
    // coordinates. sendEvent() delivers before it returns, so an event on the stack is enough.
    QMouseEvent forwarded(mouse->type(), item_->mapFromGlobal(global), item_->window()->mapFromGlobal(global), global,
                          mouse->button(), mouse->buttons(), mouse->modifiers(), mouse->pointingDevice());
    QCoreApplication::sendEvent(item_, &forwarded);
    mouse->setAccepted(forwarded.isAccepted());
    return true;
}
