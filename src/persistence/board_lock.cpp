#include "persistence/board_lock.h"

#include <QFileInfo>

BoardLock::BoardLock(const QString& lockPath)
    : lock_(lockPath)
{
    // A board stays open for days: only a lock whose owner is gone counts as stale, never an old one.
    lock_.setStaleLockTime(0);
}

BoardLock::Result BoardLock::acquire()
{
    if (lock_.tryLock(100))
        return Result::Acquired;
    return lock_.error() == QLockFile::LockFailedError ? Result::AlreadyOpen : Result::Failed;
}

bool BoardLock::isHeld(const QString& lockPath)
{
    if (!QFileInfo::exists(lockPath))
        return false;
    BoardLock probe(lockPath);
    if (probe.lock_.tryLock(0)) {
        probe.release();
        return false;
    }
    return probe.lock_.error() == QLockFile::LockFailedError;
}
