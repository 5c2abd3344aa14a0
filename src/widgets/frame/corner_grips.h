#pragma once

#include <QObject>
#include <QPointer>
#include <QVector>

class QWidget;

// Transparent squares over a board item's corners, above every other child, that hand the pointer events they
// get to the item itself: a press in a corner reaches the item's corner handling (its resize) even where a child
// control (a key, a list, a field) lies under the corner.
class CornerGrips : public QObject {
    Q_OBJECT
public:
    enum Corner { TopLeft = 0x1, TopRight = 0x2, BottomLeft = 0x4, BottomRight = 0x8, AllCorners = 0xf };

    // Squares of `side` pixels at the `corners` of `item`; they live as the item's children.
    CornerGrips(QWidget* item, int side, int corners = AllCorners);

    // Changes the squares' side and which corners have one.
    void configure(int side, int corners);
    // The square at a corner, or null when that corner has none.
    QWidget* grip(Corner corner) const;
    int side() const { return side_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QWidget* item_;
    int side_;
    int corners_;
    // In Corner order: top-left, top-right, bottom-left, bottom-right.
    QVector<QPointer<QWidget>> grips_;
};
