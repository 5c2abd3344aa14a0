#include "widgets/frame/board_cover.h"

#include "widgets/frame/board_item.h"
#include "widgets/frame/styled_background.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOption>
#include <QVarLengthArray>
#include <QVariant>

namespace boardcover {

namespace {
const char* const kAloneOnce = "velmoraRepaintsAloneOnce";

// The panel under `widget` when the widget lies wholly on the opaque middle of its item's panel, with nothing
// between them but a scroll area whose viewport it is; null otherwise.
PanelBackground* opaquePanelUnder(const QWidget* widget)
{
    if (!widget->isVisible())
        return nullptr;
    const QWidget* onPanel = widget->parentWidget();
    if (const auto* area = qobject_cast<const QAbstractScrollArea*>(onPanel)) {
        if (area->viewport() != widget)
            return nullptr;
    } else {
        onPanel = widget;
    }
    auto* panel = qobject_cast<PanelBackground*>(onPanel->parentWidget());
    const auto* item = panel ? qobject_cast<const BoardItem*>(panel->parentWidget()) : nullptr;
    if (!item)
        return nullptr;
    const QRect place(widget->mapTo(item, QPoint(0, 0)), widget->size());
    return item->opaqueArea().contains(place) ? panel : nullptr;
}

// Draws, on a widget repainting alone, what Qt would have drawn beneath it: its panel, then the background (the
// palette's fill and the style sheet's look) of each widget from the panel down to it.
class BeneathPainter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !watched->property(kAloneOnce).toBool())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        widget->setProperty(kAloneOnce, QVariant());
        widget->setAttribute(Qt::WA_OpaquePaintEvent, false);
        // The panel is found again: the widget may have moved off it since it asked to repaint alone, and then the
        // area is repainted the usual way straight after (a one-frame blemish rather than a wrong picture kept).
        PanelBackground* panel = opaquePanelUnder(widget);
        if (!panel) {
            widget->update();
            return false;
        }
        QVarLengthArray<QWidget*, 4> chain;
        for (QWidget* w = widget; w != panel; w = w->parentWidget())
            chain.append(w);
        QPainter painter(widget);
        painter.translate(-widget->mapTo(panel, QPoint(0, 0)));
        panel->paintOnto(painter);
        for (qsizetype i = chain.size() - 1; i >= 0; --i) {
            QWidget* w = chain.at(i);
            painter.resetTransform();
            painter.translate(-widget->mapTo(w, QPoint(0, 0)));
            if (w->autoFillBackground())
                painter.fillRect(w->rect(), w->palette().brush(w->backgroundRole()));
            if (w->testAttribute(Qt::WA_StyledBackground)) {
                QStyleOption option;
                option.initFrom(w);
                w->style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, w);
            }
        }
        return false;
    }
};
} // namespace

QRegion visiblePart(const QWidget* widget, const QRegion& region)
{
    const BoardItem* item = nullptr;
    for (const QWidget* w = widget; w && !item; w = w->parentWidget())
        item = qobject_cast<const BoardItem*>(w);
    const QWidget* board = item ? item->parentWidget() : nullptr;
    if (!board || region.isEmpty())
        return region;
    QRegion visible = region.translated(widget->mapTo(board, QPoint(0, 0)));
    const QObjectList& stack = board->children();
    for (qsizetype i = stack.size() - 1; i >= 0 && stack.at(i) != item; --i) {
        const auto* above = qobject_cast<const BoardItem*>(stack.at(i));
        if (!above || !above->isVisible() || !above->geometry().intersects(visible.boundingRect()))
            continue;
        visible -= above->opaqueArea().translated(above->pos());
        if (visible.isEmpty())
            return visible;
    }
    return visible.translated(-widget->mapTo(board, QPoint(0, 0)));
}

void updateVisible(QWidget* widget, const QRect& rect)
{
    const QRegion visible = visiblePart(widget, QRegion(rect));
    if (!visible.isEmpty())
        widget->update(visible);
}

void updateAloneVisible(QWidget* widget, const QRect& rect)
{
    const QRegion visible = visiblePart(widget, QRegion(rect));
    if (visible.isEmpty())
        return;
    if (opaquePanelUnder(widget) && !widget->testAttribute(Qt::WA_OpaquePaintEvent)) {
        // One filter for every widget, ahead of the widget's own filters (installing it again moves it first).
        static QPointer<BeneathPainter> filter;
        if (!filter)
            filter = new BeneathPainter(QCoreApplication::instance());
        widget->installEventFilter(filter);
        // Opaque for this repaint only (the filter takes it back), so Qt paints the widget on its own.
        widget->setAttribute(Qt::WA_OpaquePaintEvent);
        widget->setProperty(kAloneOnce, true);
    }
    widget->update(visible);
}

} // namespace boardcover
