#include "widgets/frame/title_field.h"

TitleField::TitleField(const QString& text, const QString& styleSheet, QWidget* parent)
    : QLineEdit(parent)
{
    setStyleSheet(styleSheet);
    // The sheet's font is applied when the field is polished; doing it now, while the field is still empty, means
    // the text below is laid out in that font once, instead of in the inherited one first and again on show.
    ensurePolished();
    setText(text);
}
