#pragma once

#include <QLineEdit>

// A board item's title field: a QLineEdit given its style sheet and polished before it receives its text.
//
// Laying out text that holds a colour emoji ("📝 Note") decodes the emoji's PNG image again each time, as Qt keeps no
// glyph metrics for the scaled colour-bitmap emoji font. A QLineEdit built with its text lays it out twice while it
// is constructed and again when the style sheet's font reaches it at its first show; built here, the text is laid
// out once, in its final font. The field looks and behaves as any QLineEdit given the same text and sheet.
class TitleField : public QLineEdit {
    Q_OBJECT
public:
    TitleField(const QString& text, const QString& styleSheet, QWidget* parent);
};
