#pragma once

#include "widgets/note/picture_loader.h"

#include <QObject>
#include <QPoint>
#include <QTextCursor>
#include <QTextImageFormat>
#include <QVector>

class QEvent;
class QMouseEvent;
class QTextEdit;

// Pictures inside a note's editor: inserting a picture file as an embedded PNG, resizing a picture through a
// dialog or by dragging its handle, and aligning its paragraph. Every finished change is reported by
// `changed`, after which the note saves the board.
class NotePictures : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxImageWidth = 400;
    static constexpr int kMaxImageHeight = 300;
    static constexpr int kMaxDisplayWidth = 300;
    static constexpr int kHandleSize = 20;
    static constexpr int kMinDraggedSize = 20;

    explicit NotePictures(QTextEdit* editor);

    // Inserts the picture file at the editor's cursor and centres its paragraph. A failure is written to
    // standard output and shown in a warning; the note is then unchanged.
    bool insert_image(const QString& path);
    // The same for a picture already decoded (pasted from the clipboard): same limits, same size rules.
    bool insert_picture(const QImage& image);
    // Asks for a new display width of the picture at the cursor; its height stays.
    void resize_image(const QTextCursor& cursor);
    void set_image_alignment(const QTextCursor& cursor, Qt::Alignment alignment);

    // A cursor selecting the picture at a text cursor's position (the character before it, or after it at the
    // start of a paragraph); a null cursor when that character is not a picture.
    QTextCursor pictureAt(const QTextCursor& cursor) const;
    // The same for a point of the editor's viewport.
    QTextCursor pictureAtPoint(const QPoint& viewportPos) const;

    // The pointer events of the editor's viewport: hovering over a handle, and dragging it. True when the
    // event was consumed. Throws for a picture that cannot be resized (no width or height).
    bool handleViewportEvent(QEvent* event);

    bool isResizing() const { return image_resizing; }

Q_SIGNALS:
    void changed();

private:
    bool insertFitted(const PictureLoader::Result& picture);

    // One picture changed by a drag: where it is and which of its sides follow the dragged one.
    struct Follower {
        int position;
        QTextImageFormat format;
        bool width;
        bool height;
    };

    bool onHandle(const QPoint& viewportPos) const;
    bool startResize(QMouseEvent* event);
    void resizeStep(const QMouseEvent* event);
    void setHandleHover(bool hover);

    QTextEdit* editor_;
    bool image_resizing = false;
    bool image_handle_hover = false;
    QPoint image_resize_start;
    QSize image_resize_original_size;
    QVector<Follower> followers_;
    bool edit_block_open_ = false;
};
