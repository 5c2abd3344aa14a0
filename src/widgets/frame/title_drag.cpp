#include "widgets/frame/title_drag.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWidget>

TitleDrag::TitleDrag(QLineEdit* field, QWidget* item)
    : QObject(field)
    , field_(field)
    , item_(item)
{
    field->installEventFilter(this);
}

bool TitleDrag::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* press = static_cast<QMouseEvent*>(event);
        pressed_ = press->button() == Qt::LeftButton;
        dragging_ = false;
        pressGlobal_ = press->globalPosition().toPoint();
        itemStart_ = item_ ? item_->pos() : QPoint();
        // The field still gets the press: a click places the caret.
        break;
    }
    case QEvent::MouseMove: {
        auto* move = static_cast<QMouseEvent*>(event);
        if (!pressed_ || !(move->buttons() & Qt::LeftButton) || !item_)
            break;
        const QPoint delta = move->globalPosition().toPoint() - pressGlobal_;
        if (!dragging_ && delta.manhattanLength() >= QApplication::startDragDistance()) {
            dragging_ = true;
            // What the first pixels of the move selected was not meant as a selection.
            field_->deselect();
            Q_EMIT started();
        }
        if (dragging_) {
            item_->move(itemStart_ + delta);
            Q_EMIT moved();
            // Consumed: the field must not select text (or start a text drag) while the item moves.
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        const bool wasDragging = dragging_;
        pressed_ = false;
        dragging_ = false;
        if (wasDragging) {
            Q_EMIT finished();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
