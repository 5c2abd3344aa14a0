#pragma once

#include <QString>
#include <QStringList>

// The program's command line: its own options are taken out and parsed; everything else (Qt's own options such
// as -platform or -style, and anything unknown) is handed on to the Qt application unchanged and in order.
class CommandLine {
public:
    enum class Action { Run, ShowHelp, ShowVersion, Fail };

    // `arguments` starts with the program's name, as argv does.
    static CommandLine parse(const QStringList& arguments);

    Action action = Action::Run;
    // The folder that holds the board's files; empty for the default place.
    QString boardDir;
    // Texts of the notes to add to the board, in the order given.
    QStringList newNotes;
    // Names this start's notes for the board already open: a later start with the same id adds none of them again
    // (a script may run again after a failure). Empty when not given.
    QString requestId;
    // The program's name followed by every argument that is not the program's own.
    QStringList qtArguments;
    // Why the command line cannot be used (Action::Fail).
    QString error;

    // What --help prints. Needs the application object (for the program's name in the usage line).
    static QString helpText();
    // What --version prints: "velmora 1.0.0".
    static QString versionText();
    // The program's name and version, as the command line and the package know them.
    static QString programName();
    static QString version();
};
