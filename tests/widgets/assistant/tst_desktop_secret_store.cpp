#include "platform/app_settings.h"
#include "platform/secret_store.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// The desktop's own store, on a machine where no Secret Service answers (as in tests and CI): the session bus
// points nowhere, so the real store can never be reached from here.
class TestDesktopSecretStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void withoutASecretServiceTheKeyGoesToAPrivateFile();

private:
    QTemporaryDir config_;
};

void TestDesktopSecretStore::initTestCase()
{
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/velmora-test-bus");
    qunsetenv("XDG_CURRENT_DESKTOP");
    qunsetenv("KDE_FULL_SESSION");
    qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
    qunsetenv("OPENAI_API_KEY");
    SecretStore::setCurrent(nullptr);
}

void TestDesktopSecretStore::withoutASecretServiceTheKeyGoesToAPrivateFile()
{
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(SecretStore::current().read(QStringLiteral("openai/api_key")).status, SecretStore::Status::Unavailable);
    const appsettings::SaveResult saved =
        appsettings::saveOpenAiSettings(QString(), QString(), QStringLiteral("sk-fallback-key-123456"));
    QVERIFY(saved.ok);
    QCOMPARE(saved.keyPlace, appsettings::KeySource::SettingsFile);
    QCOMPARE(appsettings::openAiApiKey(), QStringLiteral("sk-fallback-key-123456"));
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(appsettings::settingsFilePath()).constData(), &info), 0);
    QCOMPARE(static_cast<int>(info.st_mode & 0777), 0600);
    // Giving up on a missing store is quick, not a wait for a time-out.
    QVERIFY(clock.elapsed() < KeychainSecretStore::kAnswerMs);
}

QTEST_GUILESS_MAIN(TestDesktopSecretStore)
#include "tst_desktop_secret_store.moc"
