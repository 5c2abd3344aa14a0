#pragma once

#include "widgets/utility/emoji_text_cache.h"

#include <QLabel>
#include <QStyledItemDelegate>

// Draws the world clock's two-line city rows through an EmojiTextCache, so the flags and clock faces are not
// decoded again at every refresh. Row backgrounds, selection and the style sheet's item box stay the style's.
class ClockRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    mutable EmojiTextCache text_;
};

// The local-time label, drawn through an EmojiTextCache for the same reason; the frame, background and
// margins are the label's own.
class ClockLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize frameExtra() const;

    mutable EmojiTextCache text_;
};
