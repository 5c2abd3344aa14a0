#pragma once

#include <QWidget>

#include <memory>

// The coloured, rounded panel behind a board widget's contents, styled by its style sheet like any widget. The
// style draws a rounded background as an antialiased path on every repaint, and a drag repaints every panel under
// the dragged widget: on a crowded board these paths were most of a drag's painting. A panel whose look is a
// rounded rectangle of even colours draws it instead from nine parts (four corners, four edges, the middle) that
// the style drew once for the panel's look; the parts are kept and shared between panels that look alike.
//
// Whether a look can be cut so is checked, not assumed: the style draws the look at two sizes, and only when the
// smaller one's parts make the larger one exactly are the parts used. Any other look (a gradient, an image, a
// radius larger than the parts) is drawn by the style as before, as is a panel too small for the parts or on a
// screen with a fractional scale.
class PanelBackground : public QWidget {
    Q_OBJECT
public:
    explicit PanelBackground(QWidget* parent = nullptr);
    ~PanelBackground() override;

    // How far the parts reach into the panel from each side: radius and border of a look must fit within it.
    static constexpr int kCornerReach = 24;

    // Whether the last paint drew from the kept parts (for tests and benchmarks).
    bool drewFromParts() const { return drewFromParts_; }

    struct Parts;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<Parts> parts_;
    QString name_;
    int state_ = -1;
    qreal ratio_ = 0;
    bool drewFromParts_ = false;
};
