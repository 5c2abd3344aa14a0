// The real program, started as a user or a script would start it, on the offscreen platform.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The tests look for this title, or compare the whole text byte for byte, to tell a board the user
// already had from the example notes of a new one. Changing the title means changing the searches
// for it as well.
const QByteArray kBoard = R"({"notas": [{"x": 20, "y": 20, "w": 220, "h": 180, "title": "Beside the program",
"content": "keep me", "color": 0}]})";

// A file that is missing or cannot be opened gives an empty array, the same as an empty file. That
// lets the QTRY_ checks poll for a board the program has yet to write.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes the parent folders first, because QFile does not create them. A failed QVERIFY marks the
// test as failed but returns only from this helper, so the caller goes on to its next line.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A home of its own for the program: data, configuration and runtime folders in a temporary folder.
struct Home {
    // Deleted with its contents when the Home goes. Declare a Home before the Run that uses it:
    // locals are destroyed in reverse order, so the program is stopped before its folders
    // disappear.
    QTemporaryDir dir;
    Home() { QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); }
    QString path(const QString& name) const { return dir.filePath(name); }
    QString runtime() const { return path(QStringLiteral("run")); }
    QString dataHome() const { return path(QStringLiteral("home/.local/share")); }
    // Makes the runtime folder on disk although it is const. The home, data and configuration
    // folders are only named, which is why helpVersionAndMistakes() can take a missing dataHome()
    // as a sign that nothing was written. Other variables come from the test's own environment.
    QProcessEnvironment environment() const
    {
        QDir().mkpath(runtime());
        // The XDG rules want a runtime folder that only its owner can enter; mkpath() alone would
        // leave the mode to the umask.
        QFile::setPermissions(runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("home/.config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime());
        return env;
    }
};

// Copies a file that an environment variable names after "key=" (a sanitizer's suppressions, the offscreen
// platform's screen) into the folder, and points the variable at the copy: another user may not be able to read
// the build tree's copy. The value may be quoted, as the sanitizers read it; the copy is quoted the same way.
void copyNamedFile(QProcessEnvironment& env, const QString& variable, const QString& key, const QString& folder)
{
    QString value = env.value(variable);
    const qsizetype at = value.indexOf(key);
    if (at < 0)
        return;
    const qsizetype start = at + key.size();
    const bool quoted = start < value.size() && (value[start] == u'\'' || value[start] == u'"');
    qsizetype end = quoted ? value.indexOf(value[start], start + 1) + 1 : value.indexOf(u':', start);
    if (end <= 0)
        end = value.size();
    const QString named = value.mid(start, end - start);
    const QString path = quoted ? named.mid(1, named.size() - 2) : named;
    const QString copy = folder + u'/' + QFileInfo(path).fileName();
    // A second run in the same folder uses the copy the first one made.
    if (!QFileInfo::exists(copy) && !QFile::copy(path, copy))
        return;
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    value.replace(start, end - start, quoted ? u'\'' + copy + u'\'' : copy);
    env.insert(variable, value);
}

// One run of the program, its output collected as it comes.
class Run {
public:
    // Prepares the process without starting it, so a test can still replace the environment, the
    // working folder or the child modifier through process() before it calls start().
    Run(const Home& home, const QStringList& arguments, const QString& program = QStringLiteral(VELMORA_BINARY))
    {
        process_.setProcessEnvironment(home.environment());
        process_.setWorkingDirectory(home.dir.path());
        process_.setProgram(program);
        process_.setArguments(arguments);
    }
    // A failing check returns early from a test and may leave the program running. Killing it
    // here, and waiting for it, keeps it from outliving its folders.
    ~Run()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(10000);
        }
    }
    QProcess& process() { return process_; }
    void start()
    {
        process_.start();
        QVERIFY2(process_.waitForStarted(20000), qPrintable(process_.errorString()));
    }
    // Reading empties the process's buffer, so the text is added up and said() still finds a
    // message that an earlier call has already read. Standard error is not collected; tests read
    // it from process().
    QByteArray output()
    {
        output_ += process_.readAllStandardOutput();
        return output_;
    }
    bool said(const QByteArray& text) { return output().contains(text); }
    // The state is checked first because waitForFinished() also returns false for a process that
    // is no longer running. The wait of 50 ms keeps this short enough to be polled.
    bool ended() { return process_.state() == QProcess::NotRunning || process_.waitForFinished(50); }
    // Runs to its end (a start that hands its request over, --help, ...).
    int finish()
    {
        start();
        // A timeout, a crash and a failed start all give -1, which cannot be mistaken for an exit
        // code, as those run from 0 to 255.
        if (!process_.waitForFinished(120000))
            return -1;
        output();
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }
    // Asks the program to end as logging out would, and waits for it.
    void terminate()
    {
        ::kill(static_cast<pid_t>(process_.processId()), SIGTERM);
        // SIGTERM is only a request, so the program gets up to a minute to save and close. How it
        // ended is not judged here; tests that care check exitStatus() or exitCode() afterwards.
        QTRY_VERIFY_WITH_TIMEOUT(ended(), 60000);
        output();
    }

