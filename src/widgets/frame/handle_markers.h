#pragma once

#include "widgets/frame/corner_markers.h"

#include <QColor>
#include <QRect>
#include <QVector>

// The corner triangles of the common frame plus, while the pointer rests on a large widget, its handle squares
// filled with a translucent colour. Like the triangles it lies above the widget's panel.
class HandleMarkers : public CornerMarkers {
    Q_OBJECT
public:
    HandleMarkers(QWidget* item, int leg, const QColor& fill);

    void setHandles(const QVector<QRect>& handles);
    void setFilled(bool filled);
    bool isFilled() const { return filled_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool drawsSomething() const override { return isActive() || (filled_ && !handles_.isEmpty()); }

private:
    QColor fill_;
    QVector<QRect> handles_;
    bool filled_ = false;
};
