#include "persistence/app_paths.h"

#include "platform/console.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {
bool canWriteIn(const QString& folder)
{
    QTemporaryFile probe(folder + QStringLiteral("/.velmora-write-test-XXXXXX"));
    return probe.open();
}
} // namespace

AppPaths::AppPaths(QString dataDir, QString workDir)
    : dataDir_(std::move(dataDir))
    , workDir_(std::move(workDir))
{
}

AppPaths AppPaths::forProgram()
{
    return resolve(QCoreApplication::applicationDirPath(),
                   QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), QDir::currentPath());
}

AppPaths AppPaths::resolve(const QString& programDir, const QString& userDataDir, const QString& workDir)
{
    if (canWriteIn(programDir))
        return AppPaths(programDir, workDir);
    QDir().mkpath(userDataDir);
    logLine(QStringLiteral("⚠️  The program folder %1 cannot be written; keeping the board in %2")
                .arg(QDir::toNativeSeparators(programDir), QDir::toNativeSeparators(userDataDir)));
    return AppPaths(userDataDir, workDir);
}

QString AppPaths::boardFile() const
{
    return dataDir_ + QStringLiteral("/notas.json");
}

QString AppPaths::boardBackupFile() const
{
    return boardFile() + QStringLiteral(".backup");
}

QString AppPaths::boardLockFile() const
{
    return boardFile() + QStringLiteral(".lock");
}

QString AppPaths::windowStateFile() const
{
    return dataDir_ + QStringLiteral("/window_config.json");
}

QString AppPaths::templatesFile() const
{
    return dataDir_ + QStringLiteral("/templates.json");
}

QString AppPaths::iconFile() const
{
    return workDir_ + QStringLiteral("/img/tolvane 200x200.png");
}

QString AppPaths::contactsFile() const
{
    return workDir_ + QStringLiteral("/contacts_data.json");
}

QString AppPaths::decksDir() const
{
    return workDir_ + QStringLiteral("/decks");
}