private:
    QProcess process_;
    QByteArray output_;
};

// The program in a folder of its own (an unpacked build, say), with per-user folders of its own. Made under the
// system's temporary folder, which every user can enter: the build tree may sit where the user the program runs as
// cannot (a clone in /root). Root writes everywhere: there the program runs as the unprivileged user "nobody", who
// owns the program's folder and may write only where these folders let it.
struct ProgramFolder {
    QTemporaryDir sandbox{QDir::tempPath() + QStringLiteral("/tst_program-XXXXXX")};
    QString program;
    QString binary;
    QString data;
    QString runtime;
    uid_t uid = ::geteuid();
    gid_t gid = ::getegid();

    static constexpr QFile::Permissions kOpen = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;

    // False, with the reason, when the program cannot be run as such a user here.
    bool make(QString* whyNot)
    {
        program = sandbox.filePath(QStringLiteral("program"));
        data = sandbox.filePath(QStringLiteral("data"));
        runtime = sandbox.filePath(QStringLiteral("run"));
        binary = program + QStringLiteral("/velmora");
        QDir().mkpath(program);
        QDir().mkpath(data);
        QDir().mkpath(runtime);
        if (::link(VELMORA_BINARY, QFile::encodeName(binary).constData()) != 0 &&
            !QFile::copy(QStringLiteral(VELMORA_BINARY), binary)) {
            *whyNot = QStringLiteral("The program cannot be put in a folder of its own");
            return false;
        }
        QFile::setPermissions(sandbox.path(), kOpen);
        QFile::setPermissions(program, kOpen);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (uid == 0) {
            const passwd* nobody = ::getpwnam("nobody");
            if (!nobody) {
                *whyNot = QStringLiteral("Running as root, and there is no user nobody to run the program as");
                return false;
            }
            uid = nobody->pw_uid;
            gid = nobody->pw_gid;
            for (const QString& folder : {program, data, runtime}) {
                if (::chown(QFile::encodeName(folder).constData(), uid, gid) != 0) {
                    *whyNot = QStringLiteral("%1 cannot be given to the user nobody").arg(folder);
                    return false;
                }
            }
        }
        return true;
    }
    void setProgramWritable(bool writable) const
    {
        QFile::setPermissions(program, writable ? kOpen : kOpen & ~QFile::WriteOwner);
    }
    // The board the program keeps in its per-user data folder when its own folder cannot be written.
    QString userBoard() const { return data + QStringLiteral("/Velmora/Velmora/notas.json"); }
    // `run` runs as that user, with these per-user folders, in the data folder.
    void configure(Run& run, const Home& home) const
    {
        QProcessEnvironment env = home.environment();
        env.insert(QStringLiteral("HOME"), data);
        env.insert(QStringLiteral("XDG_DATA_HOME"), data);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), data + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        run.process().setWorkingDirectory(data);
        if (uid != ::geteuid()) {
            copyNamedFile(env, QStringLiteral("LSAN_OPTIONS"), QStringLiteral("suppressions="), sandbox.path());
            copyNamedFile(env, QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("configfile="), sandbox.path());
            run.process().setChildProcessModifier([uid = uid, gid = gid] {
                if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
                    ::_exit(126);
            });
        }
        run.process().setProcessEnvironment(env);
    }
};
} // namespace

