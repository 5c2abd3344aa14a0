#pragma once

#include <QLockFile>
#include <QString>

// Held beside the board file while a board is open, so that two copies of the program never overwrite each
// other's saves. A lock left behind by a process that no longer runs is taken over.
class BoardLock {
public:
    enum class Result { Acquired, AlreadyOpen, Failed };

    explicit BoardLock(const QString& lockPath);

    Result acquire();
    void release() { lock_.unlock(); }

private:
    QLockFile lock_;
};
