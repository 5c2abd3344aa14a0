#include "log_capture.h"
#include "scripted_dialogs.h"

#include "persistence/app_paths.h"
#include "persistence/board_lock.h"
#include "platform/dock_icon_helper.h"
#include "platform/unix_signal_watcher.h"
#include "shell/startup.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

class TestStartup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void secondStartOnTheSameBoardIsRefused();
    void staleLockIsTakenOver();
    void unwritableProgramFolderFallsBackToUserData();
    void dockHelperStaysOffScreenAndDeletesItselfOnClose();
    void terminationSignalsArriveOnTheEventLoop();
};

void TestStartup::secondStartOnTheSameBoardIsRefused()
{
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    const AppPaths paths(dir.path(), dir.path());
    BoardLock first(paths.boardLockFile());
    QVERIFY(claimBoard(first, paths));

    BoardLock second(paths.boardLockFile());
    QVERIFY(!claimBoard(second, paths));
    QCOMPARE(dialogs.shown.size(), 1);
    QVERIFY(dialogs.shown.first().text.contains(QLatin1String("already open")));
    QVERIFY(!QFile::exists(paths.boardFile()));

    first.release();
    QVERIFY(claimBoard(second, paths));
}

void TestStartup::staleLockIsTakenOver()
{
    QTemporaryDir dir;
    const QString lockPath = dir.filePath(QStringLiteral("notas.json.lock"));
    // A process that takes the lock and dies without releasing it, as a crash would.
    const pid_t child = fork();
    if (child == 0) {
        auto* lock = new QLockFile(lockPath);
        _exit(lock->tryLock(0) ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    QCOMPARE(WEXITSTATUS(status), 0);
    QVERIFY(QFile::exists(lockPath));

    BoardLock lock(lockPath);
    QCOMPARE(lock.acquire(), BoardLock::Result::Acquired);
}

void TestStartup::unwritableProgramFolderFallsBackToUserData()
{
    QTemporaryDir dir;
    // A folder below a plain file can be written by nobody, whatever the user's rights.
    QFile blocker(dir.filePath(QStringLiteral("program")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString userData = dir.filePath(QStringLiteral("user/data"));

    LogCapture log;
    const AppPaths fallback = AppPaths::resolve(dir.filePath(QStringLiteral("program/bin")), userData, dir.path());
    QCOMPARE(fallback.dataDir(), userData);
    QVERIFY(QDir(userData).exists());
    QCOMPARE(log.count(QStringLiteral("cannot be written")), 1);

    const AppPaths normal = AppPaths::resolve(dir.path(), userData, dir.path());
    QCOMPARE(normal.dataDir(), dir.path());
    QCOMPARE(log.count(QStringLiteral("cannot be written")), 1);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"program"}));
}

void TestStartup::dockHelperStaysOffScreenAndDeletesItselfOnClose()
{
    QPointer<DockIconHelper> helper = new DockIconHelper;
    helper->show();
    QCOMPARE(helper->size(), QSize(1, 1));
    QCOMPARE(helper->pos(), QPoint(-10000, -10000));
    QVERIFY(!QGuiApplication::primaryScreen()->geometry().intersects(helper->geometry()));
    QVERIFY(helper->windowFlags().testFlag(Qt::Tool));
    helper->close();
    QTRY_VERIFY(helper.isNull());
}

void TestStartup::terminationSignalsArriveOnTheEventLoop()
{
    UnixSignalWatcher watcher;
    QSignalSpy spy(&watcher, &UnixSignalWatcher::terminationRequested);
    ::raise(SIGTERM);
    QTRY_COMPARE(spy.count(), 1);
    QCOMPARE(spy.first().first().toInt(), SIGTERM);
    ::raise(SIGINT);
    QTRY_COMPARE(spy.count(), 2);
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
