#pragma once

#include "widgets/frame/base_widget.h"

#include <QColor>
#include <QSize>
#include <QString>
#include <QVector>

class HandleMarkers;

// The constants that tell the large widgets' frames apart.
struct LargeFrameSpec {
    enum class ResizeRule {
        CornerAtPointer, // the dragged corner follows the pointer
        Displacement,    // the dragged corner moves by the pointer's displacement since the press
    };
    enum class PressCursor {
        ClosedHand,     // pressing a handle shows the closed hand
        CornerDiagonal, // pressing a handle shows that corner's diagonal resize cursor
    };

    int handleSize = 12;
    QSize minimumSize;
    // Height of the strip at the top that drags with an open-hand cursor; 0 for none.
    int dragStripHeight = 0;
    ResizeRule resizeRule = ResizeRule::Displacement;
    PressCursor pressCursor = PressCursor::CornerDiagonal;
    QColor hoverFill;
    QString panelName;
    int panelRadius = 8;
    QString panelBorder;

    static LargeFrameSpec chat();
    static LargeFrameSpec interview();
    static LargeFrameSpec flashcards();
};

// The frame shared by the chat, interview and flashcards widgets. It keeps the common frame's panel, palette
// and fades, and replaces the rest: four square handles painted with a hover fill, a drag strip, resizing by
// the handles with a minimum size that ignores smaller steps, saving on release only, a bring-to-front that
// also takes the keyboard focus, and a removal that hides the widget first and repaints the board.
class LargeWidget : public BaseWidget {
    Q_OBJECT
public:
    LargeWidget(BoardInterface* board, const Record& record, const LargeFrameSpec& spec);

    const LargeFrameSpec& frameSpec() const { return spec_; }
    // The four handle squares: top-left, top-right, bottom-left, bottom-right.
    const QVector<QRect>& handleSquares() const { return handle_squares; }
    // The handle being dragged, or -1.
    int resizeCorner() const { return resize_corner; }
    bool handlesFilled() const;

    // Diagonal cursor of a handle: forward for top-left and bottom-right, backward for the other two.
    static Qt::CursorShape _get_resize_cursor(int corner);

    void cambiar_color() override;
    // Raises the widget above the others (keeping the board's list in the same order), activates the window
    // and takes the keyboard focus. It does not save: the release that ends the press does.
    void bring_to_front() override;
    // Hides the widget, takes it off the board's list, saves and repaints the board.
    void _eliminar_permanentemente() override;

protected:
    // Applies the record's "x", "y", "w", "h" over the default geometry; a missing or unreadable key keeps
    // its default, so a damaged geometry never costs the widget its content.
    void applyRecordGeometryOr(const Record& record, const QRect& fallback);
    QSize minimumResize() const override { return spec_.minimumSize; }
    void update_handle_squares();

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool inDragStrip(const QPoint& pos) const;
    void updateCursorAt(const QPoint& pos);
    void refreshHandles();

    LargeFrameSpec spec_;
    QVector<QRect> handle_squares;
    int resize_corner = -1;
    bool hovered_ = false;
    HandleMarkers* handle_markers = nullptr;
};
