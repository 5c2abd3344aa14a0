#include "widgets/contacts/contact_row_delegate.h"

#include "widgets/contacts/contact_list_model.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>

ContactRowDelegate::ContactRowDelegate(const ContactListModel* model, QObject* parent)
    : QStyledItemDelegate(parent)
    , model_(model)
{
    connect(model_, &ContactListModel::contentsReplaced, this, &ContactRowDelegate::forgetHeights);
}

void ContactRowDelegate::forgetHeights()
{
    heights_.clear();
    heightsWidth_ = -1;
}

int ContactRowDelegate::rowWidth(const QStyleOptionViewItem& option)
{
    if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget))
        return view->viewport()->width();
    return option.rect.width();
}

QSize ContactRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != model_ || index.row() >= model_->rowCount())
        return QSize();
    const int width = rowWidth(option);
    if (width != heightsWidth_ || heights_.size() != model_->contactCount()) {
        heights_.fill(-1, model_->contactCount());
        heightsWidth_ = width;
    }
    int& height = heights_[model_->contactIndex(index.row())];
    if (height < 0)
        height = painter_.height(model_->content(index.row()), width);
    return QSize(width, height);
}

void ContactRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != model_ || index.row() >= model_->rowCount())
        return;
    // The item's background as the list's style sheet gives it (selected, hovered), without its text.
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    background.features &= ~QStyleOptionViewItem::HasDisplay;
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, widget);
    painter_.paint(painter, option.rect, model_->content(index.row()));
}
