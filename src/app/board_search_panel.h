#pragma once

#include <QFrame>

class BoardInterface;
class BoardItem;
class BoardSearchModel;
class QLabel;
class QLineEdit;
class QListView;
struct SearchResult;

// The board's search: a small field over the board whose results follow every keystroke. Up and Down walk the
// results, bringing each widget to the front; Return goes to the widget and closes the search; Escape closes
// it and leaves the board as it is. With an empty field it lists every widget on the board.
class BoardSearchPanel : public QFrame {
    Q_OBJECT
public:
    static constexpr int kWidth = 560;
    static constexpr int kTop = 56;
    static constexpr int kVisibleRows = 8;

    explicit BoardSearchPanel(BoardInterface* board);

    // Shows the panel with an empty field (so it lists every widget), keyboard focus in the field.
    void open();

    QLineEdit* field() const { return field_; }
    QListView* resultList() const { return list_; }
    QLabel* noMatchLabel() const { return none_; }
    BoardSearchModel* model() const { return model_; }
    int currentRow() const;

    // Brings the widget of a row to the front, pulled into view, with its match selected where it can be.
    void showRow(int row);
    // As showRow, then closes the search and leaves the keyboard with the widget.
    void goToRow(int row);
    // Hides the panel; the keyboard goes back to the board rather than to whichever widget comes next.
    void dismiss();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void search();
    void setCurrentRow(int row);
    void fitToResults();
    // Moves a widget that lies partly or wholly off the board back inside it; true when it moved.
    bool pullIntoView(BoardItem* item);

    BoardInterface* board_;
    QLineEdit* field_ = nullptr;
    QListView* list_ = nullptr;
    QLabel* none_ = nullptr;
    BoardSearchModel* model_ = nullptr;
};
