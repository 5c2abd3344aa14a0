#include "shell/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

namespace {
const QCommandLineOption kHelp({QStringLiteral("h"), QStringLiteral("help")},
                               QStringLiteral("Shows this help and exits."));
const QCommandLineOption kVersion({QStringLiteral("v"), QStringLiteral("version")},
                                  QStringLiteral("Shows the version and exits."));
const QCommandLineOption kBoard(QStringLiteral("board"),
                                QStringLiteral("Keeps the board's files in <folder> (created when missing) instead of "
                                               "beside the program or in the per-user data folder."),
                                QStringLiteral("folder"));
const QCommandLineOption kNewNote(QStringLiteral("new-note"),
                                  QStringLiteral("Adds a note with <text> to the board; when the board is already "
                                                 "open, the running program adds it. May be given more than once."),
                                  QStringLiteral("text"));
const QCommandLineOption kRequestId(QStringLiteral("request-id"),
                                    QStringLiteral("Names this start's notes for the board already open: a later "
                                                   "start with the same <id> adds none of them again, so a script "
                                                   "may run again after a failure."),
                                    QStringLiteral("id"));

void declare(QCommandLineParser& parser)
{
    parser.setApplicationDescription(
        QStringLiteral("Velmora: sticky notes and small tools around a see-through work area."));
    parser.addOption(kHelp);
    parser.addOption(kVersion);
    parser.addOption(kBoard);
    parser.addOption(kNewNote);
    parser.addOption(kRequestId);
}

enum class Kind { NotOurs, Flag, ValueInline, ValueNext };

// Whether `argument` is one of the program's own options, and where its value is.
Kind kindOf(const QString& argument)
{
    for (const QCommandLineOption* option : {&kHelp, &kVersion, &kBoard, &kNewNote, &kRequestId}) {
        for (const QString& name : option->names()) {
            const QString dashed = (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
            if (argument == dashed)
                return option->valueName().isEmpty() ? Kind::Flag : Kind::ValueNext;
            if (!option->valueName().isEmpty() && argument.startsWith(dashed + QLatin1Char('=')))
                return Kind::ValueInline;
        }
    }
    return Kind::NotOurs;
}
} // namespace

QString CommandLine::programName()
{
    return QStringLiteral("velmora");
}

QString CommandLine::version()
{
    return QStringLiteral(VELMORA_VERSION);
}

QString CommandLine::versionText()
{
    return QStringLiteral("%1 %2\n").arg(programName(), version());
}

QString CommandLine::helpText()
{
    QCommandLineParser parser;
    declare(parser);
    return parser.helpText() +
           QStringLiteral("\nQt's own options (-platform, -style, -reverse, ...) are handed on to Qt.\n");
}

CommandLine CommandLine::parse(const QStringList& arguments)
{
    CommandLine result;
    const QString program = arguments.value(0, programName());
    result.qtArguments << program;
    QStringList own{program};
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        switch (kindOf(argument)) {
        case Kind::NotOurs:
            result.qtArguments << argument;
            break;
        case Kind::Flag:
        case Kind::ValueInline:
            own << argument;
            break;
        case Kind::ValueNext:
            // The next argument is the value whatever it looks like, so a note may begin with a dash.
            own << argument;
            if (i + 1 < arguments.size())
                own << arguments[++i];
            break;
        }
    }

    QCommandLineParser parser;
    declare(parser);
    if (!parser.parse(own)) {
        result.action = Action::Fail;
        result.error = parser.errorText();
        return result;
    }
    if (parser.isSet(kHelp)) {
        result.action = Action::ShowHelp;
        return result;
    }
    if (parser.isSet(kVersion)) {
        result.action = Action::ShowVersion;
        return result;
    }
    if (parser.isSet(kBoard)) {
        result.boardDir = parser.value(kBoard);
        if (result.boardDir.trimmed().isEmpty()) {
            result.action = Action::Fail;
            result.error = QStringLiteral("The board folder given with --board is empty.");
            return result;
        }
    }
    result.newNotes = parser.values(kNewNote);
    if (parser.isSet(kRequestId)) {
        result.requestId = parser.value(kRequestId).trimmed();
        if (result.requestId.isEmpty()) {
            result.action = Action::Fail;
            result.error = QStringLiteral("The id given with --request-id is empty.");
            return result;
        }
    }
    return result;
}
