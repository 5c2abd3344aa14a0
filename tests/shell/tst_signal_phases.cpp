#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {
// The probe in `mode`, started and waited for until it prints `ready`.
struct Probe {
    QTemporaryDir dir;
    QProcess process;
    QByteArray output;

    Probe(const QString& mode, int graceSeconds, const QByteArray& ready)
    {
        process.setProgram(QStringLiteral(SIGNAL_PROBE));
        process.setArguments({mode, QString::number(graceSeconds), savedFile()});
        process.start();
        QVERIFY(process.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT((output += process.readAllStandardOutput()).contains(ready), 30000);
    }
    ~Probe()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }
    QString savedFile() const { return dir.filePath(QStringLiteral("saved")); }
    void signal(int number) const { ::kill(static_cast<pid_t>(process.processId()), number); }
    bool ended() { return process.state() == QProcess::NotRunning || process.waitForFinished(50); }
};
} // namespace

class TestSignalPhases : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void duringStartUpASignalEndsAtOnceWithoutSaving_data();
    void duringStartUpASignalEndsAtOnceWithoutSaving();
    void onARunningLoopTheProgramClosesAndSaves();
    void aStuckLoopIsEndedAfterTheGracePeriod();
    void aSecondSignalEndsAtOnce();
};

void TestSignalPhases::duringStartUpASignalEndsAtOnceWithoutSaving_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
}

void TestSignalPhases::duringStartUpASignalEndsAtOnceWithoutSaving()
{
    QFETCH(int, signalNumber);
    Probe probe(QStringLiteral("starting"), 60, "building");
    probe.signal(signalNumber);
    // Well before the probe's two minutes of building are over.
    QTRY_VERIFY_WITH_TIMEOUT(probe.ended(), 30000);
    QCOMPARE(probe.process.exitStatus(), QProcess::CrashExit);
    QVERIFY(!QFile::exists(probe.savedFile()));
    QVERIFY((probe.output + probe.process.readAllStandardOutput()).contains("ending without saving"));
}

void TestSignalPhases::onARunningLoopTheProgramClosesAndSaves()
{
    Probe probe(QStringLiteral("answering"), 60, "running");
    probe.signal(SIGTERM);
    QTRY_VERIFY_WITH_TIMEOUT(probe.ended(), 30000);
    QCOMPARE(probe.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.process.exitCode(), 0);
    QVERIFY(QFile::exists(probe.savedFile()));
}

void TestSignalPhases::aStuckLoopIsEndedAfterTheGracePeriod()
{
    Probe probe(QStringLiteral("stuck"), 1, "stuck");
    probe.signal(SIGTERM);
    // Ended by the deadline (1 s), not by the probe's two minutes of being stuck.
    QTRY_VERIFY_WITH_TIMEOUT(probe.ended(), 60000);
    QCOMPARE(probe.process.exitStatus(), QProcess::CrashExit);
    QVERIFY(!QFile::exists(probe.savedFile()));
    QVERIFY((probe.output + probe.process.readAllStandardOutput()).contains("did not close in time"));
}

void TestSignalPhases::aSecondSignalEndsAtOnce()
{
    // A deadline far away: only the second signal can end it in time. Two of the same kind sent at once may
    // arrive as one, so the second is the other kind.
    Probe probe(QStringLiteral("stuck"), 100, "stuck");
    probe.signal(SIGTERM);
    probe.signal(SIGINT);
    QTRY_VERIFY_WITH_TIMEOUT(probe.ended(), 60000);
    QCOMPARE(probe.process.exitStatus(), QProcess::CrashExit);
    QVERIFY(!QFile::exists(probe.savedFile()));
    QVERIFY((probe.output + probe.process.readAllStandardOutput()).contains("Second termination request"));
}

QTEST_GUILESS_MAIN(TestSignalPhases)
#include "tst_signal_phases.moc"
