#pragma once

#include <QLockFile>
#include <QString>

// Held while a board is open, so that two copies of the program on this computer never overwrite each other's
// saves. It lives in this computer's own folders, never beside the board: a folder shared between computers by a
// sync engine would carry it to a computer where its owner cannot be checked. A lock left behind by a process
// that no longer runs is taken over.
class BoardLock {
public:
    enum class Result { Acquired, AlreadyOpen, Failed };

    explicit BoardLock(const QString& lockPath);

    Result acquire();
    // Whether another process holds the lock at `lockPath` now (a lock left by a process that has ended is not held).
    static bool isHeld(const QString& lockPath);
    void release() { lock_.unlock(); }
    QString path() const { return lock_.fileName(); }

private:
    QLockFile lock_;
};
