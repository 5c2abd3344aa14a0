#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

class QLineEdit;
class QWidget;

// Lets the user move a board item by its title field: a press that then travels the platform's drag distance
// (QApplication::startDragDistance) moves the item with the pointer instead of selecting text, while a click
// without moving still places the caret and edits the title.
class TitleDrag : public QObject {
    Q_OBJECT
public:
    TitleDrag(QLineEdit* field, QWidget* item);

    bool isDragging() const { return dragging_; }

Q_SIGNALS:
    // The pointer passed the drag distance: the item starts moving.
    void started();
    // The item moved with the pointer.
    void moved();
    // The button was released after a move.
    void finished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* field_;
    QPointer<QWidget> item_;
    bool pressed_ = false;
    bool dragging_ = false;
    QPoint pressGlobal_;
    QPoint itemStart_;
};
