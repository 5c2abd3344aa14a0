#pragma once

#include "shell/autostart.h"
#include "shell/board_context_menu.h"

#include <QAction>
#include <QObject>
#include <QPointer>
#include <QStringList>

class BoardTray;
class NotillaAppDelegate;
class QWidget;

// What makes the board a citizen of a Linux desktop, on top of the menus: the board's own context menu, the
// tray icon (where the desktop has a tray) and the Window menu's "Start with the desktop" check, which writes or
// removes the autostart entry.
class DesktopIntegration : public QObject {
    Q_OBJECT
public:
    // `autostartCommand` is what the autostart entry runs: the program and its arguments. The tray and the check
    // are added once the delegate's menus are built; the context menu works at once (it builds them if need be).
    DesktopIntegration(NotillaAppDelegate& delegate, QWidget* board, const Autostart& autostart,
                       const QStringList& autostartCommand, QObject* parent = nullptr);
    ~DesktopIntegration() override;

    BoardContextMenu* contextMenu() const { return contextMenu_; }
    BoardTray* tray() const { return tray_; }
    QAction* autostartAction() const { return autostartAction_; }

    // Writes or removes the autostart entry; on failure says why and leaves the check as the entry is.
    void setStartWithDesktop(bool on);

private:
    void menusReady();

    NotillaAppDelegate& delegate_;
    Autostart autostart_;
    QStringList autostartCommand_;
    QPointer<BoardContextMenu> contextMenu_;
    BoardTray* tray_ = nullptr;
    QPointer<QAction> autostartAction_;
};
