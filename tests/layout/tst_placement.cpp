#include "layout/placement.h"

#include <QTest>

static const QRect kArea(324, 197, 792, 481); // right 1115, bottom 677

class TestPlacement : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sizes_data();
    void sizes();
    void position_data();
    void position();
    void freeSpot_data();
    void freeSpot();
    void widgetsInARowNeverCoverEachOther_data();
    void widgetsInARowNeverCoverEachOther();
    void fullBoardCascades();
};

void TestPlacement::sizes_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QSize>("size");
    QTest::newRow("calculator") << "calculator" << QSize(220, 300);
    QTest::newRow("flashcards") << "flashcards" << QSize(500, 650);
    QTest::newRow("note") << "note" << QSize(220, 180);
    QTest::newRow("unknown") << "gadget" << QSize(220, 250);
}

void TestPlacement::sizes()
{
    QFETCH(QString, type);
    QFETCH(QSize, size);
    QCOMPARE(placement::sizeFor(type), size);
}

void TestPlacement::position_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("visible");
    QTest::addColumn<QString>("templateKey");
    QTest::addColumn<int>("screenWidth");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("no template, first goes left") << "calculator" << 0 << "" << 1440 << QPoint(84, 247);
    QTest::newRow("no template, second goes right") << "calculator" << 1 << "" << 1440 << QPoint(1135, 247);
    QTest::newRow("unknown template acts as none") << "note" << 2 << "mosaic" << 1440 << QPoint(84, 247);
    QTest::newRow("top, none visible") << "note" << 0 << "top" << 1440 << QPoint(20, -3);
    QTest::newRow("top, one visible") << "note" << 1 << "top" << 1440 << QPoint(50, -3);
    QTest::newRow("top, two visible") << "note" << 2 << "top" << 1440 << QPoint(80, -3);
    QTest::newRow("Top in any case") << "note" << 1 << "Top" << 1440 << QPoint(50, -3);
    QTest::newRow("top wraps along the screen") << "note" << 40 << "top" << 1440 << QPoint(20 + 1200 % 1180, -3);
    QTest::newRow("bottom") << "timer" << 1 << "bottom" << 1440 << QPoint(50, 697);
    QTest::newRow("top on a screen too narrow") << "flashcards" << 3 << "top" << 520 << QPoint(20, -473);
    QTest::newRow("center left") << "note" << 0 << "center" << 1440 << QPoint(84, 247);
    QTest::newRow("center right") << "note" << 1 << "center" << 1440 << QPoint(1135, 247);
    QTest::newRow("center above") << "note" << 2 << "center" << 1440 << QPoint(374, -3);
    QTest::newRow("center below") << "note" << 3 << "center" << 1440 << QPoint(374, 697);
    QTest::newRow("center fifth goes left again") << "note" << 4 << "center" << 1440 << QPoint(84, 247);
}

void TestPlacement::position()
{
    QFETCH(QString, type);
    QFETCH(int, visible);
    QFETCH(QString, templateKey);
    QFETCH(int, screenWidth);
    QFETCH(QPoint, expected);
    QCOMPARE(placement::positionFor(type, kArea, visible, templateKey, screenWidth), expected);
}

namespace {
// A 1440 x 875 board under a 24 px menu bar, and its initial work area.
const QRect kLayout(0, 24, 1440, 851);
const QRect kBelowBar(324, 215, 792, 468); // right 1115, bottom 682
const QRect kTopArea(0, 279, 1440, 595);   // the "top" template's area there
} // namespace

