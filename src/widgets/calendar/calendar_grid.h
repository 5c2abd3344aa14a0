#pragma once

#include <QCalendarWidget>

class QAbstractItemView;

// The month grid of the calendar widget. Day cells are painted here, because style sheets cannot reach them:
// days of the neighbouring months greyed on a light background, the hovered day shaded, the selected day a
// rounded steel-blue square with bold white text, and the event marks set as date text formats.
class CalendarGrid : public QCalendarWidget {
    Q_OBJECT
public:
    static const QColor kText;
    static const QColor kOutsideText;
    static const QColor kOutsideBackground;
    static const QColor kHoverBackground;
    static const QColor kSelectedBackground;

    explicit CalendarGrid(QWidget* parent = nullptr);

    QAbstractItemView* view() const { return view_; }

protected:
    void paintCell(QPainter* painter, const QRect& rect, QDate date) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractItemView* view_ = nullptr;
    QPoint hover_{-1, -1};
};
