#include "templates/template_geometry.h"

#include <QTest>

using namespace templategeometry;

namespace {
// The available geometry of a 1440 x 900 screen under a 25 px menu bar.
const QRect kScreen(0, 25, 1440, 875);

QRect rectOf(const Record& r)
{
    return QRect(r["x"].get<int>(), r["y"].get<int>(), r["w"].get<int>(), r["h"].get<int>());
}

Record builtIn(const QString& key)
{
    Record all = generalTemplates(kScreen);
    all.update(positionTemplates(kScreen));
    return all[rec::fromQString(key)];
}

QByteArray note(int x, int y, int w, int h)
{
    return QStringLiteral(R"({"x": %1, "y": %2, "w": %3, "h": %4, "title": "T", "content": "c", "color": 2})")
        .arg(x)
        .arg(y)
        .arg(w)
        .arg(h)
        .toUtf8();
}

Record parsed(const QByteArray& json)
{
    return Record::parse(json.toStdString());
}
} // namespace

class TestTemplateGeometry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void builtInOrder();
    void builtInWindows_data();
    void builtInWindows();
    void builtInNotes_data();
    void builtInNotes();
    void centreRectKeepsMinimum_data();
    void centreRectKeepsMinimum();
    void windowDefaults_data();
    void windowDefaults();
    void keptWidgets_data();
    void keptWidgets();
    void keptWidgetsBelowAMenuBar();
    void samplePlacement_data();
    void samplePlacement();
    void samplePlacementFailures_data();
    void samplePlacementFailures();
};

void TestTemplateGeometry::builtInOrder()
{
    Record all = generalTemplates(kScreen);
    all.update(positionTemplates(kScreen));
    QStringList keys;
    for (const auto& item : all.items())
        keys << rec::toQString(item.key());
    QCOMPARE(keys, QStringList({"default", "minimalist", "center", "top", "bottom", "left", "right"}));
    const Record top = builtIn(QStringLiteral("top"));
    QStringList members;
    for (const auto& item : top.items())
        members << rec::toQString(item.key());
    QCOMPARE(members, QStringList({"name", "description", "notes", "window"}));
    QCOMPARE(top["description"].get<std::string>(), "Lower area: 30%..100% H, widgets ABOVE");
}

void TestTemplateGeometry::builtInWindows_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("window");
    QTest::addColumn<int>("opacidad");
    QTest::addColumn<int>("hue");
    QTest::newRow("default") << "default"
                             << "Smart Layout" << QRect(360, 244, 720, 437) << 200 << 0;
    QTest::newRow("minimalist") << "minimalist"
                                << "Zen Mode" << QRect(310, 194, 820, 537) << 220 << 0;
    QTest::newRow("center") << "center"
                            << "Center Layout" << QRect(360, 244, 720, 437) << 180 << 0;
    QTest::newRow("top") << "top"
                         << "Top Layout" << QRect(0, 287, 1440, 612) << 200 << 30;
    QTest::newRow("bottom") << "bottom"
                            << "Bottom Layout" << QRect(0, 25, 1440, 612) << 200 << 240;
    QTest::newRow("left") << "left"
                          << "Left Layout" << QRect(0, 200, 576, 525) << 210 << 100;
    QTest::newRow("right") << "right"
                           << "Right Layout" << QRect(864, 200, 576, 525) << 210 << 300;
}

void TestTemplateGeometry::builtInWindows()
{
    QFETCH(QString, key);
    QFETCH(QString, name);
    QFETCH(QRect, window);
    QFETCH(int, opacidad);
    QFETCH(int, hue);
    const Record t = builtIn(key);
    QCOMPARE(rec::toQString(t["name"].get<std::string>()), name);
    QCOMPARE(rectOf(t["window"]), window);
    QCOMPARE(t["window"]["opacidad"].get<int>(), opacidad);
    QCOMPARE(t["window"]["color_hue"].get<int>(), hue);
    const WindowSettings read = windowOf(t, kScreen);
    QCOMPARE(read.rect, window);
    QCOMPARE(read.opacidad, opacidad);
    QCOMPARE(read.color_hue, hue);
}

