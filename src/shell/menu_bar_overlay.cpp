/*
 * Event filters on the board and its child widgets drive the bar: a resize of the board places it
 * again, while a newly added child or a restacked sibling sends it back to the top.
 */
#include "shell/menu_bar_overlay.h"

#include <QChildEvent>
#include <QMenuBar>
#include <QWidget>

MenuBarOverlay::MenuBarOverlay(QMenuBar* bar, QWidget* board)
    : QObject(bar)
    , bar_(bar)
    , board_(board)
{
    board->installEventFilter(this);
    for (QObject* child : board->children())
        watch(child);
    place();
    bar_->raise();
}

void MenuBarOverlay::watch(QObject* child)
{
    auto* widget = qobject_cast<QWidget*>(child);
    // The bar is not watched, since raising it would bring its own z-order change back here.
    if (widget && widget != bar_ && !widget->isWindow())
        widget->installEventFilter(this);
}

void MenuBarOverlay::place()
{
    if (board_)
        bar_->setGeometry(0, 0, board_->width(), bar_->sizeHint().height());
}

bool MenuBarOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == board_) {
        if (event->type() == QEvent::Resize) {
            place();
        } else if (event->type() == QEvent::ChildAdded) {
            watch(static_cast<QChildEvent*>(event)->child());
            bar_->raise();
        }
    } else if (event->type() == QEvent::ZOrderChange) {
        bar_->raise();
    }
    return QObject::eventFilter(watched, event);
}
