// Feeds arbitrary bytes to the readers of the board's side files, as each is read at start: the window state,
// the templates file (and the position templates rebuilt from it) and the contacts file. All of them are the
// user's to edit; none may crash, hang or leak, and a damaged one must be kept aside, never lost.
#include "persistence/json_file.h"
#include "persistence/window_state.h"
#include "platform/console.h"
#include "templates/template_store.h"
#include "widgets/contacts/contacts_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>

namespace {
QTemporaryDir* g_dir = nullptr;

QString fileWith(const char* name, const QByteArray& bytes)
{
    const QString path = g_dir->filePath(QString::fromLatin1(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(bytes);
    return path;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setLogSink([](const QString&) {});
    g_dir = new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        windowstate::fromDocument(jsonfile::parse(bytes));
    } catch (const std::exception&) {
    }

    TemplateStore store(fileWith("templates.json", bytes));
    store.load(QRect(0, 25, 1440, 875));
    store.createPositionTemplates(QRect(0, 25, 1280, 695), false);

    contactsfile::load(fileWith("contacts_data.json", bytes), QDateTime(QDate(2026, 12, 15), QTime(10, 0)));

    // What was kept aside goes, so the folder does not fill up over a run.
    QDir folder(g_dir->path());
    for (const QString& name : folder.entryList(QDir::Files))
        folder.remove(name);
    return 0;
}
