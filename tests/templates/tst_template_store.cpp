#include "log_capture.h"

#include "persistence/json_file.h"
#include "templates/template_geometry.h"
#include "templates/template_store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QRect kScreen(0, 25, 1440, 875);
const QStringList kBuiltIn = {"default", "minimalist", "center", "top", "bottom", "left", "right"};

void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList keysOf(const Record& map)
{
    QStringList keys;
    for (const auto& item : map.items())
        keys << rec::toQString(item.key());
    return keys;
}

QRect windowOf(const Record& map, const char* key)
{
    return templategeometry::windowOf(map[key], kScreen).rect;
}
} // namespace

class TestTemplateStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstStartWritesSevenTemplates();
    void keepsUserTemplatesAndRebuildsPositions();
    void addsOnlyMissingPositionTemplatesWithoutOverwrite();
    void rewritesTheFileOnlyWhenPositionsChange();
    void brokenFileIsKeptAsideAndReplaced_data();
    void brokenFileIsKeptAsideAndReplaced();
    void lookups();
    void writeFailureKeepsTheMap();
};

void TestTemplateStore::firstStartWritesSevenTemplates()
{
    QTemporaryDir dir;
    TemplateStore store(dir.filePath(QStringLiteral("templates.json")));
    store.load(kScreen);
    QCOMPARE(keysOf(store.templates()), kBuiltIn);

    const QByteArray bytes = read(store.path());
    QCOMPARE(keysOf(jsonfile::parse(bytes)), kBuiltIn);
    // Indent 4, emoji and bullets as UTF-8.
    QVERIFY(bytes.startsWith("{\n    \"default\": {\n        \"name\": \"Smart Layout\""));
    QVERIFY(bytes.contains("\"title\": \"✅ Today\""));
    QVERIFY(bytes.contains("• Urgent tasks"));
    QVERIFY(!bytes.contains("\\u"));
}

void TestTemplateStore::keepsUserTemplatesAndRebuildsPositions()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("templates.json"));
    {
        TemplateStore first(path);
        first.load(QRect(0, 0, 1024, 700));
        Record& map = first.templates();
        map["default"]["window"]["x"] = 7;
        map["mine"] = Record{{"name", "Mine"}, {"notes", Record::array()}, {"window", {{"x", 1}}}};
        QVERIFY(first.save());
    }
    TemplateStore store(path);
    store.load(kScreen);
    store.createPositionTemplates(kScreen, true);

    const Record onDisk = jsonfile::readFile(path);
    QCOMPARE(keysOf(onDisk), kBuiltIn + QStringList{QStringLiteral("mine")});
    QCOMPARE(onDisk["default"]["window"]["x"].get<int>(), 7);
    QCOMPARE(rec::toQString(onDisk["mine"]["name"].get<std::string>()), QStringLiteral("Mine"));
    QCOMPARE(windowOf(onDisk, "top"), QRect(0, 287, 1440, 612));
    QCOMPARE(windowOf(onDisk, "center"), QRect(360, 244, 720, 437));
}

void TestTemplateStore::addsOnlyMissingPositionTemplatesWithoutOverwrite()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("templates.json"));
    write(path, R"({"top": {"name": "My top"}, "other": {}})");
    TemplateStore store(path);
    store.load(kScreen);
    store.createPositionTemplates(kScreen, false);
    const Record& map = store.templates();
    QCOMPARE(keysOf(map), QStringList({"top", "other", "center", "bottom", "left", "right"}));
    QCOMPARE(rec::toQString(map["top"]["name"].get<std::string>()), QStringLiteral("My top"));
    QCOMPARE(keysOf(jsonfile::readFile(path)), keysOf(map));
}

void TestTemplateStore::rewritesTheFileOnlyWhenPositionsChange()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("templates.json"));
    TemplateStore(path).load(kScreen);
    // The same templates written compactly: a rewrite would show as the usual indented text.
    const QByteArray compact = QByteArray::fromStdString(jsonfile::readFile(path).dump());
    write(path, compact);

    TemplateStore store(path);
    store.load(kScreen);
    store.createPositionTemplates(kScreen, true);
    QCOMPARE(read(path), compact);

    store.createPositionTemplates(QRect(0, 0, 1024, 700), true);
    QVERIFY(read(path).startsWith("{\n    \"default\""));
    QCOMPARE(windowOf(jsonfile::readFile(path), "top").width(), 1024);

    QVERIFY(QFile::remove(path));
    store.createPositionTemplates(QRect(0, 0, 1024, 700), true);
    QCOMPARE(keysOf(jsonfile::readFile(path)), kBuiltIn);
}

void TestTemplateStore::brokenFileIsKeptAsideAndReplaced_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("not JSON") << QByteArray("{\"default\": {");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("an array, not a map") << QByteArray("[1, 2]");
    QTest::newRow("nested beyond the limit") << (QByteArray(300, '[') + QByteArray(300, ']'));
}

void TestTemplateStore::brokenFileIsKeptAsideAndReplaced()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("templates.json"));
    write(path, content);
    LogCapture log;
    TemplateStore store(path);
    store.load(kScreen);
    QVERIFY(log.contains(QStringLiteral("❌ Error cargando templates: ")));
    QCOMPARE(keysOf(jsonfile::readFile(path)), kBuiltIn);
    const QStringList kept =
        QDir(dir.path()).entryList({QStringLiteral("templates.json.damaged-*")}, QDir::Files | QDir::Hidden);
    QCOMPARE(kept.size(), 1);
    QCOMPARE(read(dir.filePath(kept.first())), content);
}

void TestTemplateStore::lookups()
{
    QTemporaryDir dir;
    TemplateStore store(dir.filePath(QStringLiteral("templates.json")));
    store.load(kScreen);
    QVERIFY(store.contains(QStringLiteral("top")));
    QVERIFY(!store.contains(QStringLiteral("Top")));
    QVERIFY(!store.find(QStringLiteral("missing")).has_value());
    QCOMPARE(rec::toQString((*store.find(QStringLiteral("left")))["name"].get<std::string>()),
             QStringLiteral("Left Layout"));
    QCOMPARE(store.keys(), kBuiltIn);
}

void TestTemplateStore::writeFailureKeepsTheMap()
{
    QTemporaryDir dir;
    // A file where the folder should be: the templates file cannot be written.
    write(dir.filePath(QStringLiteral("blocker")), "x");
    TemplateStore store(dir.filePath(QStringLiteral("blocker/templates.json")));
    LogCapture log;
    store.load(kScreen);
    QVERIFY(log.contains(QStringLiteral("❌ Error guardando templates: ")));
    QCOMPARE(store.keys(), kBuiltIn);
}

QTEST_APPLESS_MAIN(TestTemplateStore)
#include "tst_template_store.moc"