void TestPlacement::freeSpot_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QVector<QRect>>("occupied");
    QTest::addColumn<QString>("templateKey");
    QTest::addColumn<QPoint>("expected");
    const QSize note(220, 180);
    QTest::newRow("empty board: the preferred spot, left") << kBelowBar << QVector<QRect>{} << "" << QPoint(84, 265);
    QTest::newRow("one elsewhere: the preferred spot, right")
        << kBelowBar << QVector<QRect>{QRect(1300, 30, 100, 100)} << "" << QPoint(1135, 265);
    QTest::newRow("both sides taken: above the area, pulled below the bar")
        << kBelowBar << QVector<QRect>{QRect(QPoint(84, 265), note), QRect(QPoint(1135, 265), note)} << ""
        << QPoint(374, 34);
    QTest::newRow("preferred spot half covered: the next spot along the side")
        << kBelowBar
        << QVector<QRect>{QRect(QPoint(84, 300), note), QRect(QPoint(1135, 265), note), QRect(QPoint(374, 34), note),
                          QRect(QPoint(374, 685), note)}
        << "center" << QPoint(1135, 455);
    QTest::newRow("top: the preferred spot above the area") << kTopArea << QVector<QRect>{} << "top" << QPoint(20, 79);
    QTest::newRow("top: taken, the next one along the row")
        << kTopArea << QVector<QRect>{QRect(QPoint(20, 79), note)} << "top" << QPoint(250, 79);
    QTest::newRow("a preferred spot off the screen is passed over")
        << QRect(200, 100, 1000, 700) << QVector<QRect>{} << "" << QPoint(1210, 150);
}

void TestPlacement::freeSpot()
{
    QFETCH(QRect, area);
    QFETCH(QVector<QRect>, occupied);
    QFETCH(QString, templateKey);
    QFETCH(QPoint, expected);
    const QSize size(220, 180);
    const QPoint spot = placement::freeSpot(size, area, kLayout, occupied, templateKey);
    QCOMPARE(spot, expected);
    QVERIFY(placement::isFree(QRect(spot, size), area, kLayout, occupied));
}

void TestPlacement::widgetsInARowNeverCoverEachOther_data()
{
    QTest::addColumn<QString>("templateKey");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("count");
    QTest::newRow("ten notes, no template") << "" << kBelowBar << "note" << 10;
    QTest::newRow("four calculators, center (all the room there is)") << "center" << kBelowBar << "calculator" << 4;
    QTest::newRow("six notes, top") << "top" << kTopArea << "note" << 6;
    QTest::newRow("six notes, bottom") << "bottom" << QRect(0, 24, 1440, 595) << "note" << 6;
}

void TestPlacement::widgetsInARowNeverCoverEachOther()
{
    QFETCH(QString, templateKey);
    QFETCH(QRect, area);
    QFETCH(QString, type);
    QFETCH(int, count);
    const QSize size = placement::sizeFor(type);
    QVector<QRect> placed;
    for (int i = 0; i < count; ++i) {
        const QRect r(placement::freeSpot(size, area, kLayout, placed, templateKey), size);
        QVERIFY2(placement::isFree(r, area, kLayout, placed), qPrintable(QStringLiteral("widget %1").arg(i)));
        placed.append(r);
    }
}

void TestPlacement::fullBoardCascades()
{
    // A small screen whose every spot is taken: new widgets step down and right, none on another's corner.
    const QRect layout(0, 24, 640, 456);
    const QRect area(100, 150, 440, 200);
    QVector<QRect> placed = {QRect(10, 34, 620, 110), QRect(10, 360, 620, 110)};
    for (int i = 0; i < 5; ++i) {
        const QPoint p = placement::freeSpot(QSize(220, 180), area, layout, placed, QString());
        QVERIFY(layout.contains(QRect(p, QSize(220, 180))));
        for (const QRect& other : placed)
            QVERIFY2(other.topLeft() != p, qPrintable(QStringLiteral("%1, %2").arg(p.x()).arg(p.y())));
        placed.append(QRect(p, QSize(220, 180)));
    }
    // Widgets whose preferred spot is the same (every other one, left of the area) step down the cascade.
    QCOMPARE(placed[4].topLeft() - placed[2].topLeft(), QPoint(placement::kCascadeStep, placement::kCascadeStep));
}

QTEST_GUILESS_MAIN(TestPlacement)
#include "tst_placement.moc"
