#pragma once

#include <QString>

// Where the program's files live. The board file, window state and templates sit in the data folder (the
// program's own folder unless it cannot be written or the program is installed); the contacts file, decks folder
// and icon are relative to the working folder, the icon falling back to the one installed with the program. Tests
// point both at a temporary folder.
class AppPaths {
public:
    AppPaths(QString dataDir, QString workDir, QString installedIcon = QString());

    // The program's folder when writable, else the per-user data folder (said once on standard output); the
    // per-user data folder at once for an installed program. The current working folder for the rest.
    static AppPaths forProgram();
    // The board kept in `boardDir` (chosen by the user), created when missing.
    static AppPaths forBoard(const QString& boardDir);
    // The rule behind forProgram(): `programDir` when a file can be created in it, else `userDataDir`, where the
    // board of `programDir` is copied when `userDataDir` has none yet.
    static AppPaths resolve(const QString& programDir, const QString& userDataDir, const QString& workDir);

    // Whether the program in `programDir` was installed: its desktop entry lies in ../share/applications.
    static bool isInstalled(const QString& programDir);
    // The application icon installed with (or rendered beside) the program in `programDir`; empty when none.
    static QString installedIconFor(const QString& programDir);

    const QString& dataDir() const { return dataDir_; }
    const QString& workDir() const { return workDir_; }

    QString boardFile() const;
    QString boardBackupFile() const;
    QString boardLockFile() const;
    QString windowStateFile() const;
    QString templatesFile() const;
    QString iconFile() const;
    QString contactsFile() const;
    QString decksDir() const;

private:
    QString dataDir_;
    QString workDir_;
    QString installedIcon_;
};