void TestTemplateGeometry::builtInNotes_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("index");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("color");
    QTest::newRow("default main board") << "default" << 0 << QRect(360, 25, 720, 224) << "Main Board"
                                        << "• Priority Tasks\n• Today's Goals\n• Quick Notes" << 0;
    QTest::newRow("minimalist scratch") << "minimalist" << 0 << QRect(20, 20, 200, 150) << "📝 Scratch"
                                        << "Quick notes..." << 4;
    QTest::newRow("center above") << "center" << 0 << QRect(619, 75, 200, 180) << "Main Notes"
                                  << "• Important tasks\n• Meeting notes\n• Daily goals" << 0;
    QTest::newRow("center left") << "center" << 1 << QRect(140, 372, 200, 180) << "✅ Tasks"
                                 << "- Complete project\n- Review code\n- Send emails" << 2;
    QTest::newRow("top left corner") << "top" << 0 << QRect(20, 87, 200, 180) << "Quick Notes"
                                     << "• Urgent tasks\n• Important reminders" << 0;
    QTest::newRow("top right corner") << "top" << 1 << QRect(1220, 87, 200, 180) << "✅ Today"
                                      << "- Morning routine\n- Work tasks\n- Evening plans" << 2;
    QTest::newRow("bottom left corner") << "bottom" << 0 << QRect(20, 656, 200, 180) << "Quick Notes"
                                        << "• Urgent tasks\n• Important reminders" << 0;
    QTest::newRow("bottom right corner") << "bottom" << 1 << QRect(1220, 656, 200, 180) << "✅ Today"
                                         << "- Morning routine\n- Work tasks\n- Evening plans" << 2;
    QTest::newRow("left panel") << "left" << 0 << QRect(40, 240, 220, 180) << "🗂️ Tasks"
                                << "- Morning review\n- Standup notes" << 0;
    QTest::newRow("right panel") << "right" << 0 << QRect(894, 260, 220, 180) << "📈 Metrics"
                                 << "Performance\nUsage\nErrors" << 1;
}

void TestTemplateGeometry::builtInNotes()
{
    QFETCH(QString, key);
    QFETCH(int, index);
    QFETCH(QRect, geometry);
    QFETCH(QString, title);
    QFETCH(QString, content);
    QFETCH(int, color);
    const Record n = builtIn(key)["notes"][static_cast<std::size_t>(index)];
    QCOMPARE(rectOf(n), geometry);
    QCOMPARE(rec::toQString(n["title"].get<std::string>()), title);
    QCOMPARE(rec::toQString(n["content"].get<std::string>()), content);
    QCOMPARE(n["color"].get<int>(), color);
    QVERIFY(!n.contains("type"));
}

void TestTemplateGeometry::centreRectKeepsMinimum_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("worked example") << kScreen << QRect(360, 244, 720, 437);
    QTest::newRow("low screen keeps 300 px height") << QRect(0, 0, 1024, 500) << QRect(256, 100, 512, 300);
    QTest::newRow("screen smaller than the minimum") << QRect(10, 0, 201, 200) << QRect(-40, -50, 300, 300);
}

void TestTemplateGeometry::centreRectKeepsMinimum()
{
    QFETCH(QRect, screen);
    QFETCH(QRect, expected);
    QCOMPARE(centerRect(screen), expected);
}

void TestTemplateGeometry::windowDefaults_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<int>("opacidad");
    QTest::addColumn<int>("hue");
    // The screen's available area starts 25 px down (under a menu bar): the defaults start there too.
    const QRect defaults(0, 243, 1440, 656);
    QTest::newRow("no window") << QByteArray(R"({"name": "x"})") << defaults << 200 << 0;
    QTest::newRow("template is not an object") << QByteArray("5") << defaults << 200 << 0;
    QTest::newRow("window is not an object") << QByteArray(R"({"window": []})") << defaults << 200 << 0;
    QTest::newRow("partial window") << QByteArray(R"({"window": {"x": 5, "opacidad": 90}})") << QRect(5, 243, 1440, 656)
                                    << 90 << 0;
    QTest::newRow("fractions truncated, numeric strings read")
        << QByteArray(R"({"window": {"x": 10.9, "y": "20", "w": 300.2, "h": 400, "color_hue": "45"}})")
        << QRect(10, 20, 300, 400) << 200 << 45;
    QTest::newRow("unreadable values fall back")
        << QByteArray(R"({"window": {"x": "left", "y": null, "w": true, "h": 1e300}})") << defaults << 200 << 0;
}

