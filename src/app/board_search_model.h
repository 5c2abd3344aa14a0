#pragma once

#include "search/board_search.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QVector>

class BoardInterface;
class BoardItem;

// The rows of the board's search: one per widget found (or, for an empty query, one per widget on the board).
// Each refresh hands the widgets' current text to the search, which folds again only what changed.
class BoardSearchModel : public QAbstractListModel {
    Q_OBJECT
public:
    // How a widget kind is shown in the results.
    struct Kind {
        QString icon;
        QString name;
    };

    explicit BoardSearchModel(BoardInterface* board, QObject* parent = nullptr);

    // Searches the board's widgets as they are now.
    void refresh(const QString& query);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // Display: "{kind}: {title}" and the shown line, for readers of the list; the delegate paints the rest.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // A row's result with its marks and line, worked out the first time the row is asked for: a keystroke
    // pays for the rows shown, not for every widget found.
    const SearchResult& resultAt(int row) const;
    // The widget of a row; null once it has left the board. It may still wait unseen, unbuilt (the search reads
    // its texts from its record).
    BoardItem* itemAt(int row) const;
    // The widget of a row, built if it waited unseen: for showing it.
    BoardItem* builtItemAt(int row);
    Kind kindAt(int row) const;
    // How many texts the last refresh had to fold again.
    int lastFolded() const { return search_.lastFolded(); }

    static Kind kindOf(const BoardItem* item);

private Q_SLOTS:
    // A widget that waited unseen was built: its rows lead to the built widget.
    void itemReplaced(BoardItem* widget);

private:
    BoardInterface* board_;
    BoardSearch search_;
    QVector<QPointer<BoardItem>> items_;
    QStringList words_;
    mutable QVector<SearchResult> results_;
};
