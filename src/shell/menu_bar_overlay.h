#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class QMenuBar;

// Keeps a menu bar that is a child of the board along the board's top edge and above every widget on the
// board: new widgets are created on top of their siblings and a widget brought to the front is raised, so the
// bar is raised again after each.
class MenuBarOverlay : public QObject {
    Q_OBJECT
public:
    // Lives as long as the bar (its child).
    MenuBarOverlay(QMenuBar* bar, QWidget* board);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    void watch(QObject* child);

    QMenuBar* bar_;
    QPointer<QWidget> board_;
};
