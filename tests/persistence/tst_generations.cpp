#include "persistence/generations.h"
#include "persistence/json_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QDateTime at(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
}
} // namespace

class TestGenerations : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void copiesKeepTheirContentWhenTheFileIsReplaced();
    void namesCarryTimeAndReason();
    void periodicCopiesAreSpacedOut();
    void pruneKeepsRecentAndOnePerDay();
    void missingFileGivesNoCopy();
};

void TestGenerations::copiesKeepTheirContentWhenTheFileIsReplaced()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("notas.json"));
    QVERIFY(jsonfile::writeAtomic(file, "first"));
    Generations history = Generations::beside(file);
    QCOMPARE(history.folder(), dir.filePath(QStringLiteral("backups")));
    const QString copy = history.take(at("2026-12-15T10:00:00"), QStringLiteral("reset"));
    QVERIFY(!copy.isEmpty());
    QVERIFY(jsonfile::writeAtomic(file, "second"));
    QCOMPARE(contentOf(copy), QByteArray("first"));
    QCOMPARE(contentOf(file), QByteArray("second"));
}

void TestGenerations::namesCarryTimeAndReason()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("notas.json"));
    QVERIFY(jsonfile::writeAtomic(file, "x"));
    Generations history = Generations::beside(file);
    const QDateTime now = at("2026-12-15T10:00:00");
    const QString a = history.take(now, QStringLiteral("Template apply"));
    const QString b = history.take(now, QStringLiteral("Template apply"));
    const QString c = history.take(now.addSecs(1));
    QCOMPARE(QFileInfo(a).fileName(), QStringLiteral("notas-20261215-100000-template-apply.json"));
    QCOMPARE(QFileInfo(b).fileName(), QStringLiteral("notas-20261215-100000-2-template-apply.json"));
    QCOMPARE(QFileInfo(c).fileName(), QStringLiteral("notas-20261215-100001.json"));

    // Another file's copies in the same folder are not this file's history.
    QVERIFY(jsonfile::writeAtomic(dir.filePath(QStringLiteral("backups/notas-extra-20261215-100000.json")), "y"));
    const QList<Generations::Entry> entries = history.list();
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries[0].path, c);
    QCOMPARE(entries[1].path, b);
    QCOMPARE(entries[1].reason, QStringLiteral("template-apply"));
    QCOMPARE(entries[2].taken, now);
    QCOMPARE(entries[0].reason, QString());
}

void TestGenerations::periodicCopiesAreSpacedOut()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("notas.json"));
    QVERIFY(jsonfile::writeAtomic(file, "x"));
    Generations history = Generations::beside(file);
    const QDateTime now = at("2026-12-15T10:00:00");
    QVERIFY(!history.takePeriodic(now).isEmpty());
    QVERIFY(history.takePeriodic(now.addSecs(Generations::kPeriodicMinutes * 60 - 1)).isEmpty());
    QVERIFY(!history.takePeriodic(now.addSecs(Generations::kPeriodicMinutes * 60)).isEmpty());
    QCOMPARE(history.list().size(), 2);
}

void TestGenerations::pruneKeepsRecentAndOnePerDay()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("notas.json"));
    QVERIFY(jsonfile::writeAtomic(file, "x"));
    Generations history = Generations::beside(file);
    // Ten days of history, four copies a day at 09:00, 10:00, 11:00 and 12:00.
    const QDateTime first = at("2026-12-06T09:00:00");
    for (int day = 0; day < 10; ++day) {
        for (int hour = 0; hour < 4; ++hour)
            QVERIFY(jsonfile::writeAtomic(
                history.folder() +
                    first.addDays(day).addSecs(hour * 3600).toString(QStringLiteral("/'notas-'yyyyMMdd-HHmmss'.json'")),
                "x"));
    }
    const QDateTime now = at("2026-12-15T13:00:00");
    QCOMPARE(history.prune(now), 40 - 20 - 2);
    const QList<Generations::Entry> kept = history.list();
    // The newest twenty cover the last five days; the two days before keep their newest copy.
    QCOMPARE(kept.size(), 22);
    QCOMPARE(kept.first().taken, at("2026-12-15T12:00:00"));
    QCOMPARE(kept[19].taken, at("2026-12-11T09:00:00"));
    QCOMPARE(kept[20].taken, at("2026-12-10T12:00:00"));
    QCOMPARE(kept[21].taken, at("2026-12-09T12:00:00"));
    QCOMPARE(history.prune(now), 0);
}

void TestGenerations::missingFileGivesNoCopy()
{
    QTemporaryDir dir;
    Generations history = Generations::beside(dir.filePath(QStringLiteral("notas.json")));
    QString error;
    QVERIFY(history.take(at("2026-12-15T10:00:00"), QString(), &error).isEmpty());
    QVERIFY(error.contains(QLatin1String("does not exist")));
    QVERIFY(!QDir(history.folder()).exists());
}

QTEST_GUILESS_MAIN(TestGenerations)
#include "tst_generations.moc"