class TestProgram : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void helpVersionAndMistakes_data();
    void helpVersionAndMistakes();
    void boardOptionKeepsTheBoardInItsFolder();
    void newNoteGoesToTheRunningBoard();
    void newNoteWithoutARunningBoardOpensIt();
    void severalBoardsRunSideBySide();
    void qtOptionsReachQt();
    void fileSizeLimitFailsTheSaveNotTheProgram();
    void boardFileThatIsNoFileLosesNothing_data();
    void boardFileThatIsNoFileLosesNothing();
    void lockThatCannotBeCreatedOpensTheBoardWithoutSaving();
    void unchangedBoardIsLeftAlone();
    void lockFromAnotherComputerBlocksNothing_data();
    void lockFromAnotherComputerBlocksNothing();
    void unwritableProgramFolderStartsFromTheBoardBesideIt();
    void programFolderMadeReadOnlyWhileOpenKeepsOneBoard();
    void startRunAgainWithItsRequestIdAddsNothingTwice();
};

// An empty "out" or "err" means that the stream is not checked, not that it has to be empty.
void TestProgram::helpVersionAndMistakes_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");
    QTest::newRow("help") << QStringList{"--help"} << 0 << QByteArray("--new-note <text>") << QByteArray();
    // The line break belongs to the expected text: if the version were 1.2, an output of "velmora
    // 1.2.1" would not match.
    QTest::newRow("version") << QStringList{"--version"} << 0 << QByteArray("velmora " VELMORA_VERSION "\n")
                             << QByteArray();
    QTest::newRow("board without a folder")
        << QStringList{"--board"} << 2 << QByteArray() << QByteArray("Missing value after '--board'.");
}

void TestProgram::helpVersionAndMistakes()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    Home home;
    Run run(home, arguments);
    QCOMPARE(run.finish(), status);
    if (!out.isEmpty())
        QVERIFY2(run.output().contains(out), run.output().constData());
    // finish() collects standard output only, so the error text is still waiting in the process.
    const QByteArray errors = run.process().readAllStandardError();
    if (!err.isEmpty())
        QVERIFY2(errors.contains(err), errors.constData());
    // Nothing was opened or written.
    QVERIFY(!QFileInfo::exists(home.dataHome()));
}

void TestProgram::boardOptionKeepsTheBoardInItsFolder()
{
    Home home;
    const QString board = home.path(QStringLiteral("synced/board one"));
    Run run(home, {QStringLiteral("--board"), board});
    run.start();
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(board + QStringLiteral("/notas.json")), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(run.said("Menus ready"), 60000);
    run.terminate();
    QCOMPARE(run.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process().exitCode(), 0);
    // The example notes of a new board, in the folder given and nowhere else; only what is this computer's own
    // (the window state, the templates) in its per-user folder.
    QVERIFY(readAll(board + QStringLiteral("/notas.json")).contains("Note Example 1"));
    QVERIFY(!QFileInfo::exists(home.dataHome() + QStringLiteral("/Velmora/Velmora/notas.json")));
    QVERIFY(!QFileInfo::exists(board + QStringLiteral("/templates.json")));
    QVERIFY(!QFileInfo::exists(board + QStringLiteral("/notas.json.lock")));
}

void TestProgram::newNoteGoesToTheRunningBoard()
{
    Home home;
    const QString board = home.path(QStringLiteral("board"));
    Run first(home, {QStringLiteral("--board"), board});
    first.start();
    QTRY_VERIFY_WITH_TIMEOUT(first.said("Menus ready"), 60000);

    Run note(home, {QStringLiteral("--board"), board, QStringLiteral("--new-note"), QStringLiteral("Buy milk 🥛")});
    // Status 0 comes from the second process, which ends after handing the note over. The first
    // one writes the board in its own time, so the file is polled below.
    QCOMPARE(note.finish(), 0);
    QVERIFY2(note.said("Handed 1 note(s)"), note.output().constData());
    QTRY_VERIFY_WITH_TIMEOUT(readAll(board + QStringLiteral("/notas.json")).contains("Buy milk 🥛"), 60000);

    // A start without a note brings the running board to the front instead of refusing.
    Run again(home, {QStringLiteral("--board"), board});
    QCOMPARE(again.finish(), 0);
    QVERIFY2(again.said("brought it to the front"), again.output().constData());
    QTRY_VERIFY_WITH_TIMEOUT(first.said("A second start on this board"), 30000);

    first.terminate();
    QCOMPARE(first.process().exitCode(), 0);
    // Checked again after the end, so that a save on closing cannot have dropped the note.
    QVERIFY(readAll(board + QStringLiteral("/notas.json")).contains("Buy milk 🥛"));
}

