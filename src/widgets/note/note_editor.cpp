#include "widgets/note/note_editor.h"

#include "widgets/note/picture_rules.h"

#include <QImage>
#include <QMimeData>
#include <QUrl>

namespace {
// The local picture files among the data's URLs, when every URL is one; otherwise none.
QStringList pictureFiles(const QMimeData* source)
{
    QStringList files;
    if (!source->hasUrls())
        return files;
    for (const QUrl& url : source->urls()) {
        const QString path = url.toLocalFile();
        if (path.isEmpty() || !picturerules::isImageFile(path))
            return {};
        files << path;
    }
    return files;
}
} // namespace

NoteEditor::NoteEditor(QWidget* parent)
    : QTextEdit(parent)
{
}

void NoteEditor::showEvent(QShowEvent* event)
{
    // QTextEdit's own handler does nothing else (it scrolls to an anchor, which a note never asks for).
    QAbstractScrollArea::showEvent(event);
}

bool NoteEditor::canInsertFromMimeData(const QMimeData* source) const
{
    return source->hasImage() || QTextEdit::canInsertFromMimeData(source);
}

void NoteEditor::insertFromMimeData(const QMimeData* source)
{
    if (source->hasImage() && insertPicture) {
        insertPicture(qvariant_cast<QImage>(source->imageData()));
        return;
    }
    const QStringList files = pictureFiles(source);
    if (!files.isEmpty() && insertPictureFile) {
        for (const QString& file : files)
            insertPictureFile(file);
        return;
    }
    QTextEdit::insertFromMimeData(source);
}
