// Feeds arbitrary bytes to the reader of a server's model list ("GET {base}/models").
#include "widgets/assistant/model_list.h"

#include <QSet>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const modellist::Result result = modellist::parse(bytes);
    if (result.ok != result.error.isEmpty())
        __builtin_trap();
    QSet<QString> seen;
    for (const QString& name : result.models) {
        if (name.isEmpty() || name != name.trimmed() || seen.contains(name))
            __builtin_trap();
        seen.insert(name);
    }
    return 0;
}
