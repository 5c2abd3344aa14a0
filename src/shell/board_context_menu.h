#pragma once

#include <QObject>
#include <QPointer>

class NotillaAppDelegate;
class QMenu;
class QWidget;

// The board's own context menu: a right-click on the board outside the work area and outside every widget opens
// the menus of the menu bar, so that everything stays reachable when the bar is hidden or covered.
class BoardContextMenu : public QObject {
    Q_OBJECT
public:
    // Watches `board` (whose menus the delegate builds) for context-menu requests.
    BoardContextMenu(NotillaAppDelegate& delegate, QWidget* board);

    // Whether a right-click at `pos` (board coordinates) opens the menu.
    bool opensAt(const QPoint& pos) const;
    // Fills `menu` with the menu bar's menus, building them first if they are not yet.
    void fill(QMenu& menu) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    NotillaAppDelegate& delegate_;
    QPointer<QWidget> board_;
};
