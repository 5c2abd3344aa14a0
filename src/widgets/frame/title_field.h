#pragma once

#include <QFont>
#include <QLineEdit>
#include <QPixmap>

// A board item's title field: a QLineEdit that is cheap to build and to repaint when its title holds an emoji.
//
// Laying out text that holds a colour emoji ("📝 Note") decodes the emoji's PNG image again each time, as Qt keeps no
// glyph metrics for the scaled colour-bitmap emoji font. So:
// - the field is given its style sheet and polished before it receives its text: a QLineEdit built with its text
//   lays it out twice in its constructor and again when the sheet's font reaches it on the first show; here the
//   text is laid out once, in its final font;
// - QLineEdit measures its whole text on every paint (two more decodes per emoji), and a crowded board repaints the
//   titles under every widget that moves. While the field is at rest (no focus, no selection, nothing dragged over
//   it), an emoji title painted a second time unchanged is drawn by QLineEdit into a picture that later paints
//   copy, until anything that shows changes (a title painted once, as most of a board just shown, keeps none). Plain
//   titles, and any field being edited, are painted by QLineEdit as usual.
class TitleField : public QLineEdit {
    Q_OBJECT
public:
    TitleField(const QString& text, const QString& styleSheet, QWidget* parent);

    // Whether the last paint drew the kept picture (for tests).
    bool paintedFromPicture() const { return fromPicture_; }
    // Whether `text` holds characters that may fall back to the colour emoji font (from U+2000 up: symbols, emoji,
    // variation selectors, surrogate pairs).
    static bool holdsEmoji(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    QPaintDevice* redirected(QPoint* offset) const override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // What QLineEdit's painting of a field at rest depends on, beside the state changes that drop the picture.
    struct Look {
        QString text;
        QSize size;
        qreal ratio = 0;
        QFont font;
        qint64 palette = 0;
        int cursor = 0;
        int alignment = 0;
        bool hovered = false;
        bool active = false;
        bool operator==(const Look& other) const;
    };
    Look currentLook() const;
    bool atRest() const;
    void dropPicture();

    QPixmap picture_;
    Look pictureLook_;
    bool paintedOnce_ = false;
    bool drawingPicture_ = false;
    bool dragOver_ = false;
    bool fromPicture_ = false;
};
