/*
 * Checks frame arithmetic on plain values, without a widget: cornerAt turns a press position into
 * a corner name or no corner, and resizedGeometry turns a start rectangle, a corner name and the
 * pointer's displacement into a new rectangle. The rows pin down the zone edges and the clamp at
 * the minimum size.
 */
#include "widgets/frame/frame_geometry.h"

#include <QTest>

class TestFrameGeometry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cornerAt_data();
    void cornerAt();
    void resizedGeometry_data();
    void resizedGeometry();
};

void TestFrameGeometry::cornerAt_data()
{
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<QString>("corner");
    // A 220 x 250 frame with the 15 px press zones.
    QTest::newRow("top-left at the zone's edge") << QPoint(15, 15) << "top-left";
    // Both coordinates must lie in the zone; y = 15 alone is not enough.
    QTest::newRow("one past the zone drags") << QPoint(16, 15) << "";
    QTest::newRow("hover-only distance drags") << QPoint(18, 18) << "";
    // The far zones begin at size minus zone: 220 - 15 = 205 across and 250 - 15 = 235 down.
    QTest::newRow("top-right") << QPoint(205, 0) << "top-right";
    QTest::newRow("bottom-left") << QPoint(0, 235) << "bottom-left";
    QTest::newRow("bottom-right") << QPoint(219, 249) << "bottom-right";
    QTest::newRow("middle") << QPoint(110, 125) << "";
}

void TestFrameGeometry::cornerAt()
{
    QFETCH(QPoint, pos);
    QFETCH(QString, corner);
    QCOMPARE(framegeom::cornerAt(pos, QSize(220, 250), 15), corner);
}

void TestFrameGeometry::resizedGeometry_data()
{
    QTest::addColumn<QRect>("start");
    QTest::addColumn<QString>("direction");
    QTest::addColumn<QPoint>("delta");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QRect>("expected");
    const QRect frame(100, 100, 220, 250);
    QTest::newRow("grow bottom-right") << frame << "bottom-right" << QPoint(30, 40) << QSize(150, 150)
                                       << QRect(100, 100, 250, 290);
    // The clamp leaves one pixel more than the minimum: 220 - 200 = 20 is raised to 151, not 150.
    QTest::newRow("shrink bottom-right to the clamp")
        << frame << "bottom-right" << QPoint(-200, -200) << QSize(150, 150) << QRect(100, 100, 151, 151);
    // The right and bottom sides stay put at 100 + 220 = 320 and 100 + 250 = 350, so the clamped
    // origin is 320 - 151 = 169 and 350 - 151 = 199.
    QTest::newRow("top-left far right and down keeps bottom-right")
        << frame << "top-left" << QPoint(1000, 1000) << QSize(150, 150) << QRect(169, 199, 151, 151);
    QTest::newRow("top-right moves top and right only")
        << frame << "top-right" << QPoint(10, -10) << QSize(150, 150) << QRect(100, 90, 230, 260);
    QTest::newRow("note clamps to 101 x 81")
        << QRect(0, 0, 220, 180) << "top-left" << QPoint(500, 500) << QSize(100, 80) << QRect(119, 99, 101, 81);
    QTest::newRow("note bottom-left") << QRect(0, 0, 220, 180) << "bottom-left" << QPoint(-20, 20) << QSize(100, 80)
                                      << QRect(-20, 0, 240, 200);
}

void TestFrameGeometry::resizedGeometry()
{
    QFETCH(QRect, start);
    QFETCH(QString, direction);
    QFETCH(QPoint, delta);
    QFETCH(QSize, minimum);
    QFETCH(QRect, expected);
    QCOMPARE(framegeom::resizedGeometry(start, direction, delta, minimum), expected);
}

// Points, sizes and rectangles need no QApplication, so a guiless main is enough.
QTEST_GUILESS_MAIN(TestFrameGeometry)
#include "tst_frame_geometry.moc"