void TestProgram::newNoteWithoutARunningBoardOpensIt()
{
    Home home;
    const QString board = home.path(QStringLiteral("board"));
    writeFile(board + QStringLiteral("/notas.json"), kBoard);
    Run run(home, {QStringLiteral("--board"), board, QStringLiteral("--new-note"), QStringLiteral("First thing")});
    run.start();
    // The note has to reach the file while the program is still running, before terminate() could
    // cause a save.
    QTRY_VERIFY_WITH_TIMEOUT(readAll(board + QStringLiteral("/notas.json")).contains("First thing"), 60000);
    run.terminate();
    const QByteArray saved = readAll(board + QStringLiteral("/notas.json"));
    QVERIFY(saved.contains("Beside the program"));
    QVERIFY(saved.contains("First thing"));
}

void TestProgram::severalBoardsRunSideBySide()
{
    Home home;
    Run one(home, {QStringLiteral("--board"), home.path(QStringLiteral("one"))});
    Run two(home, {QStringLiteral("--board"), home.path(QStringLiteral("two"))});
    one.start();
    // Both are started before either is waited for, so that their start-ups overlap.
    two.start();
    QTRY_VERIFY_WITH_TIMEOUT(one.said("Menus ready"), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(two.said("Menus ready"), 60000);
    // QDir lists sockets only when QDir::System is given. Two boards in one runtime folder make
    // two sockets, so their names have to differ by board.
    QCOMPARE(QDir(home.runtime()).entryList({QStringLiteral("velmora-*.socket")}, QDir::System).size(), 2);

    Run note(home, {QStringLiteral("--board"), home.path(QStringLiteral("two")), QStringLiteral("--new-note"),
                    QStringLiteral("for two")});
    QCOMPARE(note.finish(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(readAll(home.path(QStringLiteral("two/notas.json"))).contains("for two"), 60000);
    one.terminate();
    two.terminate();
    // Read after both programs have ended, when no late save can change the result.
    QVERIFY(!readAll(home.path(QStringLiteral("one/notas.json"))).contains("for two"));
    // Each board removed its socket when it closed.
    QCOMPARE(QDir(home.runtime()).entryList({QStringLiteral("velmora-*.socket")}, QDir::System).size(), 0);
}

void TestProgram::qtOptionsReachQt()
{
    Home home;
    // Without a display the X11 platform cannot start: only the -platform option handed to Qt lets it run.
    Run run(home, {QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--board"),
                   home.path(QStringLiteral("board"))});
    // setProcessEnvironment() replaces the whole set, so this starts from the Home's variables to
    // keep the private folders.
    QProcessEnvironment env = home.environment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    run.process().setProcessEnvironment(env);
    run.start();
    // Stops waiting as soon as the program ends, so a platform that fails to load shows up at
    // once, with Qt's own message in the next check.
    QTRY_VERIFY_WITH_TIMEOUT(run.said("Menus ready") || run.ended(), 60000);
    QVERIFY2(!run.ended(), run.process().readAllStandardError().constData());
    run.terminate();
    QCOMPARE(run.process().exitCode(), 0);
}

void TestProgram::fileSizeLimitFailsTheSaveNotTheProgram()
{
    Home home;
    const QString board = home.path(QStringLiteral("board"));
    writeFile(board + QStringLiteral("/notas.json"), kBoard);
    const QString text = QStringLiteral("A long note ") + QString(2000, QLatin1Char('x'));
    Run run(home, {QStringLiteral("--board"), board, QStringLiteral("--new-note"), text});
    // A file-size limit (a quota, ulimit -f) that the board with its new note does not fit, and the signal it
    // raises left as it comes, which ends a process that does not ignore it.
    run.process().setChildProcessModifier([] {
        ::signal(SIGXFSZ, SIG_DFL);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 1024;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    run.start();
    QTRY_VERIFY_WITH_TIMEOUT(run.said("❌ Error saving notes: File too large") || run.ended(), 60000);
    QVERIFY2(!run.ended(), run.output().constData());
    const QByteArray before = readAll(board + QStringLiteral("/notas.json"));
    QVERIFY(before.contains("Beside the program") && !before.contains("A long note"));

    // The limit lifted, the note reaches the file without the user doing anything (at the latest by the board's
    // own retry).
    rlimit lifted{};
    QCOMPARE(::prlimit(static_cast<pid_t>(run.process().processId()), RLIMIT_FSIZE, nullptr, &lifted), 0);
    lifted.rlim_cur = lifted.rlim_max;
    QCOMPARE(::prlimit(static_cast<pid_t>(run.process().processId()), RLIMIT_FSIZE, &lifted, nullptr), 0);
    QTRY_VERIFY_WITH_TIMEOUT(readAll(board + QStringLiteral("/notas.json")).contains("A long note"), 60000);
    run.terminate();
    QCOMPARE(run.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process().exitCode(), 0);
}

void TestProgram::boardFileThatIsNoFileLosesNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("said");
    QTest::newRow("a named pipe") << "fifo" << QByteArray("not a regular file but a named pipe (FIFO)");
    QTest::newRow("a folder") << "folder" << QByteArray("not a file but a folder");
}

void TestProgram::boardFileThatIsNoFileLosesNothing()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, said);
    Home home;
    const QString board = home.path(QStringLiteral("board"));
    QVERIFY(QDir().mkpath(board));
    const QString file = board + QStringLiteral("/notas.json");
    if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    else
        QVERIFY(QDir().mkpath(file));
    Run run(home, {QStringLiteral("--board"), board});
    run.start();
    // It opens at once, and says why the board file was not read.
    QTRY_VERIFY_WITH_TIMEOUT(run.said("Menus ready") || run.ended(), 20000);
    QVERIFY2(!run.ended(), run.output().constData());
    QVERIFY2(run.said(said), run.output().constData());

    Run note(home, {QStringLiteral("--board"), board, QStringLiteral("--new-note"), QStringLiteral("Last words")});
    QCOMPARE(note.finish(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(run.said("Note added from the command line"), 30000);
    // Ended by the session at once: the last change is on the disk all the same, in a copy beside the board file,
    // which is left as it was.
    run.terminate();
    QCOMPARE(run.process().exitCode(), 0);
    const QStringList saved = QDir(board).entryList({QStringLiteral("notas.json.unsaved-*")}, QDir::Files);
    QCOMPARE(saved.size(), 1);
    const QString copy = board + QLatin1Char('/') + saved.first();
    QVERIFY(readAll(copy).contains("Last words"));
    QVERIFY2(run.said("the board was saved to " + QFile::encodeName(copy)), run.output().constData());
    QVERIFY(!QFileInfo(file).isFile());

    // The next start takes the board from that copy.
    Run again(home, {QStringLiteral("--board"), board});
    again.start();
    QTRY_VERIFY_WITH_TIMEOUT(again.said("Menus ready") || again.ended(), 20000);
    QVERIFY2(again.said("Your board was brought back from " + QFile::encodeName(copy)), again.output().constData());
    again.terminate();
    QVERIFY(readAll(copy).contains("Last words"));
}

void TestProgram::lockThatCannotBeCreatedOpensTheBoardWithoutSaving()
{
    Home home;
    const QString board = home.path(QStringLiteral("board"));
    writeFile(board + QStringLiteral("/notas.json"), kBoard);
    Run run(home, {QStringLiteral("--board"), board});
    // Not one byte can be written, as on a full disk.
    run.process().setChildProcessModifier([] {
        ::signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limit are both 0 bytes. With SIGXFSZ ignored, a write to a file fails with
        // an error instead of killing the process, and both settings survive the exec. Pipes are
        // not limited, so the program's messages still arrive. The test's own process keeps its
        // limits.
        rlimit limit{0, 0};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    run.start();
    QTRY_VERIFY_WITH_TIMEOUT(run.said("saving is not possible"), 60000);
    // The board opens all the same (its menus are built once it has been painted).
    QTRY_VERIFY_WITH_TIMEOUT(run.said("Menus ready"), 60000);
    run.terminate();
    // Byte for byte the same, so closing did not rewrite or empty the board either.
    QCOMPARE(readAll(board + QStringLiteral("/notas.json")), kBoard);
}

void TestProgram::unchangedBoardIsLeftAlone()
{
    // A board in a shared folder: opening and closing it without a change must not touch its file, or every start
    // would be a change for the sync engine to carry (and a conflict when the other computer has it open).
    Home home;
    const QString board = home.path(QStringLiteral("synced"));
    writeFile(board + QStringLiteral("/notas.json"), kBoard);
    const auto openAndClose = [&] {
        Run run(home, {QStringLiteral("--board"), board});
        run.start();
        QTRY_VERIFY_WITH_TIMEOUT(run.said("Menus ready") || run.ended(), 60000);
        QVERIFY2(!run.ended(), run.output().constData());
        run.terminate();
        QCOMPARE(run.process().exitCode(), 0);
    };
    // The first start gives the records their ids; from then on the board is as it was.
    openAndClose();
    const QFileInfo first(board + QStringLiteral("/notas.json"));
    const QDateTime modified = first.lastModified();
    const QDateTime changed = first.fileTime(QFileDevice::FileMetadataChangeTime);
    const QByteArray bytes = readAll(board + QStringLiteral("/notas.json"));
    QVERIFY(bytes.contains("\"id\""));
    openAndClose();
    openAndClose();
    const QFileInfo after(board + QStringLiteral("/notas.json"));
    QCOMPARE(after.lastModified(), modified);
    QCOMPARE(after.fileTime(QFileDevice::FileMetadataChangeTime), changed);
    QCOMPARE(readAll(board + QStringLiteral("/notas.json")), bytes);
}

void TestProgram::lockFromAnotherComputerBlocksNothing_data()
{
    QTest::addColumn<QStringList>("notes");
    QTest::newRow("plain start") << QStringList();
    QTest::newRow("start with a note") << QStringList{QStringLiteral("From the laptop")};
}

void TestProgram::lockFromAnotherComputerBlocksNothing()
{
    QFETCH(QStringList, notes);
    // A board folder shared by a sync engine, with the lock an older version kept beside the board on another
    // computer (a live process there, which this computer cannot check).
    Home home;
    const QString board = home.path(QStringLiteral("synced"));
    writeFile(board + QStringLiteral("/notas.json"), kBoard);
    const QByteArray foreignLock = "4242\nvelmora\nthe-other-computer\n";
    writeFile(board + QStringLiteral("/notas.json.lock"), foreignLock);
    QStringList arguments{QStringLiteral("--board"), board};
    for (const QString& note : notes)
        arguments << QStringLiteral("--new-note") << note;
    Run run(home, arguments);
    run.start();
    QTRY_VERIFY_WITH_TIMEOUT(run.said("Menus ready") || run.ended(), 60000);
    QVERIFY2(!run.ended(), run.output().constData());
    for (const QString& note : notes)
        QTRY_VERIFY_WITH_TIMEOUT(readAll(board + QStringLiteral("/notas.json")).contains(note.toUtf8()), 60000);
    run.terminate();
    QCOMPARE(run.process().exitCode(), 0);
    QVERIFY(readAll(board + QStringLiteral("/notas.json")).contains("Beside the program"));
    // This computer's lock lives in its own runtime folder; the other one's is not touched.
    QCOMPARE(readAll(board + QStringLiteral("/notas.json.lock")), foreignLock);
}

void TestProgram::unwritableProgramFolderStartsFromTheBoardBesideIt()
{
    // The program in a folder of its own that cannot be written, beside the board the user had there.
    ProgramFolder folder;
    QString whyNot;
    if (!folder.make(&whyNot))
        QSKIP(qPrintable(whyNot));
    writeFile(folder.program + QStringLiteral("/notas.json"), kBoard);
    writeFile(folder.program + QStringLiteral("/window_config.json"), R"({"transparent_mode": false})");
    folder.setProgramWritable(false);

    Home home;
    Run run(home, {}, folder.binary);
    folder.configure(run, home);
    run.start();
    QTRY_VERIFY_WITH_TIMEOUT(run.said("Menus ready") || run.ended(), 60000);
    QVERIFY2(!run.ended(), run.output().constData());
    QVERIFY2(run.said("Copied the board beside the program"), run.output().constData());
    run.terminate();
    folder.setProgramWritable(true);

    // The user's notes, not the example notes, in the per-user folder; the program's folder as it was.
    const QByteArray moved = readAll(folder.userBoard());
    QVERIFY2(moved.contains("Beside the program"), moved.constData());
    QVERIFY(!moved.contains("Note Example"));
    QVERIFY(QFileInfo::exists(folder.data + QStringLiteral("/Velmora/Velmora/window_config.json")));
    QCOMPARE(readAll(folder.program + QStringLiteral("/notas.json")), kBoard);
}

void TestProgram::programFolderMadeReadOnlyWhileOpenKeepsOneBoard()
{
    ProgramFolder folder;
    QString whyNot;
    if (!folder.make(&whyNot))
        QSKIP(qPrintable(whyNot));
    writeFile(folder.program + QStringLiteral("/notas.json"), kBoard);
    Home home;
    Run board(home, {}, folder.binary);
    folder.configure(board, home);
    board.start();
    QTRY_VERIFY_WITH_TIMEOUT(board.said("Menus ready") || board.ended(), 60000);
    QVERIFY2(!board.ended(), board.output().constData());
    QVERIFY2(!board.said("cannot be written"), board.output().constData());

    // The folder turns read-only under the open board (its permissions changed, a remount): a later start hands
    // its note to that board rather than opening another one in the per-user folder.
    folder.setProgramWritable(false);
    Run note(home, {QStringLiteral("--new-note"), QStringLiteral("After the change")}, folder.binary);
    folder.configure(note, home);
    QCOMPARE(note.finish(), 0);
    QVERIFY2(note.said("Handed 1 note(s)"), note.output().constData());
    QTRY_VERIFY_WITH_TIMEOUT(board.said("Note added from the command line"), 30000);
    QVERIFY(!QFileInfo::exists(folder.userBoard()));

    // Writable again, the open board saves it in its own file by itself (its save is retried).
    folder.setProgramWritable(true);
    QTRY_VERIFY_WITH_TIMEOUT(readAll(folder.program + QStringLiteral("/notas.json")).contains("After the change"),
                             60000);
    board.terminate();
    QCOMPARE(board.process().exitCode(), 0);
    QVERIFY(readAll(folder.program + QStringLiteral("/notas.json")).contains("Beside the program"));
    QVERIFY(!QFileInfo::exists(folder.userBoard()));
}

void TestProgram::startRunAgainWithItsRequestIdAddsNothingTwice()
{
    Home home;
    const QString board = home.path(QStringLiteral("board"));
    Run first(home, {QStringLiteral("--board"), board});
    first.start();
    QTRY_VERIFY_WITH_TIMEOUT(first.said("Menus ready"), 60000);

    // A script runs its command again, as after a failure it could not tell from a success.
    const QStringList arguments{QStringLiteral("--board"),      board,
                                QStringLiteral("--new-note"),   QStringLiteral("Pay the rent"),
                                QStringLiteral("--new-note"),   QStringLiteral("Call Ana"),
                                QStringLiteral("--request-id"), QStringLiteral("script-42")};
    Run once(home, arguments);
    QCOMPARE(once.finish(), 0);
    Run again(home, arguments);
    QCOMPARE(again.finish(), 0);
    QVERIFY2(again.said("Handed 2 note(s)"), again.output().constData());
    QTRY_VERIFY_WITH_TIMEOUT(first.said("A request already taken came again"), 30000);
    // Another id is another request.
    Run other(home, {QStringLiteral("--board"), board, QStringLiteral("--new-note"), QStringLiteral("Call Ana"),
                     QStringLiteral("--request-id"), QStringLiteral("script-43")});
    QCOMPARE(other.finish(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(first.output().count("Note added from the command line") == 3, 30000);

    first.terminate();
    const QByteArray saved = readAll(board + QStringLiteral("/notas.json"));
    QCOMPARE(saved.count("Pay the rent"), 1);
    QCOMPARE(saved.count("Call Ana"), 2);
}

// The test process needs no display of its own; only the program it starts does.
QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
