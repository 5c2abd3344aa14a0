// The lock held while a board is open: one holder at a time, taken over only from a process that is gone.
#include "persistence/board_lock.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/wait.h>
#include <unistd.h>

class TestBoardLock : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void oneHolderAtATime();
    void staleLockIsTakenOver();
    void oldLockOfARunningProgramIsNotTakenOver();
    void lockThatCannotBeMadeFails();
    void heldOnlyWhileItsHolderHasIt();
};

void TestBoardLock::oneHolderAtATime()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notas.json.lock"));
    BoardLock first(path);
    BoardLock second(path);
    QCOMPARE(first.acquire(), BoardLock::Result::Acquired);
    QCOMPARE(first.path(), path);
    QVERIFY(QFile::exists(path));
    QCOMPARE(second.acquire(), BoardLock::Result::AlreadyOpen);
    first.release();
    QVERIFY(!QFile::exists(path));
    QCOMPARE(second.acquire(), BoardLock::Result::Acquired);
}

void TestBoardLock::staleLockIsTakenOver()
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
    QVERIFY(!BoardLock::isHeld(lockPath));

    BoardLock lock(lockPath);
    QCOMPARE(lock.acquire(), BoardLock::Result::Acquired);
}

void TestBoardLock::oldLockOfARunningProgramIsNotTakenOver()
{
    // A board stays open for days: the age of the lock says nothing while its holder runs.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notas.json.lock"));
    BoardLock holder(path);
    QCOMPARE(holder.acquire(), BoardLock::Result::Acquired);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime));
    }
    BoardLock other(path);
    QCOMPARE(other.acquire(), BoardLock::Result::AlreadyOpen);
}

void TestBoardLock::lockThatCannotBeMadeFails()
{
    QTemporaryDir dir;
    // A folder below a plain file can be made by nobody.
    QFile blocker(dir.filePath(QStringLiteral("file")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    BoardLock lock(dir.filePath(QStringLiteral("file/notas.json.lock")));
    QCOMPARE(lock.acquire(), BoardLock::Result::Failed);
}

void TestBoardLock::heldOnlyWhileItsHolderHasIt()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notas.json.lock"));
    QVERIFY(!BoardLock::isHeld(path));
    BoardLock holder(path);
    QCOMPARE(holder.acquire(), BoardLock::Result::Acquired);
    QVERIFY(BoardLock::isHeld(path));
    // Asking leaves the lock as it was.
    QVERIFY(BoardLock::isHeld(path));
    BoardLock other(path);
    QCOMPARE(other.acquire(), BoardLock::Result::AlreadyOpen);
    holder.release();
    QVERIFY(!BoardLock::isHeld(path));
    QVERIFY(!QFile::exists(path));
}

QTEST_GUILESS_MAIN(TestBoardLock)
#include "tst_board_lock.moc"
