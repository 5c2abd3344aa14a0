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
    // Whether there is anything to draw; the markers are hidden otherwise.
    virtual bool drawsSomething() const { return active_; }
    // Shows the markers (on top of the item's other children) while they draw something, and hides them
    // otherwise: a hidden overlay is left out of every repaint of the item and does not keep Qt from repainting a
    // widget of the panel on its own.
    void showWhenDrawing();

private:
    int leg_;
    bool active_ = false;
};
