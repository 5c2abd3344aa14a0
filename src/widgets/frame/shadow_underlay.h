#pragma once

#include <QColor>
#include <QImage>
#include <QMargins>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>

// A drop shadow drawn under a widget by a sibling lying just beneath it, from a picture made once per look and
// size, instead of a QGraphicsDropShadowEffect, which renders the widget again and blurs it on every repaint that
// touches it. The picture is the effect's own: the widget's outline (its rounded, styled background drawn by a
// stand-in) goes once through a drop shadow effect; the result is cut into nine parts and stretched to the size
// wanted. The underlay follows the widget (move, resize, show, hide, stacking) and lets every pointer event
// through.
class ShadowUnderlay : public QWidget {
    Q_OBJECT
public:
    // The widget's outline at a size: its look where it is opaque, transparent elsewhere.
    using Outline = std::function<QImage(const QSize&)>;

    struct Look {
        qreal blurRadius;
        QPointF offset;
        QColor color;
        Outline outline;
        // Names the outline, for the pictures kept between widgets of one look.
        QString outlineName;
        // How far the outline's corners reach into it: the nine parts keep them whole.
        int cornerRadius;
    };

    ShadowUnderlay(QWidget* target, const Look& look);
    ~ShadowUnderlay() override;

    // Off while the target fades (a fade cannot carry the shadow with it); on again after.
    void setActive(bool active);
    bool isActive() const { return active_; }
    const Look& look() const { return look_; }
    QWidget* target() const { return target_; }

    // The outline of a widget styled as a frame with `frameSheet` holding a background child named `panelName`
    // with `panelSheet` (either sheet may be empty), rendered by such a stand-in.
    static QImage styledOutline(const QSize& size, const QString& frameSheet, const QString& panelName,
                                const QString& panelSheet);
    // How far the shadow reaches beyond the widget on each side, as the effect pads its picture.
    static QMargins reach(const Look& look);
    // The shadow alone (premultiplied ARGB) for a widget of `size`, the widget at reach(look).left/top.
    static QImage shadowImage(const Look& look, const QSize& size);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();
    // The shadow for the target's current size, composed once per size from the nine-part picture.
    QPixmap picture();

    QPointer<QWidget> target_;
    Look look_;
    bool active_ = true;
    QPixmap picture_;
};
