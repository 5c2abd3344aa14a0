#include "shell/startup.h"

#include "app/board_reminders.h"
#include "app/board_storage.h"
#include "app/emoji_text_style.h"
#include "app/ventana_transparente.h"
#include "persistence/app_paths.h"
#include "persistence/atomic_file.h"
#include "persistence/board_copy.h"
#include "persistence/board_lock.h"
#include "platform/app_icon.h"
#include "platform/colour_glyph_loading.h"
#include "platform/console.h"
#include "platform/desktop_notifier.h"
#include "platform/dialogs.h"
#include "platform/dock_icon_helper.h"
#include "platform/font_match_cache.h"
#include "platform/serial_painting.h"
#include "platform/unix_signal_watcher.h"
#include "shell/board_tray.h"
#include "shell/command_line.h"
#include "shell/desktop_integration.h"
#include "shell/instance_client.h"
#include "shell/instance_request.h"
#include "shell/instance_server.h"
#include "shell/notilla_app_delegate.h"
#include "widgets/note/note_widget.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QPointer>
#include <QTextEdit>
#include <QThread>
#include <QTimer>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace {
QPointer<DockIconHelper> g_dockHelper;

// How long a start that finds the board locked keeps trying to reach the program that locked it (which may be
// starting at the same moment and not listen yet).
constexpr int kLockedBoardWaitMs = 3000;

// Runs `then` once, when the paint pass in which `widget` is first painted (its children included) is done, or
// after `fallbackMs` should no paint come (a board never shown).
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(QWidget* widget, std::function<void()> then, int fallbackMs)
        : QObject(widget)
        , then_(std::move(then))
    {
        widget->installEventFilter(this);
        QTimer::singleShot(fallbackMs, this, [this] { run(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] { run(); });
        }
        return false;
    }

private:
    void run()
    {
        if (done_)
            return;
        done_ = true;
        then_();
        deleteLater();
    }

    std::function<void()> then_;
    bool done_ = false;
};

QStringList argumentsOf(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// An argv for the Qt application, alive as long as the application.
class ArgumentVector {
public:
    explicit ArgumentVector(const QStringList& arguments)
    {
        for (const QString& argument : arguments)
            bytes_.push_back(argument.toLocal8Bit());
        for (QByteArray& b : bytes_)
            pointers_.push_back(b.data());
        pointers_.push_back(nullptr);
        argc = static_cast<int>(bytes_.size());
    }
    char** argv() { return pointers_.data(); }
    int argc = 0;

private:
    std::vector<QByteArray> bytes_;
    std::vector<char*> pointers_;
};

// --help, --version and a command line that cannot be used: answered without a window.
int answerWithoutBoard(const CommandLine& commandLine, int argc, char** argv)
{
    // The help's usage line names the program as it was started.
    QCoreApplication core(argc, argv);
    switch (commandLine.action) {
    case CommandLine::Action::ShowHelp:
        std::fputs(CommandLine::helpText().toLocal8Bit().constData(), stdout);
        return 0;
    case CommandLine::Action::ShowVersion:
        std::fputs(CommandLine::versionText().toLocal8Bit().constData(), stdout);
        return 0;
    default:
        std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", qPrintable(CommandLine::programName()),
                     qPrintable(commandLine.error), qPrintable(CommandLine::programName()));
        return 2;
    }
}

// Why nothing can be written in `folder`, as the operating system says it.
QString writeFailureReason(const QString& folder)
{
    const QString probe = folder + QStringLiteral("/.velmora-write-probe");
    QString error;
    if (atomicfile::write(probe, QByteArrayLiteral("probe\n"), &error)) {
        QFile::remove(probe);
        return QStringLiteral("unknown error");
    }
    return error;
}

// The socket of the program that has this board open; empty when the user has no private runtime folder.
QString instanceSocketPath(const AppPaths& paths)
{
    const QString runtimeDir = InstanceServer::privateRuntimeDir();
    if (runtimeDir.isEmpty())
        return QString();
    const QFileInfo folder(paths.dataDir());
    const QString boardDir =
        folder.canonicalFilePath().isEmpty() ? folder.absoluteFilePath() : folder.canonicalFilePath();
    return InstanceRequest::socketPath(runtimeDir, boardDir);
}

