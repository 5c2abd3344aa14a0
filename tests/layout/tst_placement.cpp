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

QTEST_GUILESS_MAIN(TestPlacement)
#include "tst_placement.moc"
