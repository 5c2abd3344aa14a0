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
    void killedAfterStartKeepsEveryWidget();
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

void TestCrashSafety::killedAfterStartKeepsEveryWidget()
{
    // Every kind once, the interview among them (its constructor used to save a board holding only the widgets
    // built before it).
    QFile seed(QStringLiteral(EVERY_KIND_BOARD));
    QVERIFY(seed.open(QIODevice::ReadOnly));
    const QByteArray board = seed.readAll();
    const std::size_t widgets = Record::parse(board.constData())["notas"].size();
    QVERIFY(widgets >= 12);

    for (int round = 0; round < 3; ++round) {
        QTemporaryDir dir;
        // The program keeps its board beside itself.
        const QString program = dir.filePath(QStringLiteral("velmora"));
        QVERIFY(QFile::copy(QStringLiteral(VELMORA_BINARY), program));
        QFile file(dir.filePath(QStringLiteral("notas.json")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(board);
        file.close();

        QProcess velmora;
        velmora.setWorkingDirectory(dir.path());
        velmora.start(program, {});
        QVERIFY(velmora.waitForStarted());
        QByteArray output;
        QTRY_VERIFY_WITH_TIMEOUT((output += velmora.readAllStandardOutput()).contains("loaded widgets"), 60000);
        // Killed at some moment of the first three seconds after the board is built.
        QTest::qWait(static_cast<int>(QRandomGenerator::global()->bounded(0, 3000)));
        velmora.kill();
        QVERIFY(velmora.waitForFinished());

        const Record doc = jsonfile::readFile(file.fileName());
        QCOMPARE(doc["notas"].size(), widgets);
        QStringList types;
        for (const Record& record : doc["notas"])
            types << QString::fromStdString(record.value("type", std::string("note")));
        QVERIFY2(types.contains(QStringLiteral("interview")), qPrintable(types.join(QLatin1Char(' '))));
    }
}

QTEST_GUILESS_MAIN(TestCrashSafety)
#include "tst_crash_safety.moc"
