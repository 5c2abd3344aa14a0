#include "widgets/frame/styled_background.h"

#include "../../support/picture_compare.h"

#include <QFrame>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOption>
#include <QTest>

namespace {
// Antialiased corners drawn at different places in a picture come out a step or two apart.
constexpr int kRounding = 2;

// A transparent picture to render a widget of `size` into at `ratio` device pixels per pixel.
QImage canvas(const QSize& size, qreal ratio)
{
    QImage image((QSizeF(size) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

// The panel's look as the style draws a plain widget's styled background, which the panel replaces.
QImage styled(const QString& sheet, const QSize& size, qreal ratio, bool enabled = true)
{
    QWidget parent;
    parent.setEnabled(enabled);
    auto* plain = new QWidget(&parent);
    plain->setObjectName(QStringLiteral("fondoNotilla"));
    plain->setAttribute(Qt::WA_StyledBackground);
    plain->setStyleSheet(sheet);
    plain->resize(size);
    QImage image = canvas(size, ratio);
    plain->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    return image;
}

// A frame that draws its styled background as board items do.
class StyledFrame : public QFrame {
public:
    StyledBackground background;

protected:
    bool event(QEvent* event) override
    {
        return background.event(this, event, [&] { return QFrame::event(event); });
    }
    void paintEvent(QPaintEvent* event) override
    {
        background.paint(this);
        QFrame::paintEvent(event);
    }
};

QImage drawn(QWidget& panel, qreal ratio)
{
    QImage image = canvas(panel.size(), ratio);
    panel.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    return image;
}
} // namespace

class TestStyledBackground : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void looksAsTheStyleDrawsIt_data();
    void looksAsTheStyleDrawsIt();
    void followsItsStyleSheet();
    void framesLookAsTheStyleDrawsThem_data();
    void framesLookAsTheStyleDrawsThem();
    void deletedLaterIsNotTouchedAgain();
};

void TestStyledBackground::looksAsTheStyleDrawsIt_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<bool>("fromParts");

    const QString note = QStringLiteral(
        "#fondoNotilla { background-color: #ffffcc; border-radius: 8px; border: 1px solid rgba(0, 0, 0, 0.2); }");
    QTest::newRow("note") << note << QSize(250, 200) << qreal(1) << true;
    QTest::newRow("odd size") << note << QSize(151, 97) << qreal(1) << true;
    QTest::newRow("2x screen") << note << QSize(250, 200) << qreal(2) << true;
    QTest::newRow("large radius within the parts")
        << QStringLiteral("#fondoNotilla { background-color: #99ccff; border-radius: 12px; "
                          "border: 1px solid rgba(0, 0, 0, 0.08); }")
        << QSize(420, 520) << qreal(1) << true;
    QTest::newRow("no border") << QStringLiteral("#fondoNotilla { background-color: #ffffff; border-radius: 8px; "
                                                 "border: none; }")
                               << QSize(220, 250) << qreal(1) << true;
    QTest::newRow("without selector") << QStringLiteral("background-color: #3a3a3a; border-radius: 8px;")
                                      << QSize(220, 300) << qreal(1) << true;
    QTest::newRow("see-through colour")
        << QStringLiteral("#fondoNotilla { background-color: rgba(255, 0, 0, 100); border-radius: 8px; }")
        << QSize(200, 200) << qreal(1) << true;
    QTest::newRow("thick border") << QStringLiteral("#fondoNotilla { background-color: #ccffcc; border-radius: 10px; "
                                                    "border: 3px solid #333; }")
                                  << QSize(300, 200) << qreal(1) << true;
    // Looks that nine parts cannot make are drawn by the style.
    QTest::newRow("gradient") << QStringLiteral("#fondoNotilla { background: qlineargradient(x1:0, y1:0, x2:0, "
                                                "y2:1, stop:0 #fff, stop:1 #00f); border-radius: 8px; }")
                              << QSize(250, 200) << qreal(1) << false;
    QTest::newRow("radius beyond the parts")
        << QStringLiteral("#fondoNotilla { background-color: #ffcc99; border-radius: 30px; }") << QSize(250, 200)
        << qreal(1) << false;
    QTest::newRow("smaller than the parts") << note << QSize(40, 200) << qreal(1) << false;
    QTest::newRow("fractional scale") << note << QSize(250, 200) << qreal(1.5) << false;
}

void TestStyledBackground::looksAsTheStyleDrawsIt()
{
    QFETCH(QString, sheet);
    QFETCH(QSize, size);
    QFETCH(qreal, ratio);
    QFETCH(bool, fromParts);

    QWidget parent;
    auto* panel = new PanelBackground(&parent);
    panel->setObjectName(QStringLiteral("fondoNotilla"));
    panel->setStyleSheet(sheet);
    panel->resize(size);
    const QImage picture = drawn(*panel, ratio);
    QCOMPARE(panel->drewFromParts(), fromParts);
    QVERIFY2(largestDifference(picture, styled(sheet, size, ratio)) <= kRounding, qPrintable(sheet));
}

void TestStyledBackground::followsItsStyleSheet()
{
    // A new colour, a resize and the disabled state each draw what the style would draw now.
    QWidget parent;
    auto* panel = new PanelBackground(&parent);
    panel->setObjectName(QStringLiteral("fondoNotilla"));
    const auto sheet = [](const char* color) {
        return QStringLiteral("#fondoNotilla { background-color: %1; border-radius: 8px; "
                              "border: 1px solid rgba(0, 0, 0, 0.2); } #fondoNotilla:disabled { background: #888; }")
            .arg(QLatin1String(color));
    };
    panel->setStyleSheet(sheet("#ffffcc"));
    panel->resize(200, 150);
    QVERIFY(largestDifference(drawn(*panel, 1), styled(sheet("#ffffcc"), QSize(200, 150), 1)) <= kRounding);
    panel->setStyleSheet(sheet("#ff9999"));
    QVERIFY(largestDifference(drawn(*panel, 1), styled(sheet("#ff9999"), QSize(200, 150), 1)) <= kRounding);
    panel->resize(320, 90);
    QVERIFY(largestDifference(drawn(*panel, 1), styled(sheet("#ff9999"), QSize(320, 90), 1)) <= kRounding);
    QVERIFY(panel->drewFromParts());

    // A disabled panel takes its rule for the disabled state.
    panel->setEnabled(false);
    const QImage expected = styled(sheet("#ff9999"), QSize(320, 90), 1, false);
    const QImage picture = drawn(*panel, 1);
    QVERIFY(largestDifference(picture, expected) <= kRounding);
    QCOMPARE(picture.pixelColor(160, 45), QColor(0x88, 0x88, 0x88));
}

void TestStyledBackground::framesLookAsTheStyleDrawsThem_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<bool>("fromParts");
    // The board items' frame: an outline with nothing inside, whose middle is left alone.
    QTest::newRow("outline") << QStringLiteral("QFrame { border: 1px solid rgba(0, 0, 0, 30%); border-radius: 8px; "
                                               "background: transparent; }")
                             << true;
    QTest::newRow("filled") << QStringLiteral("QFrame { border: 2px solid #333; border-radius: 6px; "
                                              "background: #ccffcc; }")
                            << true;
    // Without a rule the style draws no background, and neither does the frame.
    QTest::newRow("no rule") << QString() << false;
}

