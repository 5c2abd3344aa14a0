#pragma once

#include "widgets/contacts/contact_row_content.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QRect>

class QPainter;

// Lays out and paints one row of the contact list with the look of the row it replaces: margins 8, 6, 8, 6 and
// 2 px between lines; the name bold 14 px #2c3e50 with a 12 px star at the right for a favourite; the company
// line 12 px #7f8c8d, the e-mail 11 px #3498db and the phone 11 px #27ae60, each 1 px below the line before; then
// the tags as 9 px pills (#2980b9 on rgba(52, 152, 219, 0.2), padding 2 px 5 px, radius 8 px, margin 1 px,
// 3 px apart, 3 px below). Texts wrap to the row's width (inside a word when one word is wider than the row),
// pills that do not fit are shortened, so nothing reaches past the row; a row is at least kMinHeight high.
class ContactRowPainter {
public:
    static constexpr int kMinHeight = 100;

    enum class Part { Name, Star, Company, Email, Phone, Tag };

    struct Item {
        Part part;
        QString text; // as drawn (a shortened pill ends in "…")
        QRect rect;   // for a pill, its background
    };

    explicit ContactRowPainter(const QFont& base = QFont());

    void setBaseFont(const QFont& base);

    // Where each text of the row goes in a row of `width` starting at (0, 0), and the row's height.
    QList<Item> layout(const ContactRowContent& row, int width, int* height = nullptr) const;
    int height(const ContactRowContent& row, int width) const;
    void paint(QPainter* painter, const QRect& rect, const ContactRowContent& row) const;

private:
    struct Style {
        QFont font;
        QColor color;
        qreal lineHeight = 0; // one line, emoji included
    };

    const Style& style(Part part) const;
    qreal naturalWidth(Part part, const QString& text) const;
    // The height of a text wrapped to `width`; one line when it fits.
    int textHeight(Part part, const QString& text, int width) const;
    void drawText(QPainter* painter, Part part, const QString& text, const QRect& rect) const;
    // An emoji drawn once per part and pixel ratio: shaping a colour-font emoji loads its picture every time.
    const QPixmap& emoji(Part part, const QString& text, qreal pixelRatio) const;

    Style styles_[6];
    // Widths of texts laid out on one line, by part: measured once, so laying out many rows stays cheap.
    mutable QHash<QString, qreal> widths_[6];
    mutable QHash<QString, QPixmap> emojis_;
};
