#pragma once

#include <QTextEdit>

#include <functional>

// The note's rich-text editor. A paste (Ctrl+V or the context menu's "Paste") of a picture, an image on the
// clipboard (a screenshot) or copied picture files, goes to the note's picture insertion, as a dropped picture
// would; everything else pastes as usual.
class NoteEditor : public QTextEdit {
    Q_OBJECT
public:
    explicit NoteEditor(QWidget* parent);

    // Inserts an image at the cursor; true when it did.
    std::function<bool(const QImage&)> insertPicture;
    // Inserts a picture file at the cursor; true when it did.
    std::function<bool(const QString&)> insertPictureFile;

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    // A note opens at the start of its text, where its caret is: QTextEdit's scroll to the caret on the first show
    // would only lay out the caret's paragraph once more, and keep that layout (megabytes for a long paragraph on
    // every note of a large board) until the next change.
    void showEvent(QShowEvent* event) override;
};
