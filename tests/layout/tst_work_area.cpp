#include "layout/work_area.h"

#include <QTest>

// The initial area for a 1440 x 875 screen: left 324, top 197, 792 x 481 (right 1115, bottom 677).
static const QRect kArea(324, 197, 792, 481);

class TestWorkArea : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initialArea();
    void grab_data();
    void grab();
    void resize_data();
    void resize();
    void belowMenuBar_data();
    void belowMenuBar();
};

void TestWorkArea::initialArea()
{
    QCOMPARE(workarea::centred(QSize(1440, 875), 0.55), kArea);
    QCOMPARE(workarea::centred(QSize(1440, 875), 0.8), QRect(144, 87, 1152, 700));
}

void TestWorkArea::grab_data()
{
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<QString>("grabbed");
    QTest::newRow("corner beats edge (3, 3 inside)") << QPoint(327, 200) << "izq-arr";
    QTest::newRow("left edge 11 px outside") << QPoint(313, 437) << "izq";
    QTest::newRow("13 px outside grabs nothing") << QPoint(311, 437) << "";
    QTest::newRow("in line with the left edge, 20 px above") << QPoint(324, 177) << "";
    QTest::newRow("right edge") << QPoint(1120, 400) << "der";
    QTest::newRow("top edge") << QPoint(700, 190) << "arr";
    QTest::newRow("bottom edge") << QPoint(700, 689) << "aba";
    QTest::newRow("bottom-right corner") << QPoint(1120, 682) << "der-aba";
    QTest::newRow("top-right corner") << QPoint(1115, 197) << "der-arr";
    QTest::newRow("bottom-left corner") << QPoint(324, 687) << "izq-aba";
    QTest::newRow("middle of the area") << QPoint(700, 400) << "";
}

void TestWorkArea::grab()
{
    QFETCH(QPoint, pos);
    QFETCH(QString, grabbed);
    QString found = workarea::cornerAt(kArea, pos);
    if (found.isEmpty())
        found = workarea::edgeAt(kArea, pos);
    QCOMPARE(found, grabbed);
}

void TestWorkArea::resize_data()
{
    QTest::addColumn<QString>("direction");
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("left edge to 300 re-centres both edges")
        << "izq" << QPoint(300, 400) << QRect(QPoint(313, 197), QPoint(1128, 677));
    QTest::newRow("corner moves two edges")
        << "der-aba" << QPoint(1135, 697) << QRect(QPoint(315, 187), QPoint(1126, 687));
    QTest::newRow("right edge dragged past the left is normalised")
        << "der" << QPoint(200, 400) << QRect(QPoint(659, 197), QPoint(781, 677));
}

void TestWorkArea::resize()
{
    QFETCH(QString, direction);
    QFETCH(QPoint, pointer);
    QFETCH(QRect, expected);
    const QRect r = workarea::resized(kArea, direction, pointer, QSize(1440, 875));
    QCOMPARE(r, expected);
    QVERIFY(r.width() > 0 && r.height() > 0);
    QVERIFY(qAbs(r.center().x() - 720) <= 1);
}

void TestWorkArea::belowMenuBar_data()
{
    // The layout area of a 1440 x 875 board under a 24 px menu bar.
    QTest::addColumn<QString>("direction");
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("left edge re-centres in the area below the bar")
        << "izq" << QPoint(300, 400) << QRect(QPoint(313, 216), QPoint(1128, 683));
    QTest::newRow("top edge at the screen's top grows about the centre below the bar")
        << "arr" << QPoint(700, 0) << QRect(QPoint(325, 108), QPoint(1116, 790));
    QTest::newRow("corner dragged far past the screen stops at the edges of the area below the bar")
        << "der-aba" << QPoint(3000, 3000) << QRect(QPoint(0, 24), QPoint(1439, 874));
}

void TestWorkArea::belowMenuBar()
{
    QFETCH(QString, direction);
    QFETCH(QPoint, pointer);
    QFETCH(QRect, expected);
    const QRect layout(0, 24, 1440, 851);
    const QRect start = workarea::centred(layout, 0.55);
    QCOMPARE(start, QRect(324, 24 + 191, 792, 468));
    const QRect r = workarea::resized(start, direction, pointer, layout);
    QCOMPARE(r, expected);
    QVERIFY(layout.contains(r));
}

QTEST_GUILESS_MAIN(TestWorkArea)
#include "tst_work_area.moc"
