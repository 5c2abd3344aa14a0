#include "persistence/board_lock.h"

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
