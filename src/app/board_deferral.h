#pragma once

#include "persistence/record.h"
#include "search/search_text.h"
#include "widgets/frame/board_item.h"

#include <QHash>
#include <QObject>
#include <QRegion>

#include <optional>
#include <string>

class BoardInterface;

// Stands in for a restored widget that nothing on the board lets the user see: it keeps the widget's record and
// its place (geometry, stacking, position in the board's list) and draws nothing. Saving writes the record back
// with the place it has now.
class DeferredItem : public BoardItem {
    Q_OBJECT
public:
    DeferredItem(BoardInterface* board, Record record);

    Record to_dict() const override;
    // The text of its record is made once and again only after the stand-in moved: a save of a large board copies
    // it instead of serialising the record each time.
    void appendRecordText(std::string& out) const override;
    // The kind of widget it stands for.
    QString type() const { return type_; }
    // What its widget would answer the board's search with, read from the record once (the record does not change
    // while it waits); nothing when only the built widget can tell.
    const std::optional<SearchTexts>& recordSearchText() const;
    SearchTexts searchText() const override;
    // Building the widget failed once; it stays a stand-in and keeps its record for the file.
    bool failed = false;

protected:
    // Draws nothing; not even a painter is made when a repaint passes over it.
    void paintEvent(QPaintEvent*) override {}

private:
    // The record (without its identity) as it was read, or as its text holds it.
    Record stored() const;

    // The record as it was read, until its text is made (at the first save); from then on only the text is kept,
    // and the record is read back from it when asked for: each record of a large board is held once.
    mutable Record record_;
    QString type_;
    mutable std::string text_;
    mutable QRect textPlace_;
    mutable std::optional<std::optional<SearchTexts>> searchText_;

Q_SIGNALS:
    // Its widget was built and takes its place on the board; the stand-in is deleted right after.
    void replaced(BoardItem* widget);
};

// Builds the widgets of a large restored board only where the user can see them. A board of hundreds of widgets
// piled on one screen shows a few dozen; the others (wholly under the opaque middle of the widgets above them)
// wait as stand-ins, and each is built the moment any part of it could be seen: before the board paints after a
// widget above it moved, was resized, raised, hidden, began to fade or was closed. What needs every widget whole
// (the search, a template) asks for all of them first.
class BoardDeferral : public QObject {
    Q_OBJECT
public:
    // Boards with fewer widgets are built whole: there is little to gain, and every widget is ready at once.
    static constexpr int kDeferFrom = 40;

    explicit BoardDeferral(BoardInterface* board, QObject* parent = nullptr);

    // A stand-in for the widget of `record`, shown at its place, when a board of `count` widgets is loaded; null
    // when the widget is built at once: the board is small, or the record has no readable place, or it runs while
    // nobody looks (a stopwatch or pomodoro running).
    DeferredItem* standIn(const Record& record, std::size_t count);

    // Something above or at `area` (board coordinates) changed what covers what.
    void noteChange(const QRect& area);
    // Builds every stand-in that some change may have uncovered; called before the board paints and when it is
    // shown. On a hidden board the changes are kept for then.
    void revealChanged();
    // Builds every stand-in that can be seen anywhere on the board (after a load).
    void revealVisible();
    // Builds every stand-in.
    void revealAll();
    // Builds every stand-in whose widget's searchable texts cannot be read from its record.
    void revealUnsearchable();
    // Builds `item` when it is a stand-in; returns the widget in its place (the stand-in itself when its widget
    // cannot be built, `item` when it is no stand-in).
    BoardItem* reveal(BoardItem* item);

    int waiting() const { return waiting_; }
    // True while stand-ins are being replaced: the widgets built then appear at once, without a fade.
    bool isRevealing() const { return revealing_ > 0; }
    void setThreshold(int widgets) { threshold_ = widgets; }

private:
    void reveal(const QRegion& area);
    BoardItem* build(DeferredItem* standIn);
    // Where the widget of a stand-in would lie once built: a widget keeps at least the minimum size of its kind
    // (a calculator's keypad), which a record may be smaller than. Unknown until a widget of the kind was built.
    std::optional<QRect> builtPlace(const DeferredItem* standIn) const;

    BoardInterface* board_;
    QHash<QString, QSize> leastSize_;
    QRegion changed_;
    int waiting_ = 0;
    int revealing_ = 0;
    int threshold_ = kDeferFrom;
};