void TestTemplateGeometry::windowDefaults()
{
    QFETCH(QByteArray, json);
    QFETCH(QRect, rect);
    QFETCH(int, opacidad);
    QFETCH(int, hue);
    const WindowSettings w = windowOf(parsed(json), kScreen);
    QCOMPARE(w.rect, rect);
    QCOMPARE(w.opacidad, opacidad);
    QCOMPARE(w.color_hue, hue);
}

void TestTemplateGeometry::keptWidgets_data()
{
    QTest::addColumn<QString>("templateKey");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<int>("screenWidth");
    QTest::addColumn<int>("index");
    QTest::addColumn<QRect>("expected");

    const QRect top(0, 262, 1440, 612);
    const QPoint topRow[] = {{20, 20}, {250, 20}, {480, 20}, {710, 20}, {940, 20}, {1170, 20}};
    for (int i = 0; i < 6; ++i)
        QTest::addRow("top note %d on the first row", i)
            << "top"
            << "note" << top << 1440 << i << QRect(topRow[i], QSize(220, 180));
    QTest::newRow("top note 6 wraps and is held above the area")
        << "top"
        << "note" << top << 1440 << 6 << QRect(220, 62, 220, 180);
    QTest::newRow("top compared in lower case") << "Top"
                                                << "note" << top << 1440 << 1 << QRect(250, 20, 220, 180);

    const QRect bottom(0, 0, 1440, 612);
    QTest::newRow("bottom first row") << "bottom"
                                      << "calculator" << bottom << 1440 << 0 << QRect(20, 631, 220, 300);
    QTest::newRow("bottom second row 10 px lower, off screen")
        << "bottom"
        << "calculator" << bottom << 1440 << 6 << QRect(220, 941, 220, 300);

    const QRect centre(360, 244, 720, 437);
    QTest::newRow("center 0 left") << "center"
                                   << "timer" << centre << 1440 << 0 << QRect(120, 294, 220, 250);
    QTest::newRow("center 1 right") << "center"
                                    << "timer" << centre << 1440 << 1 << QRect(1099, 294, 220, 250);
    QTest::newRow("center 2 above") << "center"
                                    << "timer" << centre << 1440 << 2 << QRect(410, -26, 220, 250);
    QTest::newRow("center 3 below") << "center"
                                    << "timer" << centre << 1440 << 3 << QRect(410, 700, 220, 250);
    QTest::newRow("center 4 left again") << "center"
                                         << "timer" << centre << 1440 << 4 << QRect(120, 294, 220, 250);
    QTest::newRow("other template alternates") << "left"
                                               << "todo" << centre << 1440 << 3 << QRect(1099, 294, 250, 300);
    QTest::newRow("no template, first left") << ""
                                             << "todo" << centre << 1440 << 0 << QRect(90, 294, 250, 300);
    QTest::newRow("unknown kind takes 220 x 250") << "center"
                                                  << "gadget" << centre << 1440 << 1 << QRect(1099, 294, 220, 250);
    QTest::newRow("screen too narrow for one column") << "top"
                                                      << "flashcards" << top << 540 << 2 << QRect(120, 120, 220, 180);
}

