#include "persistence/app_paths.h"

#include "persistence/board_copy.h"
#include "platform/console.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {
bool canWriteIn(const QString& folder)
{
    QTemporaryFile probe(folder + QStringLiteral("/.velmora-write-test-XXXXXX"));
    return probe.open();
}
} // namespace

AppPaths::AppPaths(QString dataDir, QString workDir, QString installedIcon, QString machineDir)
    : dataDir_(std::move(dataDir))
    , workDir_(std::move(workDir))
    , installedIcon_(std::move(installedIcon))
    , machineDir_(machineDir.isEmpty() ? dataDir_ + QStringLiteral("/.velmora-machine") : std::move(machineDir))
{
}

QString AppPaths::machineDirFor(const QString& dataDir)
{
    const QFileInfo folder(dataDir);
    const QString path = folder.canonicalFilePath().isEmpty() ? folder.absoluteFilePath() : folder.canonicalFilePath();
    const QByteArray key = QCryptographicHash::hash(QDir::cleanPath(path).toUtf8(), QCryptographicHash::Sha256);
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/boards/") +
           QString::fromLatin1(key.toHex().left(16));
}

AppPaths AppPaths::forProgram(const OpenBoardCheck& isOpen)
{
    const QString programDir = QCoreApplication::applicationDirPath();
    const QString userDataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString icon = installedIconFor(programDir);
    if (isInstalled(programDir)) {
        // A program in a system folder never writes beside itself, even where it could (run as root).
        QDir().mkpath(userDataDir);
        return AppPaths(userDataDir, QDir::currentPath(), icon, machineDirFor(userDataDir));
    }
    const AppPaths resolved = resolve(programDir, userDataDir, QDir::currentPath(), isOpen);
    return AppPaths(resolved.dataDir(), resolved.workDir(), icon, machineDirFor(resolved.dataDir()));
}

AppPaths AppPaths::forBoard(const QString& boardDir)
{
    const QString dir = QDir(boardDir).absolutePath();
    QDir().mkpath(dir);
    return AppPaths(dir, QDir::currentPath(), installedIconFor(QCoreApplication::applicationDirPath()),
                    machineDirFor(dir));
}

bool AppPaths::isInstalled(const QString& programDir)
{
    return QFileInfo::exists(programDir + QStringLiteral("/../share/applications/") + QStringLiteral(VELMORA_APP_ID) +
                             QStringLiteral(".desktop"));
}

QString AppPaths::installedIconFor(const QString& programDir)
{
    const QString icon =
        QStringLiteral("/icons/hicolor/256x256/apps/") + QStringLiteral(VELMORA_APP_ID) + QStringLiteral(".png");
    for (const QString& candidate : {programDir + QStringLiteral("/../share") + icon, programDir + icon}) {
        if (QFileInfo::exists(candidate))
            return QDir::cleanPath(candidate);
    }
    return QString();
}

AppPaths AppPaths::resolve(const QString& programDir, const QString& userDataDir, const QString& workDir,
                           const OpenBoardCheck& isOpen)
{
    if (canWriteIn(programDir))
        return AppPaths(programDir, workDir);
    if (isOpen && isOpen(programDir)) {
        logLine(QStringLiteral(
                    "⚠️  The program folder %1 cannot be written, but its board is open: this start goes to it")
                    .arg(QDir::toNativeSeparators(programDir)));
        return AppPaths(programDir, workDir);
    }
    QDir().mkpath(userDataDir);
    logLine(QStringLiteral("⚠️  The program folder %1 cannot be written; keeping the board in %2")
                .arg(QDir::toNativeSeparators(programDir), QDir::toNativeSeparators(userDataDir)));
    boardcopy::copyOnce(programDir, userDataDir);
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

QString AppPaths::windowStateFile() const
{
    return machineDir_ + QStringLiteral("/window_config.json");
}

QString AppPaths::templatesFile() const
{
    return machineDir_ + QStringLiteral("/templates.json");
}

QString AppPaths::iconFile() const
{
    const QString inWorkDir = workDir_ + QStringLiteral("/img/tolvane 200x200.png");
    if (!installedIcon_.isEmpty() && !QFileInfo::exists(inWorkDir))
        return installedIcon_;
    return inWorkDir;
}

QString AppPaths::contactsFile() const
{
    return dataDir_ + QStringLiteral("/contacts_data.json");
}

QString AppPaths::decksDir() const
{
    return dataDir_ + QStringLiteral("/decks");
}
