#pragma once

#include <QString>

#include <functional>

// Where the program's files live. Everything the user makes sits in the data folder (the program's own folder
// unless it cannot be written or the program is installed, or the folder given with --board): the board file,
// window state, templates, contacts file and decks. The data folder may be shared between computers by a
// file-sync engine; what belongs to this computer alone (its id, the last version of the board it wrote) sits in
// the machine folder, outside it. The icon is relative to the working folder, falling back to the one installed
// with the program. Tests point all of them at a temporary folder.
class AppPaths {
public:
    // Without `machineDir`, this computer's own files for the board go to a hidden folder inside the data folder
    // (tests); the program's own factories below give the per-user one.
    AppPaths(QString dataDir, QString workDir, QString installedIcon = QString(), QString machineDir = QString());

    // Whether a program on this computer has the board kept in `dataDir` open now.
    using OpenBoardCheck = std::function<bool(const QString& dataDir)>;

    // The program's folder when writable, else the per-user data folder (said once on standard output); the
    // per-user data folder at once for an installed program. The current working folder for the rest.
    static AppPaths forProgram(const OpenBoardCheck& isOpen = {});
    // The board kept in `boardDir` (chosen by the user), created when missing.
    static AppPaths forBoard(const QString& boardDir);
    // The rule behind forProgram(): `programDir` when a file can be created in it or its board is open (`isOpen`:
    // the folder may have been made read-only since, and a later start must reach that board, not open another),
    // else `userDataDir`, where the board of `programDir` is copied when `userDataDir` has none yet.
    static AppPaths resolve(const QString& programDir, const QString& userDataDir, const QString& workDir,
                            const OpenBoardCheck& isOpen = {});

    // Whether the program in `programDir` was installed: its desktop entry lies in ../share/applications.
    static bool isInstalled(const QString& programDir);
    // The application icon installed with (or rendered beside) the program in `programDir`; empty when none.
    static QString installedIconFor(const QString& programDir);

    const QString& dataDir() const { return dataDir_; }
    const QString& workDir() const { return workDir_; }
    // This computer's own folder for the board in `dataDir`, never shared with other computers.
    const QString& machineDir() const { return machineDir_; }
    // The per-user folder where this computer keeps what it knows of the board in `dataDir` (keyed by its path).
    static QString machineDirFor(const QString& dataDir);

    QString boardFile() const;
    QString boardBackupFile() const;
    // The window state and the templates are built for this computer's screen: each computer keeps its own.
    QString windowStateFile() const;
    QString templatesFile() const;
    QString iconFile() const;
    QString contactsFile() const;
    QString decksDir() const;

private:
    QString dataDir_;
    QString workDir_;
    QString installedIcon_;
    QString machineDir_;
};
