#include "shell/startup.h"

#include "app/ventana_transparente.h"
#include "persistence/app_paths.h"
#include "persistence/board_lock.h"
#include "platform/console.h"
#include "platform/dialogs.h"
#include "platform/dock_icon_helper.h"
#include "platform/unix_signal_watcher.h"
#include "shell/notilla_app_delegate.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QPointer>

#include <cstdlib>
#include <exception>
#include <memory>

namespace {
QPointer<DockIconHelper> g_dockHelper;

QString what(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}
} // namespace

bool claimBoard(BoardLock& lock, const AppPaths& paths)
{
    const BoardLock::Result result = lock.acquire();
    if (result == BoardLock::Result::Acquired)
        return true;
    const QString text = result == BoardLock::Result::AlreadyOpen
                             ? QStringLiteral("Velmora is already open on this board (%1).")
                                   .arg(QDir::toNativeSeparators(paths.boardFile()))
                             : QStringLiteral("The board cannot be opened: its lock file %1 cannot be created.")
                                   .arg(QDir::toNativeSeparators(paths.boardLockFile()));
    logLine(QStringLiteral("⚠️  %1").arg(text));
    Dialogs::current().warning(nullptr, QStringLiteral("Velmora"), text);
    return false;
}

bool shutdown_application()
{
    try {
        if (g_dockHelper) {
            g_dockHelper->close();
            g_dockHelper->deleteLater();
        }
        QCoreApplication::quit();
        return true;
    } catch (...) {
        std::_Exit(0);
    }
    return false;
}

bool velmora_main(int argc, char** argv, const std::function<void(QWidget& board)>& watchBoard)
{
    try {
        // The menus' delegate comes first, as on macOS; it builds the menus once the event loop runs (below).
        auto delegate = std::make_unique<NotillaAppDelegate>();
        QApplication::setFont(QFont(QStringLiteral("Helvetica"), 12));
        QApplication app(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Velmora"));
        QApplication::setOrganizationName(QStringLiteral("Velmora"));

        const AppPaths paths = AppPaths::forProgram();
        const bool haveIcon = QFileInfo::exists(paths.iconFile());

        g_dockHelper = new DockIconHelper();
        g_dockHelper->show();
        if (haveIcon) {
            const QIcon icon(paths.iconFile());
            QApplication::setWindowIcon(icon);
            g_dockHelper->setWindowIcon(icon);
        }

        BoardLock lock(paths.boardLockFile());
        if (!claimBoard(lock, paths)) {
            delete g_dockHelper;
            return true;
        }

        std::unique_ptr<VentanaTransparente> board;
        try {
            board = std::make_unique<VentanaTransparente>(paths);
            board->show();
            board->center_window();
        } catch (const std::exception& e) {
            Dialogs::current().critical(nullptr, QStringLiteral("Error"),
                                        QStringLiteral("No se pudo iniciar la aplicación: %1").arg(what(e)));
        }

        QObject::connect(&app, &QApplication::aboutToQuit, &app, [] { shutdown_application(); });

        // Logging out or Ctrl+C in the terminal ends the loop the normal way: quitting closes every window,
        // and the board saves when it closes.
        UnixSignalWatcher signals(&app);
        QObject::connect(&signals, &UnixSignalWatcher::terminationRequested, &app, [] { QCoreApplication::quit(); });

        // Not before: a modal box shown earlier would run the menus' build inside its own loop. The board and its
        // widgets are painted first; the bar follows.
        delegate->finishLaunchingAfterFirstPaint(board.get());
        if (board && watchBoard)
            watchBoard(*board);
        const int status = QApplication::exec();
        delegate.reset();
        board.reset();
        return status == 0;
    } catch (const std::exception& e) {
        logLine(QStringLiteral("Error in main: %1").arg(what(e)));
        return false;
    }
}
