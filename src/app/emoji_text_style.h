#pragma once

#include <QCache>
#include <QFont>
#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <QProxyStyle>

// The application's style, with two changes. A short text holding a colour emoji or symbol (a button's "☰", "🗑️
// Clear All") is drawn from a picture kept from the first time it was drawn with the same font, colour, size and
// alignment. Laying out such a text decodes each emoji's PNG image again (Qt keeps no glyph metrics for scaled
// colour-bitmap fonts), and every widget the board repaints (a drag repaints what the dragged widget passes over)
// lays out its buttons' and labels' texts: most of a drag's time went to decoding the same few emoji. Texts it
// cannot draw the same way from a picture (a transformed or non-integral painter, a patterned pen, unclipped text)
// are drawn as the base style draws them.
//
// And the arrows it hands out are read once, when first drawn. Reading a standard icon from Qt's own files looks
// through the icon theme and every image format plugin the system has for each of its sizes, and widgets ask for
// arrows as they are made, before the board's first paint, for buttons rarely or never shown: every menu bar its
// toolbar extension arrow (the button shown when its menus do not fit), every calendar the month arrows of the
// navigation bar, which the board's calendars keep hidden. The direction arrows are also read once for every widget,
// where Qt's own styles draw them the same for all.
class EmojiTextStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Over `base` (taken over), or the application's default style.
    explicit EmojiTextStyle(QStyle* base = nullptr);

    // Sets a new instance over the application's current style as the application's style; the palette stays the
    // default one.
    static void install();

    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                      const QString& text, QPalette::ColorRole textRole = QPalette::NoRole) const override;

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

    // True for a text that a colour emoji font may draw: one holding a character from U+2000 up.
    static bool mayHoldEmoji(const QString& text);

    // What a kept picture depends on.
    struct Key {
        QString text;
        QFont font;
        QSize size;
        int flags = 0;
        QRgb colour = 0;
        qreal ratio = 1;
        int dpi = 0; // a font's size in points becomes pixels at the device's resolution
        int hints = 0;
        bool enabled = true;
        bool operator==(const Key& other) const;
    };

private:
    // The icon, read the first time it is drawn; `neverNull` when the base style always has pictures for it.
    QIcon readOnUse(StandardPixmap standardIcon, const QStyleOption* option, const QWidget* widget,
                    bool neverNull) const;
    // The arrow, read the first time one asked for in its direction is drawn.
    QIcon keptArrow(StandardPixmap arrow, const QStyleOption* option, const QWidget* widget) const;

    // Arrows read so far, by arrow and direction, with the icon theme they were read in.
    mutable QHash<QString, QIcon> arrows_;
    // A text's picture, cut to its drawn pixels, and where it lies in the text's rectangle.
    struct Picture {
        QPixmap pixmap;
        QPoint offset;
    };
    mutable QCache<Key, Picture> pictures_;
};

size_t qHash(const EmojiTextStyle::Key& key, size_t seed = 0);
