#include "shell/desktop_integration.h"

#include "platform/console.h"
#include "platform/dialogs.h"
#include "shell/board_context_menu.h"
#include "shell/board_tray.h"
#include "shell/notilla_app_delegate.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

DesktopIntegration::DesktopIntegration(NotillaAppDelegate& delegate, QWidget* board, const Autostart& autostart,
                                       const QStringList& autostartCommand, QObject* parent)
    : QObject(parent)
    , delegate_(delegate)
    , autostart_(autostart)
    , autostartCommand_(autostartCommand)
{
    if (board)
        contextMenu_ = new BoardContextMenu(delegate_, board);
    connect(&delegate_, &NotillaAppDelegate::menusReady, this, &DesktopIntegration::menusReady);
    if (delegate_.menuBar())
        menusReady();
}

DesktopIntegration::~DesktopIntegration()
{
    delete tray_;
}

void DesktopIntegration::menusReady()
{
    if (autostartAction_ || !delegate_.menuBar())
        return;
    const QList<QAction*> menus = delegate_.menuBar()->actions();
    if (QMenu* window = menus.isEmpty() ? nullptr : menus.constLast()->menu()) {
        window->addSeparator();
        autostartAction_ = window->addAction(QStringLiteral("Start with the desktop"));
        autostartAction_->setCheckable(true);
        autostartAction_->setChecked(autostart_.isEnabled());
        connect(autostartAction_, &QAction::triggered, this, &DesktopIntegration::setStartWithDesktop);
    }
    tray_ = new BoardTray(delegate_);
    tray_->showIconIfAvailable();
}

void DesktopIntegration::setStartWithDesktop(bool on)
{
    QString error;
    const bool done = on ? autostart_.enable(autostartCommand_, &error) : autostart_.disable(&error);
    const QString entry = QDir::toNativeSeparators(autostart_.entryPath());
    if (done) {
        logLine(on ? QStringLiteral("✅ Velmora starts with the desktop (%1)").arg(entry)
                   : QStringLiteral("✅ Velmora no longer starts with the desktop"));
    } else {
        const QString text = on ? QStringLiteral("The autostart entry %1 cannot be written: %2").arg(entry, error)
                                : QStringLiteral("The autostart entry %1 cannot be removed: %2").arg(entry, error);
        logLine(QStringLiteral("❌ %1").arg(text));
        Dialogs::current().warning(delegate_.menuBar() ? delegate_.menuBar()->window() : nullptr,
                                   QStringLiteral("Velmora"), text);
    }
    if (autostartAction_)
        autostartAction_->setChecked(autostart_.isEnabled());
}
