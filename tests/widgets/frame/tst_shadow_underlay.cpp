/*
 * Compares ShadowUnderlay, a widget that paints a shadow beneath another, with Qt's own drop
 * shadow effect. Two like scenes, one with each, are grabbed and compared pixel by pixel; further
 * tests check how far the shadow reaches and that its geometry, stacking and visibility follow the
 * panel. The scenes share one Look and one style sheet, which keeps blur, offset, colour and
 * outline the same on both sides.
 */
#include "widgets/frame/shadow_underlay.h"

#include <QGraphicsDropShadowEffect>
#include <QTest>

namespace {
const QString kPanelSheet = QStringLiteral("#panel { background-color: #ffcc99; border-radius: 8px; "
                                           "border: 1px solid rgba(0, 0, 0, 0.2); }");
const ShadowUnderlay::Look kLook{12,
                                 QPointF(0, 2),
                                 QColor(0, 0, 0, 60),
                                 [](const QSize& size) {
                                     // The outline comes from the same sheet the panel wears, so
                                     // its border and rounding match the panel's.
                                     return ShadowUnderlay::styledOutline(size, QString(), QStringLiteral("panel"),
                                                                          kPanelSheet);
                                 },
                                 QStringLiteral("panel"),
                                 8};

// A white surface holding a rounded, opaque panel, as a board holds a widget.
struct Scene {
    QWidget board;
    QWidget* panel;

    explicit Scene(const QRect& geometry)
    {
        board.resize(500, 500);
        board.setAutoFillBackground(true);
        QPalette palette = board.palette();
        palette.setColor(QPalette::Window, Qt::white);
        board.setPalette(palette);
        panel = new QWidget(&board);
        panel->setObjectName(QStringLiteral("panel"));
        panel->setAttribute(Qt::WA_StyledBackground);
        panel->setStyleSheet(kPanelSheet);
        panel->setGeometry(geometry);
    }
};

// Gives the greatest difference in red, green or blue at any pixel, 0 for equal images: (255, 204,
// 153) against (253, 204, 150) gives 3. It walks the size of `a`, so `b` must not be smaller; the
// caller compares sizes first.
int largestDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max(
                {largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}
} // namespace

class TestShadowUnderlay : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void looksAsTheEffect_data();
    void looksAsTheEffect();
    void reachesAsFarAsTheEffect();
    void followsItsWidget();
};

void TestShadowUnderlay::looksAsTheEffect_data()
{
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("a converter's size, from the nine parts") << QRect(100, 80, 250, 300);
    QTest::newRow("a wide strip") << QRect(60, 200, 380, 120);
    QTest::newRow("too small for nine parts") << QRect(150, 150, 60, 50);
}

void TestShadowUnderlay::looksAsTheEffect()
{
    QFETCH(QRect, geometry);
    Scene withEffect(geometry);
    auto* effect = new QGraphicsDropShadowEffect;
    effect->setBlurRadius(kLook.blurRadius);
    effect->setOffset(kLook.offset);
    effect->setColor(kLook.color);
    withEffect.panel->setGraphicsEffect(effect);
    Scene withUnderlay(geometry);
    new ShadowUnderlay(withUnderlay.panel, kLook);

    const QImage expected = withEffect.board.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage drawn = withUnderlay.board.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(drawn.size(), expected.size());
    // The shadow does show: below the panel the surface is darker than white.
    const QPoint below(geometry.center().x(), geometry.bottom() + 4);
    // Without this, two grabs that both lack a shadow would pass. Black at alpha 60 over white
    // goes down to 255 - 60 = 195 at full strength, and the blurred rim is lighter.
    QVERIFY(qRed(drawn.pixel(below)) < 250);
    QVERIFY2(largestDifference(drawn, expected) <= 2,
             qPrintable(QStringLiteral("differs by %1").arg(largestDifference(drawn, expected))));
}

void TestShadowUnderlay::reachesAsFarAsTheEffect()
{
    // The margins are the blur radius shifted by the offset: 12 - 0 left, 12 - 2 = 10 top, 12 + 0
    // right, 12 + 2 = 14 bottom.
    QCOMPARE(ShadowUnderlay::reach(kLook), QMargins(12, 10, 12, 14));
    // A margin does not go below zero: on the right 4 - 6 = -2 becomes 0, while the left gets 4 +
    // 6 = 10.
    QCOMPARE(ShadowUnderlay::reach({4, QPointF(-6, 3), Qt::black, {}, QString(), 0}), QMargins(10, 1, 0, 7));
}

void TestShadowUnderlay::followsItsWidget()
{
    Scene scene(QRect(100, 80, 250, 300));
    auto* sibling = new QWidget(&scene.board);
    sibling->setGeometry(0, 0, 50, 50);
    auto* shadow = new ShadowUnderlay(scene.panel, kLook);
    scene.board.show();
    QVERIFY(shadow->isVisible());
    // The panel's rectangle grown by the reach: x 100 - 12 = 88, y 80 - 10 = 70, width 250 + 24
    // and height 300 + 24.
    QCOMPARE(shadow->geometry(), QRect(88, 70, 274, 324));

    scene.panel->setGeometry(10, 20, 200, 150);
    QCOMPARE(shadow->geometry(), QRect(-2, 10, 224, 174));
    // Raising the widget takes its shadow along, just beneath it; raising another leaves both below it.
    scene.panel->raise();
    // Qt draws siblings in list order, so the shadow has to sit directly before the panel.
    QCOMPARE(scene.board.children().indexOf(shadow) + 1, scene.board.children().indexOf(scene.panel));
    sibling->raise();
    QCOMPARE(scene.board.children().indexOf(shadow) + 1, scene.board.children().indexOf(scene.panel));
    shadow->setActive(false);
    QVERIFY(!shadow->isVisible());
    shadow->setActive(true);
    // The shadow is active again here, yet it must still hide together with its widget.
    scene.panel->hide();
    QVERIFY(!shadow->isVisible());
    scene.panel->show();
    QVERIFY(shadow->isVisible());
    // Pointer events go through to what lies beneath.
    QVERIFY(shadow->testAttribute(Qt::WA_TransparentForMouseEvents));
    // The panel goes while the board still lives; Qt takes a deleted child off its parent's list,
    // so the board does not delete it again.
    delete scene.panel;
}

QTEST_MAIN(TestShadowUnderlay)
#include "tst_shadow_underlay.moc"
