/*
 * Runs the search box that lies over the board: each change of the text refreshes the model,
 * selects the first result and fits the panel to the number of rows. Key presses reach
 * eventFilter() before the field, which turns the navigating ones into showRow(), goToRow() or
 * dismiss(). showRow() has the widget built if it was waiting, pulls it into view and raises it,
 * then raises the panel again. goToRow() hides the panel first, so that the keyboard can stay with
 * the widget.
 */
#include "app/board_search_panel.h"

#include "app/board_search_delegate.h"
#include "app/board_search_model.h"
#include "widgets/frame/board_interface.h"
#include "widgets/frame/board_item.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QVBoxLayout>

#include <algorithm>

BoardSearchPanel::BoardSearchPanel(BoardInterface* board)
    : QFrame(board->boardWidget())
    , board_(board)
{
    setObjectName(QStringLiteral("boardSearchPanel"));
    setStyleSheet(
        QStringLiteral("#boardSearchPanel { background: white; border: 1px solid #cbd5e1; border-radius: 10px; }"
                       "#boardSearchPanel QLineEdit { border: 1px solid #cbd5e1; border-radius: 6px; padding: 6px 8px; "
                       "font-size: 14px; color: #1e293b; background: #f8fafc; }"
                       "#boardSearchPanel QLineEdit:focus { border-color: #3b82f6; background: white; }"
                       "#boardSearchPanel QListView { border: none; background: white; }"
                       "#boardSearchPanel QLabel { color: #64748b; padding: 6px; }"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(6);

    field_ = new QLineEdit(this);
    field_->setPlaceholderText(QStringLiteral("Find on the board…"));
    field_->setClearButtonEnabled(true);
    // Without the filter the field would receive Up, Down, Return and Escape itself, and the list,
    // which takes no focus, would never react to them.
    field_->installEventFilter(this);
    layout->addWidget(field_);

    model_ = new BoardSearchModel(board_, this);
    list_ = new QListView(this);
    list_->setModel(model_);
    // A view does not own its delegate, so the list is made its parent to have it deleted along
    // with the list.
    list_->setItemDelegate(new BoardSearchDelegate(list_));
    // Every row has the same height, so the view lays out thousands of rows without measuring them.
    list_->setUniformItemSizes(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The keyboard stays in the field; the field hands Up, Down and Return to the list.
    list_->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(list_);

    none_ = new QLabel(QStringLiteral("No widget holds this text."), this);
    none_->hide();
    layout->addWidget(none_);

    connect(field_, &QLineEdit::textChanged, this, &BoardSearchPanel::search);
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) { showRow(index.row()); });
    connect(list_, &QListView::doubleClicked, this, [this](const QModelIndex& index) { goToRow(index.row()); });
    // A child that is not hidden explicitly would appear together with the board; the panel waits
    // for open().
    hide();
}

void BoardSearchPanel::open()
{
    // clear() emits textChanged only if there was text. With the signal blocked and search()
    // called below, exactly one search runs in both cases.
    field_->blockSignals(true);
    field_->clear();
    field_->blockSignals(false);
    search();
    show();
    raise();
    board_->boardWidget()->activateWindow();
    field_->setFocus(Qt::ShortcutFocusReason);
}

int BoardSearchPanel::currentRow() const
{
    return list_->currentIndex().isValid() ? list_->currentIndex().row() : -1;
}

void BoardSearchPanel::search()
{
    model_->refresh(field_->text());
    // The model reset in refresh() drops the list's current index, so a row is chosen again after
    // every search: the first, or -1 for none.
    setCurrentRow(model_->rowCount() > 0 ? 0 : -1);
    fitToResults();
    // A widget clicked while the search was open may have come up over it.
    raise();
}

void BoardSearchPanel::setCurrentRow(int row)
{
    if (row < 0) {
        list_->setCurrentIndex(QModelIndex());
        return;
    }
    const QModelIndex index = model_->index(row);
    list_->setCurrentIndex(index);
    list_->scrollTo(index);
}

void BoardSearchPanel::fitToResults()
{
    const int rows = model_->rowCount();
    // Visibility and list height are settled before sizeHint() is read below, because the layout
    // leaves hidden widgets out of its size.
    list_->setVisible(rows > 0);
    none_->setVisible(rows == 0 && !field_->text().trimmed().isEmpty());
    if (rows > 0) {
        const int rowHeight = list_->sizeHintForRow(0);
        // Three rows give a list three rows high; beyond kVisibleRows the height stops growing and
        // the list scrolls.
        list_->setFixedHeight(std::min(rows, kVisibleRows) * rowHeight + 2 * list_->frameWidth());
    }
    QWidget* board = board_->boardWidget();
    // At least 10 pixels stay free on each side: a board 500 wide gives a panel of 480 at x = 10,
    // one 1000 wide gives 560 at x = 220.
    const int width = std::min(kWidth, board->width() - 20);
    resize(width, sizeHint().height());
    move((board->width() - width) / 2, kTop);
}

bool BoardSearchPanel::pullIntoView(BoardItem* item)
{
    const QRect area = board_->boardWidget()->rect();
    const QRect g = item->geometry();
    if (area.contains(g))
        return false;
    // Inside the board if it fits; a widget larger than the board keeps its top-left corner in view.
    const int x = std::max(area.left(), std::min(g.left(), area.right() - g.width() + 1));
    const int y = std::max(area.top(), std::min(g.top(), area.bottom() - g.height() + 1));
    // An oversized widget already at the corner is never contained in the area, yet it has nowhere
    // to go; returning false spares showRow() a save.
    if (QPoint(x, y) == g.topLeft())
        return false;
    item->move(x, y);
    return true;
}

void BoardSearchPanel::showRow(int row)
{
    BoardItem* item = model_->builtItemAt(row);
    if (!item)
        return;
    setCurrentRow(row);
    const bool moved = pullIntoView(item);
    item->bring_to_front();
    if (moved)
        board_->guardar_notas();
    const SearchResult& result = model_->resultAt(row);
    if (result.field >= 0 && result.matchStart >= 0)
        item->showSearchMatch(result.field, result.matchStart, result.matchLength);
    // The panel stays above the widget it brought forward, and the keyboard in the field.
    raise();
    if (isVisible())
        field_->setFocus(Qt::OtherFocusReason);
}

void BoardSearchPanel::goToRow(int row)
{
    BoardItem* item = model_->builtItemAt(row);
    if (!item)
        return;
    // Once the panel is hidden, showRow() no longer pulls the focus back to the field, and a match
    // selected there keeps the keyboard.
    dismiss();
    showRow(row);
    // A widget that did not take the keyboard for a match of its own gets it here.
    QWidget* focus = board_->boardWidget()->focusWidget();
    if (!focus || !item->isAncestorOf(focus))
        item->setFocus(Qt::OtherFocusReason);
}

void BoardSearchPanel::dismiss()
{
    // The focus is handed over before hide(), because Qt passes the focus of a widget being hidden
    // on to the next one in the tab chain.
    if (isAncestorOf(focusWidget()))
        board_->boardWidget()->setFocus(Qt::OtherFocusReason);
    hide();
}

bool BoardSearchPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == field_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int rows = model_->rowCount();
        switch (key->key()) {
        case Qt::Key_Down:
        case Qt::Key_Up:
            if (rows > 0) {
                const int step = key->key() == Qt::Key_Down ? 1 : -1;
                const int current = currentRow();
                // The ends do not wrap: with 5 rows, Down on row 4 gives clamp(5, 0, 4) = 4.
                // Without a current row, either key starts at row 0.
                showRow(current < 0 ? 0 : std::clamp(current + step, 0, rows - 1));
            }
            // Returning true keeps the key from the field, even when there are no rows to walk.
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (currentRow() >= 0)
                goToRow(currentRow());
            return true;
        case Qt::Key_Escape:
            dismiss();
            return true;
        default:
            break;
        }
    }
    return QFrame::eventFilter(watched, event);
}
