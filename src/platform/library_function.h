#pragma once

// The definition of a library function that the program's executable defines in front of the library's own (the
// executable's symbols come first for every library of the process): the next one in the search order. A missing
// definition is a build that cannot run as intended, so the program stops, saying which.
namespace libraryfunction {

void* next(const char* symbol, const char* description);

template <typename Function> Function next(const char* symbol, const char* description)
{
    return reinterpret_cast<Function>(next(symbol, description));
}

} // namespace libraryfunction
