// Where the files of a board live: the data folder and its fall-back, the machine's own folder, the icon.
#include "log_capture.h"

#include "persistence/app_paths.h"
#include "persistence/board_lock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class TestAppPaths : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void filesOfABoard_data();
    void filesOfABoard();
    void unwritableProgramFolderFallsBackToUserData();
    void unwritableProgramFolderWhoseBoardIsOpenIsKept();
    void installedProgramFindsItsIcon();
    void boardFolderFromTheCommandLineIsMade();
    void machineFolderIsNamedByTheBoardFolder();
};

void TestAppPaths::filesOfABoard_data()
{
    // The names users' boards are kept under: a change loses every board made before it.
    QTest::addColumn<QString>("machineDir");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("this computer's files in a hidden folder of the board's")
        << QString()
        << QStringList{"/data/notas.json",
                       "/data/notas.json.backup",
                       "/data/.velmora-machine/window_config.json",
                       "/data/.velmora-machine/templates.json",
                       "/data/contacts_data.json",
                       "/data/decks"};
    QTest::newRow("this computer's files in a folder of their own")
        << QStringLiteral("/machine")
        << QStringList{"/data/notas.json",        "/data/notas.json.backup",  "/machine/window_config.json",
                       "/machine/templates.json", "/data/contacts_data.json", "/data/decks"};
}

void TestAppPaths::filesOfABoard()
{
    QFETCH(QString, machineDir);
    QFETCH(QStringList, files);
    const AppPaths paths(QStringLiteral("/data"), QStringLiteral("/work"), QString(), machineDir);
    QCOMPARE(QStringList({paths.boardFile(), paths.boardBackupFile(), paths.windowStateFile(), paths.templatesFile(),
                          paths.contactsFile(), paths.decksDir()}),
             files);
    QCOMPARE(paths.iconFile(), QStringLiteral("/work/img/tolvane 200x200.png"));
}

void TestAppPaths::unwritableProgramFolderFallsBackToUserData()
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

void TestAppPaths::unwritableProgramFolderWhoseBoardIsOpenIsKept()
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("program")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString program = dir.filePath(QStringLiteral("program/bin"));
    const QString userData = dir.filePath(QStringLiteral("user/data"));
    const QString lockPath = dir.filePath(QStringLiteral("board.lock"));
    QStringList asked;
    const auto isOpen = [&](const QString& dataDir) {
        asked << dataDir;
        return dataDir == program && BoardLock::isHeld(lockPath);
    };
    // With no board open, the per-user folder.
    QCOMPARE(AppPaths::resolve(program, userData, dir.path(), isOpen).dataDir(), userData);
    QCOMPARE(asked, QStringList{program});

    // With the program folder's board open (the folder made read-only since), that board: the later start hands
    // its request to it.
    BoardLock open(lockPath);
    QCOMPARE(open.acquire(), BoardLock::Result::Acquired);
    LogCapture log;
    QCOMPARE(AppPaths::resolve(program, userData, dir.path(), isOpen).dataDir(), program);
    QVERIFY(log.contains(QStringLiteral("its board is open")));
    QCOMPARE(log.count(QStringLiteral("keeping the board in")), 0);
    open.release();

    // A writable program folder is taken without asking.
    asked.clear();
    QCOMPARE(AppPaths::resolve(dir.path(), userData, dir.path(), isOpen).dataDir(), dir.path());
    QVERIFY(asked.isEmpty());
}

void TestAppPaths::installedProgramFindsItsIcon()
{
    QTemporaryDir dir;
    const QString bin = dir.filePath(QStringLiteral("usr/bin"));
    QDir().mkpath(bin);
    QVERIFY(!AppPaths::isInstalled(bin));
    QCOMPARE(AppPaths::installedIconFor(bin), QString());

    const QString id = QStringLiteral(VELMORA_APP_ID);
    const QString icon = dir.filePath(QStringLiteral("usr/share/icons/hicolor/256x256/apps/%1.png").arg(id));
    QDir().mkpath(QFileInfo(icon).absolutePath());
    QFile(icon).open(QIODevice::WriteOnly);
    const QString entry = dir.filePath(QStringLiteral("usr/share/applications/%1.desktop").arg(id));
    QDir().mkpath(QFileInfo(entry).absolutePath());
    QFile(entry).open(QIODevice::WriteOnly);
    QVERIFY(AppPaths::isInstalled(bin));
    QCOMPARE(AppPaths::installedIconFor(bin), icon);

    // The icon in the working folder's img/ comes first; the installed one serves where there is none.
    const QString work = dir.filePath(QStringLiteral("work"));
    QDir().mkpath(work + QStringLiteral("/img"));
    const AppPaths paths(dir.filePath(QStringLiteral("data")), work, icon);
    QCOMPARE(paths.iconFile(), icon);
    QFile(work + QStringLiteral("/img/tolvane 200x200.png")).open(QIODevice::WriteOnly);
    QCOMPARE(paths.iconFile(), work + QStringLiteral("/img/tolvane 200x200.png"));

    // Run from the build folder, the icon rendered there.
    const QString build = dir.filePath(QStringLiteral("build"));
    const QString rendered = build + QStringLiteral("/icons/hicolor/256x256/apps/%1.png").arg(id);
    QDir().mkpath(QFileInfo(rendered).absolutePath());
    QFile(rendered).open(QIODevice::WriteOnly);
    QVERIFY(!AppPaths::isInstalled(build));
    QCOMPARE(AppPaths::installedIconFor(build), rendered);
}

void TestAppPaths::boardFolderFromTheCommandLineIsMade()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("a/b/board"));
    const AppPaths paths = AppPaths::forBoard(folder);
    QCOMPARE(paths.dataDir(), folder);
    QVERIFY(QDir(folder).exists());
    QCOMPARE(paths.boardFile(), folder + QStringLiteral("/notas.json"));
    QCOMPARE(paths.workDir(), QDir::currentPath());
    // Everything the user makes lives with the board; what is this computer's own does not.
    QCOMPARE(paths.contactsFile(), folder + QStringLiteral("/contacts_data.json"));
    QCOMPARE(paths.decksDir(), folder + QStringLiteral("/decks"));
    QVERIFY(!paths.machineDir().startsWith(folder));
    QCOMPARE(AppPaths::forBoard(folder + QStringLiteral("/.")).machineDir(), paths.machineDir());
}

void TestAppPaths::machineFolderIsNamedByTheBoardFolder()
{
    QTemporaryDir dir;
    const QString board = dir.filePath(QStringLiteral("board"));
    const QString other = dir.filePath(QStringLiteral("other"));
    QVERIFY(QDir().mkpath(board));
    QVERIFY(QDir().mkpath(other));
    const QString link = dir.filePath(QStringLiteral("link"));
    QVERIFY(QFile::link(board, link));
    // The same folder under another name is the same board; another folder is another board.
    QCOMPARE(AppPaths::machineDirFor(link), AppPaths::machineDirFor(board));
    QVERIFY(AppPaths::machineDirFor(other) != AppPaths::machineDirFor(board));
    QVERIFY(!AppPaths::machineDirFor(board).startsWith(board));
}

QTEST_MAIN(TestAppPaths)
#include "tst_app_paths.moc"
