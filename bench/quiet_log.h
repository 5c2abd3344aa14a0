#pragma once
// Keeps the board's diagnostics (one line each on standard output) out of a benchmark's report: the report goes
// to the original standard output through std::cout, the program's own printing to /dev/null.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

inline void silenceProgramOutput()
{
    std::fflush(stdout);
    std::cout.flush();
    const int report = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (report < 0 || null < 0)
        return;
    // Never destroyed: std::cout is flushed at exit, after static objects are gone.
    static auto* stream = new std::ofstream("/dev/fd/" + std::to_string(report));
    std::cout.rdbuf(stream->rdbuf());
    dup2(null, STDOUT_FILENO);
    close(null);
}
