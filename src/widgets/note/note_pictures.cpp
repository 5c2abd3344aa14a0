#include "widgets/note/note_pictures.h"

#include "platform/console.h"
#include "platform/dialogs.h"
#include "widgets/note/format_rules.h"
#include "widgets/note/picture_loader.h"
#include "widgets/note/picture_rules.h"

#include <QMouseEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QUrl>

#include <stdexcept>

NotePictures::NotePictures(QTextEdit* editor)
    : QObject(editor)
    , editor_(editor)
{
}

bool NotePictures::insert_image(const QString& path)
{
    return insertFitted(PictureLoader::read(path, QSize(kMaxImageWidth, kMaxImageHeight)));
}

bool NotePictures::insert_picture(const QImage& image)
{
    return insertFitted(PictureLoader::fit(image, QSize(kMaxImageWidth, kMaxImageHeight)));
}

bool NotePictures::insertFitted(const PictureLoader::Result& picture)
{
    QString error = picture.error;
    QString uri;
    if (error.isEmpty()) {
        uri = PictureLoader::pngDataUri(picture.image);
        if (uri.isEmpty())
            error = QStringLiteral("The picture could not be encoded as PNG");
    }
    if (!error.isEmpty()) {
        logLine(QStringLiteral("Error inserting image: %1").arg(error));
        Dialogs::current().warning(editor_, QStringLiteral("Error"),
                                   QStringLiteral("Could not insert image:\n%1").arg(error));
        return false;
    }

    QTextImageFormat format;
    format.setName(uri);
    const QSize shown = picturerules::displaySize(picture.image.size(), kMaxDisplayWidth);
    format.setWidth(shown.width());
    format.setHeight(shown.height());
    // The decoded picture is handed to the document, which would otherwise decode the data URI again.
    editor_->document()->addResource(QTextDocument::ImageResource, QUrl(uri), picture.image);
    QTextCursor cursor = editor_->textCursor();
    cursor.insertImage(format);
    formatrules::alignParagraphs(cursor, Qt::AlignCenter);
    Q_EMIT changed();
    return true;
}

void NotePictures::resize_image(const QTextCursor& cursor)
{
    QTextCursor picture = pictureAt(cursor);
    if (picture.isNull())
        return;
    QTextImageFormat format = picture.charFormat().toImageFormat();
    const std::optional<int> width =
        Dialogs::current().getInt(editor_, QStringLiteral("Image size"), QStringLiteral("Width in pixels:"),
                                  static_cast<int>(format.width()), 50, 1000, 10);
    if (!width)
        return;
    format.setWidth(*width);
    picture.setCharFormat(format);
    Q_EMIT changed();
}

void NotePictures::set_image_alignment(const QTextCursor& cursor, Qt::Alignment alignment)
{
    formatrules::alignParagraphs(cursor, alignment);
    Q_EMIT changed();
}

QTextCursor NotePictures::pictureAt(const QTextCursor& cursor) const
{
    if (cursor.isNull())
        return QTextCursor();
    // Qt's rule for the format at a cursor: the character before it, or after it at the start of a
    // non-empty paragraph.
    const bool after = cursor.atBlockStart() && cursor.block().length() > 1;
    const int position = after ? cursor.position() : cursor.position() - 1;
    if (position < 0)
        return QTextCursor();
    QTextCursor picture(editor_->document());
    picture.setPosition(position);
    picture.setPosition(position + 1, QTextCursor::KeepAnchor);
    if (!picture.charFormat().isImageFormat())
        return QTextCursor();
    return picture;
}

QTextCursor NotePictures::pictureAtPoint(const QPoint& viewportPos) const
{
    return pictureAt(editor_->cursorForPosition(viewportPos));
}

bool NotePictures::onHandle(const QPoint& viewportPos) const
{
    const QTextCursor cursor = editor_->cursorForPosition(viewportPos);
    if (pictureAt(cursor).isNull())
        return false;
    return picturerules::handleRect(editor_->cursorRect(cursor), kHandleSize).contains(viewportPos);
}

bool NotePictures::handleViewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove: {
        auto* move = static_cast<QMouseEvent*>(event);
        if (image_resizing) {
            resizeStep(move);
            return true;
        }
        if (move->buttons() != Qt::NoButton)
            return false;
        if (onHandle(move->position().toPoint())) {
            setHandleHover(true);
            return true;
        }
        if (image_handle_hover)
            setHandleHover(false);
        return false;
    }
    case QEvent::MouseButtonPress: {
        auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() != Qt::LeftButton || !onHandle(press->position().toPoint()))
            return false;
        return startResize(press);
    }
    case QEvent::MouseButtonRelease: {
        auto* release = static_cast<QMouseEvent*>(event);
        if (!image_resizing || release->button() != Qt::LeftButton)
            return false;
        image_resizing = false;
        followers_.clear();
        edit_block_open_ = false;
        Q_EMIT changed();
        return true;
    }
    default:
        return false;
    }
}

bool NotePictures::startResize(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const QTextCursor picture = pictureAtPoint(pos);
    const QTextImageFormat dragged = picture.charFormat().toImageFormat();
    const int w0 = static_cast<int>(dragged.width());
    const int h0 = static_cast<int>(dragged.height());
    if (!picturerules::draggedSize(w0, h0, 0, kMinDraggedSize))
        throw std::runtime_error("the picture has no width or height to resize from");

    // Every picture shown at the dragged picture's width follows its width, and every one shown at its height
    // follows its height, so equal pictures grow together. Other elements of the text are left alone.
    followers_.clear();
    const QTextDocument* document = editor_->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat())
                continue;
            const QTextImageFormat format = fragment.charFormat().toImageFormat();
            for (int i = 0; i < fragment.length(); ++i) {
                const int position = fragment.position() + i;
                const bool self = position == picture.selectionStart();
                const bool width = self || (format.hasProperty(QTextFormat::ImageWidth) && format.width() == w0);
                const bool height = self || (format.hasProperty(QTextFormat::ImageHeight) && format.height() == h0);
                if (width || height)
                    followers_.append({position, format, width, height});
            }
        }
    }
    image_resizing = true;
    image_resize_start = pos;
    image_resize_original_size = QSize(w0, h0);
    edit_block_open_ = false;
    return true;
}

void NotePictures::resizeStep(const QMouseEvent* event)
{
    const int dx = event->position().toPoint().x() - image_resize_start.x();
    const std::optional<QSize> size = picturerules::draggedSize(
        image_resize_original_size.width(), image_resize_original_size.height(), dx, kMinDraggedSize);
    if (!size)
        return;
    // One undo step for the whole drag; the editor's cursor stays where it is.
    QTextCursor cursor(editor_->document());
    if (edit_block_open_)
        cursor.joinPreviousEditBlock();
    else
        cursor.beginEditBlock();
    for (const Follower& follower : std::as_const(followers_)) {
        QTextImageFormat format = follower.format;
        if (follower.width)
            format.setWidth(size->width());
        if (follower.height)
            format.setHeight(size->height());
        cursor.setPosition(follower.position);
        cursor.setPosition(follower.position + 1, QTextCursor::KeepAnchor);
        cursor.setCharFormat(format);
    }
    cursor.endEditBlock();
    edit_block_open_ = true;
}

void NotePictures::setHandleHover(bool hover)
{
    image_handle_hover = hover;
    editor_->viewport()->setCursor(hover ? Qt::SizeFDiagCursor : Qt::IBeamCursor);
}