// Hands this start's request (its notes, or bringing the board to the front) to the program that has the board
// open, and says what came of it.
InstanceClient::Result handOff(const QString& socketPath, const InstanceRequest& request, const AppPaths& paths)
{
    QString error;
    const InstanceClient::Result result =
        InstanceClient::send(socketPath, request, InstanceClient::kAnswerTimeoutMs, &error);
    const QString board = QDir::toNativeSeparators(paths.boardFile());
    if (result == InstanceClient::Result::Delivered) {
        logLine(request.deliveredText(board, QGuiApplication::platformName()));
    } else if (result == InstanceClient::Result::Failed) {
        logLine(QStringLiteral("❌ The board already open (%1) did not take the request: %2").arg(board, error));
    }
    return result;
}

// A note with `text` on the board, as a new note made by the user, saved at once.
void addNote(BoardInterface& board, const QString& text)
{
    auto* note = qobject_cast<NoteWidget*>(board.agregar_nota());
    if (!note)
        return;
    note->editor()->setPlainText(text);
    board.guardar_notas();
    logLine(QStringLiteral("🗒️ Note added from the command line"));
}

// Whether a program on this computer has the board of `dataDir` open: it holds the board's lock.
bool boardOpenIn(const QString& dataDir)
{
    return BoardLock::isHeld(boardLockPath(AppPaths(dataDir, QString(), QString(), AppPaths::machineDirFor(dataDir))));
}
} // namespace

QString boardLockPath(const AppPaths& paths)
{
    const QString socket = instanceSocketPath(paths);
    if (!socket.isEmpty())
        return socket.chopped(int(sizeof("socket") - 1)) + QStringLiteral("lock");
    QDir().mkpath(paths.machineDir());
    return paths.machineDir() + QStringLiteral("/board.lock");
}

