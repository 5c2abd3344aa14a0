#include "shell/command_line.h"

#include <QTest>

Q_DECLARE_METATYPE(CommandLine::Action)

class TestCommandLine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parses_data();
    void parses();
    void refuses_data();
    void refuses();
    void helpNamesTheOptions();
};

void TestCommandLine::parses_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<CommandLine::Action>("action");
    QTest::addColumn<QString>("board");
    QTest::addColumn<QStringList>("notes");
    QTest::addColumn<QStringList>("qt");
    QTest::addColumn<QString>("id");

    using A = CommandLine::Action;
    const QString v = QStringLiteral("velmora");
    QTest::newRow("nothing") << QStringList{v} << A::Run << "" << QStringList{} << QStringList{v} << QString();
    QTest::newRow("help, long") << QStringList{v, "--help"} << A::ShowHelp << "" << QStringList{} << QStringList{v}
                                << QString();
    QTest::newRow("help, short") << QStringList{v, "-h"} << A::ShowHelp << "" << QStringList{} << QStringList{v}
                                 << QString();
    QTest::newRow("version, long") << QStringList{v, "--version"} << A::ShowVersion << "" << QStringList{}
                                   << QStringList{v} << QString();
    QTest::newRow("version, short") << QStringList{v, "-v"} << A::ShowVersion << "" << QStringList{} << QStringList{v}
                                    << QString();
    QTest::newRow("help wins over the rest") << QStringList{v, "--board", "/b", "--help"} << A::ShowHelp << "/b"
                                             << QStringList{} << QStringList{v} << QString();
    QTest::newRow("board, separate value")
        << QStringList{v, "--board", "/tmp/b"} << A::Run << "/tmp/b" << QStringList{} << QStringList{v} << QString();
    QTest::newRow("board, inline value") << QStringList{v, "--board=/tmp/with space"} << A::Run << "/tmp/with space"
                                         << QStringList{} << QStringList{v} << QString();
    QTest::newRow("board given twice: the last one") << QStringList{v, "--board", "/a", "--board", "/b"} << A::Run
                                                     << "/b" << QStringList{} << QStringList{v} << QString();
    QTest::newRow("notes in order") << QStringList{v, "--new-note", "first", "--new-note=second"} << A::Run << ""
                                    << QStringList{"first", "second"} << QStringList{v} << QString();
    QTest::newRow("a note may begin with a dash")
        << QStringList{v, "--new-note", "-platform", "--new-note", "--help"} << A::Run << ""
        << QStringList{"-platform", "--help"} << QStringList{v} << QString();
    QTest::newRow("a note may be empty") << QStringList{v, "--new-note", ""} << A::Run << "" << QStringList{""}
                                         << QStringList{v} << QString();
    QTest::newRow("a note keeps its lines and emoji")
        << QStringList{v, "--new-note", "🛒 milk\nbread"} << A::Run << "" << QStringList{"🛒 milk\nbread"}
        << QStringList{v} << QString();
    QTest::newRow("Qt's options go on to Qt, in order, with their values")
        << QStringList{v, "-platform", "offscreen", "--board", "/b", "-style", "fusion", "-reverse"} << A::Run << "/b"
        << QStringList{} << QStringList{v, "-platform", "offscreen", "-style", "fusion", "-reverse"} << QString();
    QTest::newRow("unknown options and words go on to Qt")
        << QStringList{v, "--frobnicate", "word", "-x", "--new-note", "n"} << A::Run << "" << QStringList{"n"}
        << QStringList{v, "--frobnicate", "word", "-x"} << QString();
    QTest::newRow("a request id, as a separate value") << QStringList{v, "--new-note", "n", "--request-id", "job 7"}
                                                       << A::Run << "" << QStringList{"n"} << QStringList{v} << "job 7";
    QTest::newRow("a request id, inline, trimmed")
        << QStringList{v, "--request-id= j-1 "} << A::Run << "" << QStringList{} << QStringList{v} << "j-1";
    QTest::newRow("a lookalike option is not ours")
        << QStringList{v, "--boards", "/b", "--new-notes=x"} << A::Run << "" << QStringList{}
        << QStringList{v, "--boards", "/b", "--new-notes=x"} << QString();
}

void TestCommandLine::parses()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Action, action);
    QFETCH(QString, board);
    QFETCH(QStringList, notes);
    QFETCH(QStringList, qt);
    QFETCH(QString, id);
    const CommandLine line = CommandLine::parse(arguments);
    QCOMPARE(line.action, action);
    QCOMPARE(line.error, QString());
    if (action == CommandLine::Action::Run) {
        QCOMPARE(line.boardDir, board);
        QCOMPARE(line.newNotes, notes);
        QCOMPARE(line.requestId, id);
    }
    QCOMPARE(line.qtArguments, qt);
}

void TestCommandLine::refuses_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");
    const QString v = QStringLiteral("velmora");
    QTest::newRow("board without a folder") << QStringList{v, "--board"} << "Missing value after '--board'.";
    QTest::newRow("note without a text") << QStringList{v, "--board", "/b", "--new-note"}
                                         << "Missing value after '--new-note'.";
    QTest::newRow("empty board folder") << QStringList{v, "--board="}
                                        << "The board folder given with --board is empty.";
    QTest::newRow("blank board folder") << QStringList{v, "--board", "  "}
                                        << "The board folder given with --board is empty.";
    QTest::newRow("request id without a value")
        << QStringList{v, "--new-note", "n", "--request-id"} << "Missing value after '--request-id'.";
    QTest::newRow("blank request id") << QStringList{v, "--request-id", " "}
                                      << "The id given with --request-id is empty.";
}

void TestCommandLine::refuses()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    const CommandLine line = CommandLine::parse(arguments);
    QCOMPARE(line.action, CommandLine::Action::Fail);
    QCOMPARE(line.error, error);
}

void TestCommandLine::helpNamesTheOptions()
{
    const QString help = CommandLine::helpText();
    for (const char* option :
         {"--help", "--version", "--board <folder>", "--new-note <text>", "--request-id <id>", "-platform"})
        QVERIFY2(help.contains(QLatin1String(option)), option);
    QCOMPARE(CommandLine::versionText(), QStringLiteral("velmora %1\n").arg(QStringLiteral(VELMORA_VERSION)));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"
