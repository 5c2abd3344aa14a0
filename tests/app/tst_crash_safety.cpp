#include "persistence/json_file.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <set>

namespace {
// The generation every note of a saved board holds; -1 when the notes disagree (a mixed or partial state).
int generationOf(const Record& doc)
{
    static const QRegularExpression gen(QStringLiteral("gen (\\d+) "));
    std::set<int> generations;
    for (const Record& note : doc["notas"]) {
        const auto match = gen.match(QString::fromStdString(note["content"].get<std::string>()));
        generations.insert(match.hasMatch() ? match.captured(1).toInt() : -1);
    }
    return generations.size() == 1 ? *generations.begin() : -1;
}
} // namespace

class TestCrashSafety : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void killedWhileSavingLeavesAWholeBoard();
};

void TestCrashSafety::killedWhileSavingLeavesAWholeBoard()
{
    QTemporaryDir dir;
    const QString boardFile = dir.filePath(QStringLiteral("notas.json"));
    QElapsedTimer clock;
    clock.start();
    int checked = 0;
    while (clock.elapsed() < 3000 || checked < 5) {
        QProcess saver;
        saver.start(QStringLiteral(SAVE_LOOP_BINARY), {dir.path()});
        QVERIFY(saver.waitForStarted());
        // Once the saver is in its loop, kill it at a random moment of some save.
        QByteArray output;
        QTRY_VERIFY_WITH_TIMEOUT((output += saver.readAllStandardOutput()).contains("Saved Notes"), 10000);
        QTest::qWait(static_cast<int>(QRandomGenerator::global()->bounded(0, 120)));
        saver.kill(); // SIGKILL: no handler, no clean-up
        QVERIFY(saver.waitForFinished());
        for (const QString& path : {boardFile, boardFile + QStringLiteral(".backup")}) {
            if (!QFile::exists(path))
                continue;
            Record doc;
            try {
                doc = jsonfile::readFile(path);
            } catch (const std::exception& e) {
                QFAIL(qPrintable(
                    QStringLiteral("%1 does not parse after a kill: %2").arg(path, QString::fromUtf8(e.what()))));
            }
            QCOMPARE(doc["notas"].size(), size_t(20));
            QVERIFY2(generationOf(doc) > 0, qPrintable(path));
        }
        ++checked;
    }
}

QTEST_GUILESS_MAIN(TestCrashSafety)
#include "tst_crash_safety.moc"
