/*
 * Pins down how boardcover::visiblePart cuts a region by the opaque areas of items stacked above
 * it. Two panels are adopted on a fresh board for each data row, the lower one at the board's
 * origin, and the question is put through the lower panel, its label and the upper panel. A second
 * test follows opaqueArea through changes of style sheet and size.
 */
#include "fake_board.h"

#include "widgets/frame/base_widget.h"
#include "widgets/frame/board_cover.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace {
// A framed widget with a label inside, its panel in `color` (any CSS colour, alpha included).
class Panel : public BaseWidget {
public:
    Panel(BoardInterface* board, const QRect& geometry, const QString& color)
        : BaseWidget(board, Record::object())
    {
        auto* layout = new QVBoxLayout(fondo);
        label = new QLabel(QStringLiteral("12:00:00"), fondo);
        layout->addWidget(label);
        setGeometry(geometry);
        // The id selector takes effect only while fondo bears the name fondoNotilla. The call to
        // finishConstruction comes last, once label, geometry and colour are in place.
        fondo->setStyleSheet(QStringLiteral("#fondoNotilla { background-color: %1; border-radius: 8px; }").arg(color));
        finishConstruction();
    }
    Record to_dict() const override { return baseRecord(QStringLiteral("panel"), QString()); }

    QLabel* label = nullptr;
};
} // namespace

class TestBoardCover : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void hiddenUnderOpaqueMiddles_data();
    void hiddenUnderOpaqueMiddles();
    void opaqueAreaFollowsTheLook();

private:
    QTemporaryDir* dir_ = nullptr;
    FakeBoard* board_ = nullptr;
};

void TestBoardCover::init()
{
    dir_ = new QTemporaryDir;
    board_ = new FakeBoard(dir_->path());
    board_->restoring = true; // no fades
    board_->show();
}

void TestBoardCover::cleanup()
{
    delete board_;
    delete dir_;
}

void TestBoardCover::hiddenUnderOpaqueMiddles_data()
{
    QTest::addColumn<QRect>("above");   // geometry of the item stacked above
    QTest::addColumn<QString>("color"); // its panel colour
    QTest::addColumn<QString>("state"); // "shown", "hidden", "fading"
    QTest::addColumn<QRect>("changed"); // in the lower item's coordinates
    QTest::addColumn<QRect>("visible"); // what is left, in the same coordinates (empty: nothing)
    const QRect spot(50, 50, 20, 10);
    QTest::newRow("under an opaque middle") << QRect(0, 0, 300, 300) << "#ffffcc"
                                            << "shown" << spot << QRect();
    // The spot covers x 50 to 69 and the upper panel starts at x 60, so 10 of the 20 columns stay
    // visible.
    QTest::newRow("half under it") << QRect(60, 0, 300, 300) << "#ffffcc"
                                   << "shown" << spot << QRect(50, 50, 10, 10);
    // The overlap is the upper panel's first 15 columns and 5 rows. All of it stays visible, even
    // the columns past the 8 px corner radius, so the opaque area leaves out more than the rounded
    // pixels themselves.
    QTest::newRow("under its rounded corner") << QRect(55, 55, 300, 300) << "#ffffcc"
                                              << "shown" << spot << spot;
    QTest::newRow("beside it") << QRect(200, 200, 100, 100) << "#ffffcc"
                               << "shown" << spot << spot;
    QTest::newRow("under a see-through panel") << QRect(0, 0, 300, 300) << "rgba(255, 255, 204, 128)"
                                               << "shown" << spot << spot;
    QTest::newRow("under a hidden item") << QRect(0, 0, 300, 300) << "#ffffcc"
                                         << "hidden" << spot << spot;
    QTest::newRow("under a fading item") << QRect(0, 0, 300, 300) << "#ffffcc"
                                         << "fading" << spot << spot;
}

void TestBoardCover::hiddenUnderOpaqueMiddles()
{
    QFETCH(QRect, above);
    QFETCH(QString, color);
    QFETCH(QString, state);
    QFETCH(QRect, changed);
    QFETCH(QRect, visible);
    auto* lower = board_->adopt(new Panel(board_, QRect(0, 0, 250, 250), QStringLiteral("#ccffcc")));
    auto* upper = board_->adopt(new Panel(board_, above, color));
    if (state == QLatin1String("hidden"))
        upper->hide();
    // The effect makes the panel translucent while its style sheet stays opaque, so the colour
    // alone cannot decide what is covered.
    if (state == QLatin1String("fading"))
        upper->setGraphicsEffect(new QGraphicsOpacityEffect);
    QCOMPARE(boardcover::visiblePart(lower, changed), QRegion(visible));
    // Seen from a child of the lower item, in the child's coordinates.
    const QPoint at = lower->label->mapTo(lower, QPoint(0, 0));
    // The label's origin lies at `at` inside the lower panel, so subtracting it turns panel
    // coordinates into label coordinates: with an origin of (9, 9), (50, 50) becomes (41, 41).
    QCOMPARE(boardcover::visiblePart(lower->label, QRegion(changed.translated(-at))), QRegion(visible).translated(-at));
    // The upper item itself is never hidden by what lies beneath it.
    QCOMPARE(boardcover::visiblePart(upper, QRegion(10, 10, 5, 5)), QRegion(10, 10, 5, 5));
}

void TestBoardCover::opaqueAreaFollowsTheLook()
{
    auto* panel = board_->adopt(new Panel(board_, QRect(0, 0, 200, 100), QStringLiteral("#ffffcc")));
    QVERIFY(panel->opaqueArea().contains(QPoint(100, 50)));
    QVERIFY(!panel->opaqueArea().contains(QPoint(2, 2)));
    // The sheet is set on the background directly, so opaqueArea has to follow the new alpha of
    // 100 rather than keep its earlier answer.
    panel->background()->setStyleSheet(
        QStringLiteral("#fondoNotilla { background-color: rgba(0, 0, 0, 100); border-radius: 8px; }"));
    QVERIFY(panel->opaqueArea().isEmpty());
    panel->cambiar_color();
    panel->resize(300, 150);
    // This point lies outside the former 200 x 100 size, so an area kept from before the resize
    // would fail here.
    QVERIFY(panel->opaqueArea().contains(QPoint(250, 120)));
}

QTEST_MAIN(TestBoardCover)
#include "tst_board_cover.moc"
