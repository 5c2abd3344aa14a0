#pragma once

#include <QWidget>

// The four corner triangles shown while the pointer is over a board item or a resize runs. It lies above the
// item's coloured background (which would otherwise hide them) and lets every pointer event through.
class CornerMarkers : public QWidget {
    Q_OBJECT
public:
    static const QColor kColor; // cornflower blue, alpha 220

    CornerMarkers(QWidget* item, int leg);

    void setActive(bool active);
    bool isActive() const { return active_; }
    // Follows the item's size and stays on top of its other children.
    void syncToItem();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int leg_;
    bool active_ = false;
};