BoardClaim claimBoard(BoardLock& lock, const AppPaths& paths, QString* message)
{
    QDir().mkpath(QFileInfo(lock.path()).absolutePath());
    const BoardLock::Result result = lock.acquire();
    if (result == BoardLock::Result::Acquired)
        return BoardClaim::Open;
    QString text;
    if (result == BoardLock::Result::AlreadyOpen) {
        text = QStringLiteral("Velmora is already open on this board (%1).")
                   .arg(QDir::toNativeSeparators(paths.boardFile()));
    } else if (const QString reason = writeFailureReason(paths.dataDir()); reason != QLatin1String("unknown error")) {
        text = QStringLiteral("The board's lock file %1 cannot be created (%2): the board opens, but saving is not "
                              "possible.")
                   .arg(QDir::toNativeSeparators(lock.path()), reason);
    } else {
        text =
            QStringLiteral("The board's lock file %1 cannot be created (%2): the board opens, but another start "
                           "on this board could open it a second time.")
                .arg(QDir::toNativeSeparators(lock.path()), writeFailureReason(QFileInfo(lock.path()).absolutePath()));
    }
    logLine(QStringLiteral("⚠️  %1").arg(text));
    if (message)
        *message = text;
    return result == BoardLock::Result::AlreadyOpen ? BoardClaim::AlreadyOpen : BoardClaim::OpenWithoutSaving;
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

int velmora_main(int argc, char** argv, const std::function<void(QWidget& board)>& watchBoard)
{
#ifdef __GLIBC__
    // While the board is built, pictures of a widget's size are drawn and dropped by the hundred. By default each
    // one over 128 KB is a fresh mapping and the freed top of the heap goes back to the system at once, so every
    // picture touched new pages again: two fifths of a crowded board's page faults before its first paint. Memory up
    // to a few megabytes is now kept for the next picture.
    mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 8 * 1024 * 1024);
#endif
    // Past a file-size limit (ulimit -f, a quota) a write fails as on a full disk, which is reported and retried,
    // instead of ending the program with its changes unsaved.
    std::signal(SIGXFSZ, SIG_IGN);
    const CommandLine commandLine = CommandLine::parse(argumentsOf(argc, argv));
    if (commandLine.action != CommandLine::Action::Run)
        return answerWithoutBoard(commandLine, argc, argv);
    // Qt sees its own options (and anything unknown) as before; the program's own are taken out.
    ArgumentVector qtArguments(commandLine.qtArguments);
    try {
        // The menus' delegate comes first, as on macOS; it builds the menus once the event loop runs (below).
        auto delegate = std::make_unique<NotillaAppDelegate>();
        QApplication::setFont(QFont(QStringLiteral("Helvetica"), 12));
        QApplication app(qtArguments.argc, qtArguments.argv());
        QApplication::setApplicationName(QStringLiteral("Velmora"));
        QApplication::setOrganizationName(QStringLiteral("Velmora"));
        QApplication::setApplicationVersion(CommandLine::version());
        QGuiApplication::setDesktopFileName(QStringLiteral(VELMORA_APP_ID));
        EmojiTextStyle::install();
        ColourGlyphLoading::setDeferred(true);
        FontMatchCache::setEnabled(true);
        SerialPainting::setEnabled(true);

        // Until the event loop runs, a termination signal ends the program at once: a board still being built is
        // never written.
        UnixSignalWatcher signals(&app);

        const AppPaths paths = commandLine.boardDir.isEmpty() ? AppPaths::forProgram(boardOpenIn)
                                                              : AppPaths::forBoard(commandLine.boardDir);
        if (!QFileInfo(paths.dataDir()).isDir()) {
            logLine(QStringLiteral("❌ The board folder %1 cannot be created")
                        .arg(QDir::toNativeSeparators(paths.dataDir())));
            return 1;
        }

        // The contacts and decks live with the board now; older versions kept them in the working folder.
        boardcopy::carryOverUserFiles(paths.workDir(), paths.dataDir());
        // The window state and templates follow this computer's screen, apart from the board's (shared) folder.
        QDir().mkpath(paths.machineDir());
        boardcopy::carryOverMachineFiles(paths.dataDir(), paths.machineDir());

        // A program that has this board open takes the request: new notes, or coming to the front.
        InstanceRequest request;
        request.newNotes = commandLine.newNotes;
        request.activationToken = InstanceRequest::launchActivationToken();
        request.requestId = commandLine.requestId.isEmpty() ? InstanceRequest::newRequestId() : commandLine.requestId;
        const QString socketPath = instanceSocketPath(paths);
        switch (handOff(socketPath, request, paths)) {
        case InstanceClient::Result::Delivered:
            return 0;
        case InstanceClient::Result::Failed:
            return 1;
        case InstanceClient::Result::NoInstance:
            break;
        }

        g_dockHelper = new DockIconHelper();
        g_dockHelper->show();
        // Reading the icon decodes a picture per size, and a window given one converts them all: it waits until
        // the board is on the screen.
        const auto setIcon = [iconFile = paths.iconFile()] {
            const QIcon icon = appicon::fromPngOrBuiltIn(iconFile);
            if (icon.isNull())
                return;
            QApplication::setWindowIcon(icon);
            if (g_dockHelper)
                g_dockHelper->setWindowIcon(icon);
        };

        BoardLock lock(boardLockPath(paths));
        QString claimMessage;
        BoardClaim claim = claimBoard(lock, paths, &claimMessage);
        // The program holding the lock may have taken it a moment ago and not listen yet.
        const QDeadlineTimer lockedWait(kLockedBoardWaitMs);
        while (claim == BoardClaim::AlreadyOpen && !socketPath.isEmpty() && !lockedWait.hasExpired()) {
            const InstanceClient::Result result = handOff(socketPath, request, paths);
            if (result != InstanceClient::Result::NoInstance) {
                delete g_dockHelper;
                return result == InstanceClient::Result::Delivered ? 0 : 1;
            }
            QThread::msleep(100);
            claim = claimBoard(lock, paths, &claimMessage);
        }
        if (claim == BoardClaim::AlreadyOpen) {
            delete g_dockHelper;
            // The program that holds the lock does not answer: notes given to this start cannot be added. A script
            // learns it from the exit status; nothing waits in a box that nobody may see.
            if (!request.newNotes.isEmpty()) {
                logLine(QStringLiteral("❌ The board already open (%1) does not answer: %2 note(s) not added")
                            .arg(QDir::toNativeSeparators(paths.boardFile()))
                            .arg(request.newNotes.size()));
                return 1;
            }
            Dialogs::current().warning(nullptr, QStringLiteral("Velmora"), claimMessage);
            return 1;
        }

        std::unique_ptr<VentanaTransparente> board;
        std::unique_ptr<BoardReminders> reminders;
        // While a later start's notes go in, the board saves once they are in (see InstanceServer::notesAdded).
        std::unique_ptr<BoardStorage::HoldSaves> heldSaves;
        // Later starts on this board hand their requests over; they are served once the event loop runs.
        InstanceServer server;
        QString listenError;
        if (!socketPath.isEmpty() && !server.listen(socketPath, &listenError))
            logLine(QStringLiteral("⚠️  A second start cannot reach this board: %1").arg(listenError));
        QObject::connect(&server, &InstanceServer::newNoteRequested, &app, [&board](const QString& text) {
            if (board)
                addNote(*board, text);
        });
        QObject::connect(&server, &InstanceServer::notesStarted, &app, [&board, &heldSaves] {
            if (board)
                heldSaves = std::make_unique<BoardStorage::HoldSaves>(board->storage());
        });
        QObject::connect(&server, &InstanceServer::notesAdded, &app, [&heldSaves] { heldSaves.reset(); });
        QObject::connect(&server, &InstanceServer::raiseRequested, &app, [&board](const QString& token) {
            BoardTray::showBoard(board.get(), token);
            InstanceRequest asked;
            asked.activationToken = token;
            logLine(asked.canBringToFront(QGuiApplication::platformName())
                        ? QStringLiteral("👋 A second start on this board: brought it to the front")
                        : QStringLiteral("👋 A second start on this board, without the desktop's activation token: "
                                         "Wayland keeps the board where it is"));
        });

        try {
            board = std::make_unique<VentanaTransparente>(paths);
            board->show();
            board->center_window();
            // Reminders of events and notes, shown also while the board is hidden; missed ones at once.
            DesktopNotifier::instance().setApplication(QStringLiteral("Velmora"), QStringLiteral(VELMORA_APP_ID));
            reminders =
                std::make_unique<BoardReminders>(board.get(), paths.machineDir() + QStringLiteral("/reminders.json"));
            QObject::connect(board->storage(), &BoardStorage::saved, reminders.get(), &BoardReminders::refresh);
            reminders->start();
            for (const QString& text : commandLine.newNotes)
                addNote(*board, text);
            if (!commandLine.newNotes.isEmpty())
                server.rememberTaken(request.requestId);
        } catch (const std::exception& e) {
            Dialogs::current().critical(nullptr, QStringLiteral("Error"),
                                        QStringLiteral("No se pudo iniciar la aplicación: %1").arg(errorText(e)));
        }

        QObject::connect(&app, &QApplication::aboutToQuit, &app, [] { shutdown_application(); });

        // From here, logging out or Ctrl+C in the terminal ends the loop the normal way: quitting closes every
        // window, and the board saves when it closes.
        QObject::connect(&signals, &UnixSignalWatcher::terminationRequested, &app, [&board] {
            // The session is ending: the board saves what it can and asks nothing.
            if (board)
                board->closeForTermination();
            QCoreApplication::quit();
        });
        signals.deliverToEventLoop();

        QStringList autostartCommand{QCoreApplication::applicationFilePath()};
        if (!commandLine.boardDir.isEmpty())
            autostartCommand << QStringLiteral("--board") << paths.dataDir();
        DesktopIntegration desktop(*delegate, board.get(), Autostart(Autostart::configHomeFromEnvironment()),
                                   autostartCommand);

        // Not before: a modal box shown earlier would run the menus' build inside its own loop. The board and its
        // widgets are painted first; the bar follows.
        delegate->finishLaunchingAfterFirstPaint(board.get());
        // Installed after the menus' watch, so it sees the paint first: the tray the menus make takes this icon.
        if (board)
            new AfterFirstPaint(board.get(), setIcon, NotillaAppDelegate::kFirstPaintWaitMs);
        else
            setIcon();
        if (claim == BoardClaim::OpenWithoutSaving) {
            // Said over the board, once it is on the screen.
            QTimer::singleShot(0, &app, [&board, claimMessage] {
                Dialogs::current().warning(board.get(), QStringLiteral("Velmora"), claimMessage);
            });
        }
        if (board && watchBoard)
            watchBoard(*board);
        QApplication::exec();
        heldSaves.reset();
        reminders.reset();
        delegate.reset();
        board.reset();
        return 0;
    } catch (const std::exception& e) {
        // A start-up that failed is not a board that ran: scripts and the session learn it from the status.
        logLine(QStringLiteral("Error in main: %1").arg(errorText(e)));
        return 1;
    }
}
