#pragma once

#include <QFont>
#include <QHash>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QPainter;
class QTextLayout;

// Lays out and draws multi-line text (lines broken by '\n' or U+2028) that is redrawn every second. Laying out text in
// a colour emoji font decodes each emoji's PNG image again (Qt keeps no glyph cache for scaled bitmap fonts), which
// made every refresh of the world clock cost milliseconds. So each line is cut after its last symbol or emoji: that
// head repeats from one refresh to the next and is laid out once and kept, for every cache of the program (all clocks
// show the same cities and clock faces); the plain tail (the changing digits) is laid out as needed, which is cheap.
class EmojiTextCache {
public:
    EmojiTextCache();
    ~EmojiTextCache();

    QSizeF size(const QString& text, const QFont& font);
    // Draws the text with the painter's pen, each line aligned horizontally and the block vertically in `rect`.
    void draw(QPainter* painter, const QRectF& rect, Qt::Alignment alignment, const QString& text, const QFont& font);

    // The part of `rect` to repaint when the text drawn there (as draw() does) changes from `before` to `after`:
    // the span of the characters that differ, when both texts have the same lines, heads and line widths (a clock
    // whose digits turn); nothing when the shape differs and the whole text must be drawn again.
    std::optional<QRectF> changedArea(const QRectF& rect, Qt::Alignment alignment, const QString& before,
                                      const QString& after, const QFont& font);

    // Where a line's cached head ends: after its last character from U+2000 up (symbols, emoji, variation
    // selectors, surrogates); 0 for a plain line.
    static int headLength(const QString& line);

private:
    struct Piece {
        std::shared_ptr<QTextLayout> layout;
        qreal ascent = 0;
        qreal descent = 0;
        qreal width = 0;
    };
    struct Line {
        Piece head;
        Piece tail;
        qreal ascent() const;
        qreal height() const;
        qreal width() const { return head.width + tail.width; }
    };

    QVector<Line> linesOf(const QString& text, const QFont& font);
    static QStringList lineTexts(const QString& text);
    Piece head(const QString& text, const QFont& font);
    static Piece layOut(const QString& text, const QFont& font);

    // The lines of the last two texts laid out: a refresh measures the old text and the new one, then draws the new.
    // A line the new text shares with one of them is taken from there (a clock's seconds change one line of three).
    struct Recent {
        QString text;
        QFont font;
        QStringList parts;
        QVector<Line> lines;
    };
    Recent recent_[2];
    int nextRecent_ = 0;

    using Heads = QHash<QString, Piece>;
    // The heads laid out so far, shared by every cache alive and freed with the last one: laid-out text holds
    // fonts, which must not outlive the application's font machinery.
    static std::shared_ptr<Heads> sharedHeads();
    std::shared_ptr<Heads> heads_;
};
