#pragma once

#include <QWidget>

// A 1 x 1 tool window far off every screen. On macOS it gives the process a Dock presence; elsewhere it is
// harmless. It deletes itself when closed.
class DockIconHelper : public QWidget {
    Q_OBJECT
public:
    explicit DockIconHelper(QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;
};
