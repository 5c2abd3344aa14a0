#pragma once

#include <csignal>
#include <sys/resource.h>

// Makes every file this process writes "full" past `bytes` while it lives: the file-size limit of the process is
// lowered and SIGXFSZ ignored, so a write past it fails with EFBIG exactly as a write to a full disk fails with
// ENOSPC. Both are restored afterwards.
class FullDisk {
public:
    explicit FullDisk(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FullDisk()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};
