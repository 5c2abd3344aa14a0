#pragma once

#include <QString>

// Where the program's files live. The board file, window state and templates sit in the data folder (the
// program's own folder unless it cannot be written); the contacts file, decks folder and icon are relative to
// the working folder. Tests point both at a temporary folder.
class AppPaths {
public:
    AppPaths(QString dataDir, QString workDir);

    // The program's folder when writable, else the per-user data folder (said once on standard output); the
    // current working folder for the rest.
    static AppPaths forProgram();
    // The rule behind forProgram(): `programDir` when a file can be created in it, else `userDataDir`.
    static AppPaths resolve(const QString& programDir, const QString& userDataDir, const QString& workDir);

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
};
