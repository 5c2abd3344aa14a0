#pragma once

#include <QEvent>
#include <QString>
#include <QWidget>

#include <memory>

class QPainter;

// A widget's background as its style sheet styles it (the style's PE_Widget), drawn from kept parts. The style
// draws a rounded background or border as an antialiased path on every repaint, and a drag repaints every widget
// under the dragged one: on a crowded board these paths were most of a drag's painting. A look that is a rounded
// rectangle of even colours is drawn instead from parts the style drew once for it (four corners, four sides a
// border deep, the middle filled with its colour, or not at all where it is transparent); the parts are kept and
// shared between widgets that look alike.
//
// Whether a look can be cut so is checked, not assumed: the parts are used at a size only after they made the
// style's drawing at that size or a larger one. Any other look (a gradient, an image, a radius larger than the
// parts) is drawn by the style as before, as is a widget too small for the parts or drawn at a fractional scale.
class StyledBackground {
public:
    // `alwaysStyled`: the widget has a styled background whatever its class (the style marks only plain widgets and
    // frames for one).
    explicit StyledBackground(bool alwaysStyled = false)
        : alwaysStyled_(alwaysStyled)
    {
    }
    StyledBackground(const StyledBackground&) = delete;
    StyledBackground& operator=(const StyledBackground&) = delete;

    // How far the parts reach into the widget from each side: radius and border of a look must fit within it.
    static constexpr int kCornerReach = 24;

    // The widget's event(), with `baseEvent` its base class's: the style marks a styled widget for Qt to draw its
    // background, which the widget now draws itself, and a change of style, palette, font or state may change its
    // look. Only those events are looked at after `baseEvent`: any other may be the widget's last (a deferred delete
    // deletes it there).
    template <typename BaseEvent> bool event(QWidget* widget, QEvent* event, BaseEvent baseEvent)
    {
        if (!concerns(event->type()))
            return baseEvent();
        const bool done = baseEvent();
        widgetEvent(widget, event);
        return done;
    }
    // Draws `widget`'s styled background on it, as Qt would before its paintEvent; nothing when it has none.
    void paint(QWidget* widget);
    // The same with a painter already on the widget, or on a child of it translated to the widget's coordinates.
    void paint(QWidget* widget, QPainter& painter);

    // Whether the last paint drew from the kept parts (for tests and benchmarks).
    bool drewFromParts() const { return drewFromParts_; }

    struct Parts;

private:
    static bool concerns(QEvent::Type type);
    void widgetEvent(QWidget* widget, const QEvent* event);

    std::shared_ptr<Parts> parts_;
    QString name_;
    int state_ = -1;
    qreal ratio_ = 0;
    bool alwaysStyled_;
    bool styled_ = false;
    bool drewFromParts_ = false;
};

// The coloured, rounded panel behind a board widget's contents, styled by its style sheet like any widget and
// drawn through a StyledBackground.
class PanelBackground : public QWidget {
    Q_OBJECT
public:
    explicit PanelBackground(QWidget* parent = nullptr);
    ~PanelBackground() override;

    bool drewFromParts() const { return background_.drewFromParts(); }
    // Draws the panel's background with a painter in the panel's coordinates (a child drawing what lies beneath
    // it).
    void paintOnto(QPainter& painter);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    StyledBackground background_;
};
