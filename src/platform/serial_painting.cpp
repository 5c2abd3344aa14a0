#include "platform/serial_painting.h"

#include "platform/library_function.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QThread>
#include <QThreadPool>

#include <dlfcn.h>
#include <link.h>

#include <atomic>
#include <cstdint>
#include <cstring>

namespace {
std::atomic<bool> g_enabled{false};

// Where QtGui's code lies in memory: the pool is answered so only when QtGui asks.
struct CodeRange {
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;
    bool contains(const void* address) const
    {
        const auto at = reinterpret_cast<std::uintptr_t>(address);
        return at >= begin && at < end;
    }
};

CodeRange qtGuiCode()
{
    static const CodeRange range = [] {
        CodeRange found;
        Dl_info info{};
        // Any function of QtGui names the library it lies in.
        if (!dladdr(reinterpret_cast<const void*>(&QGuiApplication::platformName), &info) || !info.dli_fname)
            return found;
        struct Search {
            const char* name;
            CodeRange* range;
        } search{info.dli_fname, &found};
        dl_iterate_phdr(
            [](dl_phdr_info* object, size_t, void* data) {
                auto* s = static_cast<Search*>(data);
                if (!object->dlpi_name || std::strcmp(object->dlpi_name, s->name) != 0)
                    return 0;
                for (int i = 0; i < object->dlpi_phnum; ++i) {
                    const ElfW(Phdr)& segment = object->dlpi_phdr[i];
                    if (segment.p_type == PT_LOAD && (segment.p_flags & PF_X)) {
                        s->range->begin = object->dlpi_addr + segment.p_vaddr;
                        s->range->end = s->range->begin + segment.p_memsz;
                        return 1;
                    }
                }
                return 0;
            },
            &search);
        return found;
    }();
    return range;
}

using ContainsFunction = bool (*)(const QThreadPool*, const QThread*);

ContainsFunction qtsContains()
{
    static const auto real =
        libraryfunction::next<ContainsFunction>("_ZNK11QThreadPool8containsEPK7QThread", "QThreadPool::contains");
    return real;
}
} // namespace

void SerialPainting::setEnabled(bool enabled)
{
    g_enabled = enabled;
}

bool SerialPainting::enabled()
{
    return g_enabled;
}

// In front of QtCore's own, for every library of the process (the executable's symbols come first).
bool QThreadPool::contains(const QThread* thread) const
{
    if (g_enabled && thread && thread == QThread::currentThread() && this == QThreadPool::globalInstance()) {
        const QCoreApplication* app = QCoreApplication::instance();
        if (app && thread == app->thread() && qtGuiCode().contains(__builtin_return_address(0)))
            return true;
    }
    return qtsContains()(this, thread);
}
