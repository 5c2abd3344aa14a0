#include "platform/library_function.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace libraryfunction {

void* next(const char* symbol, const char* description)
{
    void* found = dlsym(RTLD_NEXT, symbol);
    if (!found) {
        std::fprintf(stderr, "%s cannot be found: %s\n", description, dlerror());
        std::abort();
    }
    return found;
}

} // namespace libraryfunction