void TestStyledBackground::framesLookAsTheStyleDrawsThem()
{
    QFETCH(QString, sheet);
    QFETCH(bool, fromParts);

    QWidget parent;
    auto* frame = new StyledFrame;
    frame->setParent(&parent);
    frame->setStyleSheet(sheet);
    frame->resize(260, 180);
    auto* plain = new QFrame(&parent);
    plain->setStyleSheet(sheet);
    plain->resize(260, 180);
    const QImage picture = drawn(*frame, 1);
    QCOMPARE(frame->background.drewFromParts(), fromParts);
    QVERIFY(largestDifference(picture, drawn(*plain, 1)) <= kRounding);
    // Whatever it draws, Qt does not draw it a second time.
    QVERIFY(!frame->testAttribute(Qt::WA_StyledBackground));
}

void TestStyledBackground::deletedLaterIsNotTouchedAgain()
{
    // A deferred delete deletes the widget inside its base class's event(); nothing may follow it there (the
    // sanitizer build reports any use of the freed widget).
    QPointer<PanelBackground> panel = new PanelBackground;
    panel->setStyleSheet(QStringLiteral("background-color: #ffffcc; border-radius: 8px;"));
    panel->resize(100, 100);
    panel->deleteLater();
    QTRY_VERIFY(panel.isNull());
}

QTEST_MAIN(TestStyledBackground)
#include "tst_styled_background.moc"