void TestTemplateGeometry::keptWidgetsBelowAMenuBar()
{
    // On a screen whose available area starts below a bar, the rows of "top" start 20 px below the bar.
    const QRect screen(0, 24, 1440, 851);
    const QRect top(0, 279, 1440, 595);
    QCOMPARE(keptWidgetPlacement(QStringLiteral("note"), top, QStringLiteral("top"), 0, screen),
             qMakePair(QPoint(20, 44), QSize(220, 180)));
    QCOMPARE(keptWidgetPlacement(QStringLiteral("note"), top, QStringLiteral("top"), 6, screen),
             qMakePair(QPoint(220, 79), QSize(220, 180)));
    const QRect offset(100, 24, 1340, 851);
    QCOMPARE(keptWidgetPlacement(QStringLiteral("note"), top, QStringLiteral("bottom"), 1, offset).first,
             QPoint(350, 893));
}

void TestTemplateGeometry::keptWidgets()
{
    QFETCH(QString, templateKey);
    QFETCH(QString, type);
    QFETCH(QRect, area);
    QFETCH(int, screenWidth);
    QFETCH(int, index);
    QFETCH(QRect, expected);
    const auto [point, size] = keptWidgetPlacement(type, area, templateKey, index, screenWidth);
    QCOMPARE(QRect(point, size), expected);
}

void TestTemplateGeometry::samplePlacement_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("currentTemplate");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("clear of the area stays") << note(100, 60, 200, 180) << "center" << QRect(100, 60, 200, 180);
    QTest::newRow("overlap under top goes above") << note(400, 300, 200, 180) << "top" << QRect(380, 44, 200, 180);
    QTest::newRow("overlap under bottom goes below")
        << note(400, 300, 200, 180) << "bottom" << QRect(380, 700, 200, 180);
    QTest::newRow("overlap under center goes right")
        << note(400, 300, 200, 180) << "center" << QRect(1099, 372, 200, 180);
    QTest::newRow("overlap with no template goes right")
        << note(400, 300, 200, 180) << "" << QRect(1099, 372, 200, 180);
    QTest::newRow("template compared exactly: Top is not top")
        << note(400, 300, 200, 180) << "Top" << QRect(1099, 372, 200, 180);
    QTest::newRow("off the left and top edges, clamped") << note(-50, -80, 200, 180) << "" << QRect(10, 35, 200, 180);
    QTest::newRow("off the right edge, clamped") << note(1400, 60, 200, 180) << "" << QRect(1229, 60, 200, 180);
    QTest::newRow("missing geometry takes the defaults")
        << QByteArray(R"({"title": "x"})") << "" << QRect(100, 100, 200, 180);
    QTest::newRow("fractional geometry truncated")
        << QByteArray(R"({"x": 30.7, "y": 40.2, "w": 150.9, "h": 90.1})") << "" << QRect(30, 40, 150, 90);
}

void TestTemplateGeometry::samplePlacement()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, currentTemplate);
    QFETCH(QRect, expected);
    const Record in = parsed(input);
    const Record out = adjustNotePosition(in, QRect(360, 244, 720, 437), currentTemplate, kScreen);
    QCOMPARE(rectOf(out), expected);
    // Keys other than the geometry are untouched.
    QVERIFY(out.value("title", Record()) == in.value("title", Record()));
}

void TestTemplateGeometry::samplePlacementFailures_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::newRow("x is text") << QByteArray(R"({"x": "left", "y": 400, "w": 200, "h": 180})");
    QTest::newRow("height is an object") << QByteArray(R"({"x": 400, "y": 400, "w": 200, "h": {}})");
    QTest::newRow("width beyond any screen") << QByteArray(R"({"x": 400, "y": 400, "w": 2147483647, "h": 180})");
}

void TestTemplateGeometry::samplePlacementFailures()
{
    QFETCH(QByteArray, input);
    const Record in = parsed(input);
    const Record out = adjustNotePosition(in, QRect(360, 244, 720, 437), QStringLiteral("top"), kScreen);
    QCOMPARE(out["x"].get<int>(), 100);
    QCOMPARE(out["y"].get<int>(), 100);
    QVERIFY(out["w"] == in["w"]);
    QVERIFY(out["h"] == in["h"]);
}

QTEST_APPLESS_MAIN(TestTemplateGeometry)
#include "tst_template_geometry.moc"
