#include "shell/autostart.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestAutostart : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void execArguments_data();
    void execArguments();
    void entryRunsTheCommand();
    void enableThenDisable();
    void anEntryTurnedOffByTheDesktopIsNotEnabled_data();
    void anEntryTurnedOffByTheDesktopIsNotEnabled();
    void aFolderThatCannotBeWrittenSaysWhy();
    void configHomeFollowsTheEnvironment();
};

void TestAutostart::execArguments_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain path") << "/usr/bin/velmora"
                                << "/usr/bin/velmora";
    QTest::newRow("option") << "--board"
                            << "--board";
    QTest::newRow("space is quoted") << "/home/u/My Boards"
                                     << "\"/home/u/My Boards\"";
    QTest::newRow("empty is quoted") << ""
                                     << "\"\"";
    // Inside quotes a dollar, backquote, quote and backslash take a backslash; then every backslash of the value
    // is doubled, as a string value wants.
    QTest::newRow("dollar") << "/a$b"
                            << "\"/a\\\\$b\"";
    QTest::newRow("double quote") << "a\"b"
                                  << "\"a\\\\\"b\"";
    QTest::newRow("backslash") << "a\\b"
                               << "\"a\\\\\\\\b\"";
    QTest::newRow("single quote is quoted") << "it's"
                                            << "\"it's\"";
    QTest::newRow("percent is doubled") << "/100%"
                                        << "/100%%";
    QTest::newRow("newline") << "a\nb"
                             << "\"a\\nb\"";
    QTest::newRow("non-ASCII stays") << "/home/ñandú"
                                     << "/home/ñandú";
}

void TestAutostart::execArguments()
{
    QFETCH(QString, argument);
    QFETCH(QString, written);
    QCOMPARE(Autostart::execArgument(argument), written);
}

void TestAutostart::entryRunsTheCommand()
{
    const QString text = QString::fromUtf8(Autostart::entryText(
        {QStringLiteral("/opt/v/bin/velmora"), QStringLiteral("--board"), QStringLiteral("/home/u/My Board")}));
    QVERIFY(text.startsWith(QLatin1String("[Desktop Entry]\n")));
    QVERIFY(text.contains(QLatin1String("\nType=Application\n")));
    QVERIFY(text.contains(QLatin1String("\nExec=/opt/v/bin/velmora --board \"/home/u/My Board\"\n")));
    QVERIFY(text.contains(QStringLiteral("\nIcon=%1\n").arg(QStringLiteral(VELMORA_APP_ID))));
}

void TestAutostart::enableThenDisable()
{
    QTemporaryDir dir;
    const Autostart autostart(dir.path());
    QCOMPARE(autostart.entryPath(), dir.filePath(QStringLiteral("autostart/%1.desktop").arg(VELMORA_APP_ID)));
    QVERIFY(!autostart.isEnabled());
    QString error;
    QVERIFY2(autostart.enable({QStringLiteral("/usr/bin/velmora")}, &error), qPrintable(error));
    QVERIFY(autostart.isEnabled());
    QFile entry(autostart.entryPath());
    QVERIFY(entry.open(QIODevice::ReadOnly));
    QVERIFY(entry.readAll().contains("\nExec=/usr/bin/velmora\n"));
    entry.close();
    QVERIFY(autostart.disable(&error));
    QVERIFY(!QFile::exists(autostart.entryPath()));
    QVERIFY(!autostart.isEnabled());
    // Removing what is not there is no failure.
    QVERIFY(autostart.disable(&error));
}

void TestAutostart::anEntryTurnedOffByTheDesktopIsNotEnabled_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("as written") << QByteArray("X-GNOME-Autostart-enabled=true") << true;
    QTest::newRow("hidden") << QByteArray("Hidden=true") << false;
    QTest::newRow("turned off in the session settings") << QByteArray("X-GNOME-Autostart-enabled=false") << false;
}

void TestAutostart::anEntryTurnedOffByTheDesktopIsNotEnabled()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, enabled);
    QTemporaryDir dir;
    const Autostart autostart(dir.path());
    QDir().mkpath(dir.filePath(QStringLiteral("autostart")));
    QFile entry(autostart.entryPath());
    QVERIFY(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nExec=velmora\n" + line + "\n");
    entry.close();
    QCOMPARE(autostart.isEnabled(), enabled);
}

void TestAutostart::aFolderThatCannotBeWrittenSaysWhy()
{
    QTemporaryDir dir;
    // A configuration folder below a plain file can be written by nobody, root included.
    QFile blocker(dir.filePath(QStringLiteral("file")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const Autostart autostart(dir.filePath(QStringLiteral("file/config")));
    QString error;
    QVERIFY(!autostart.enable({QStringLiteral("velmora")}, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!autostart.isEnabled());
}

void TestAutostart::configHomeFollowsTheEnvironment()
{
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/tmp/some/config");
    QCOMPARE(Autostart::configHomeFromEnvironment(), QStringLiteral("/tmp/some/config"));
    // A relative value is not to be used.
    qputenv("XDG_CONFIG_HOME", "relative/config");
    QCOMPARE(Autostart::configHomeFromEnvironment(), QDir::homePath() + QStringLiteral("/.config"));
    qunsetenv("XDG_CONFIG_HOME");
    QCOMPARE(Autostart::configHomeFromEnvironment(), QDir::homePath() + QStringLiteral("/.config"));
    if (!saved.isNull())
        qputenv("XDG_CONFIG_HOME", saved);
}

QTEST_GUILESS_MAIN(TestAutostart)
#include "tst_autostart.moc"
