#include "widgets/frame/title_field.h"

#include <QDragEnterEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

TitleField::TitleField(const QString& text, const QString& styleSheet, QWidget* parent)
    : QLineEdit(parent)
{
    setStyleSheet(styleSheet);
    // The sheet's font is applied when the field is polished; doing it now, while the field is still empty, means
    // the text below is laid out in that font once, instead of in the inherited one first and again on show.
    ensurePolished();
    setText(text);
}

bool TitleField::Look::operator==(const Look& other) const
{
    return text == other.text && size == other.size && ratio == other.ratio && font == other.font &&
           palette == other.palette && cursor == other.cursor && alignment == other.alignment &&
           hovered == other.hovered && active == other.active;
}

TitleField::Look TitleField::currentLook() const
{
    return {displayText(),        size(),           devicePixelRatioF(),           font(),
            palette().cacheKey(), cursorPosition(), static_cast<int>(alignment()), underMouse(),
            isActiveWindow()};
}

bool TitleField::atRest() const
{
    // Painting through a shared painter (QWidget::render onto a painter) would not reach the picture.
    return !hasFocus() && !hasSelectedText() && !dragOver_ && placeholderText().isEmpty() && !sharedPainter();
}

bool TitleField::holdsEmoji(const QString& text)
{
    // Symbols, emoji, variation selectors and surrogate pairs: what may fall back to the colour emoji font.
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x2000; });
}

void TitleField::paintEvent(QPaintEvent* event)
{
    fromPicture_ = false;
    if (!atRest() || !holdsEmoji(displayText())) {
        dropPicture();
        QLineEdit::paintEvent(event);
        return;
    }
    const Look look = currentLook();
    if (!paintedOnce_ || !(look == pictureLook_)) {
        // Painted for the first time as it now looks: a field painted only once (most of a board that is just
        // shown) keeps no picture.
        picture_ = QPixmap();
        paintedOnce_ = true;
        pictureLook_ = look;
        QLineEdit::paintEvent(event);
        return;
    }
    if (picture_.isNull()) {
        // Painted again as it was: keep a picture.
        picture_ = QPixmap((QSizeF(size()) * look.ratio).toSize());
        picture_.setDevicePixelRatio(look.ratio);
        picture_.fill(Qt::transparent);
        // QLineEdit paints the whole field into the picture: its painter on this widget is redirected there.
        drawingPicture_ = true;
        QPaintEvent whole(rect());
        QLineEdit::paintEvent(&whole);
        drawingPicture_ = false;
    }
    fromPicture_ = true;
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture_);
}

void TitleField::dropPicture()
{
    picture_ = QPixmap();
    paintedOnce_ = false;
}

QPaintDevice* TitleField::redirected(QPoint* offset) const
{
    if (drawingPicture_) {
        if (offset)
            *offset = QPoint();
        return const_cast<QPixmap*>(&picture_);
    }
    return QLineEdit::redirected(offset);
}

void TitleField::changeEvent(QEvent* event)
{
    // A new style, font, palette, enabled state, window activation...: QLineEdit paints anew.
    dropPicture();
    QLineEdit::changeEvent(event);
}

void TitleField::dragEnterEvent(QDragEnterEvent* event)
{
    // QLineEdit shows where a drop would go, without having the focus.
    dragOver_ = true;
    QLineEdit::dragEnterEvent(event);
}

void TitleField::dragLeaveEvent(QDragLeaveEvent* event)
{
    dragOver_ = false;
    QLineEdit::dragLeaveEvent(event);
}

void TitleField::dropEvent(QDropEvent* event)
{
    dragOver_ = false;
    QLineEdit::dropEvent(event);
}
