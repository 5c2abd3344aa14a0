/*
 * Sets up the application object, takes the lock on the board file, builds the board and runs the
 * event loop until it ends. The order matters: the lock must be held before the board reads or
 * writes its file, and the board must go before the application object does. A termination signal
 * closes the board and quits the loop; aboutToQuit then releases the Dock helper through
 * shutdown_application().
 */
#include "app/startup.h"

#include "app/ventana_transparente.h"
#include "persistence/app_paths.h"
#include "platform/console.h"
#include "platform/dialogs.h"
#include "platform/dock_icon_helper.h"
#include "platform/macos/notilla_app_delegate.h"
#include "platform/unix_signal_watcher.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLockFile>
#include <QPointer>

#include <cstdlib>
#include <exception>
#include <memory>

namespace {
// Turns null by itself when the helper is deleted, so shutdown_application() can test it however
// the helper went.
QPointer<DockIconHelper> g_dockHelper;

QString what(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}
} // namespace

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
        // Ends the process at once, without running destructors or exit handlers, so a failure
        // here cannot keep the program open.
        std::_Exit(0);
    }
    return false;
}

bool velmora_main(int argc, char** argv)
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

        // One board per board file: a second copy would overwrite the first one's saves.
        QLockFile lock(paths.boardLockFile());
        // With 0, a held lock is not taken over because of its age, so a board left open for hours
        // keeps it.
        lock.setStaleLockTime(0);
        // Waits up to 100 ms for another copy to let go.
        if (!lock.tryLock(100)) {
            const QString text =
                lock.error() == QLockFile::LockFailedError
                    ? QStringLiteral("Velmora is already open on this board (%1).")
                          .arg(QDir::toNativeSeparators(paths.boardFile()))
                    : QStringLiteral("The board file cannot be locked: %1")
                          .arg(QDir::toNativeSeparators(paths.boardLockFile()));
            logLine(QStringLiteral("⚠️  %1").arg(text));
            Dialogs::current().warning(nullptr, QStringLiteral("Velmora"), text);
            delete g_dockHelper;
            return true;
        }

        // Stays null when the constructor throws, which is why the signal handler tests it.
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

        // Logging out or Ctrl+C in the terminal closes the board the normal way, which saves it.
        UnixSignalWatcher signals(&app);
        QObject::connect(&signals, &UnixSignalWatcher::terminationRequested, &app, [&board] {
            if (board)
                board->close();
            QCoreApplication::quit();
        });

        // Not before: a modal box shown earlier would run the menus' build inside its own loop.
        delegate->finishLaunchingWhenLoopRuns();
        const int status = QApplication::exec();
        delegate.reset();
        // Deleted while the application object still exists, as widgets need, and before the lock,
        // an earlier local, is released.
        board.reset();
        return status == 0;
    } catch (const std::exception& e) {
        logLine(QStringLiteral("Error in main: %1").arg(what(e)));
        return false;
    }
}
