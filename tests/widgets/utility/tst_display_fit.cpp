/*
 * Checks how a value is fitted into a display of limited width: the largest font size that holds
 * it is chosen, and at the smallest size the text is cut with an ellipsis. The width function is
 * passed in, so widthAt() replaces real font metrics and the expected sizes can be computed by
 * hand.
 */
#include "widgets/utility/display_fit.h"

#include <QTest>

namespace {
// A font whose every character is 0.6 of its pixel size wide, rounded up; the ellipsis counts as one character.
int widthAt(int pixelSize, const QString& text)
{
    // Adding 9 before dividing by 10 rounds up in integers: 19 characters at 15 px give (1710 + 9)
    // / 10 = 171, and at 16 px 183, which is too wide for 178.
    return (static_cast<int>(text.size()) * pixelSize * 6 + 9) / 10;
}
} // namespace

class TestDisplayFit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fit_data();
    void fit();
};

void TestDisplayFit::fit_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("available");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("elided");
    // 178 px: the display of a 220 px calculator; 18 px down to 10 px.
    QTest::newRow("short value at the largest size") << "3.5" << 178 << 18 << "3.5" << false;
    // 16 characters at 18 px take exactly 173, so a width equal to the room still counts as
    // fitting.
    QTest::newRow("exactly fitting at the largest size")
        << QString(16, QLatin1Char('9')) << 173 << 18 << QString(16, QLatin1Char('9')) << false;
    QTest::newRow("19 characters shrink to 15 px")
        << "0.30000000000000004" << 178 << 15 << "0.30000000000000004" << false;
    QTest::newRow("22 digits shrink to 13 px")
        << "9999999999800000000001" << 178 << 13 << "9999999999800000000001" << false;
    // At 10 px a character takes 6, so 29 of them take 174 and 30 would take 180. That leaves 28
    // digits and the ellipsis.
    QTest::newRow("61 digits: the start and an ellipsis at the floor")
        << "1606938044258990275541962092341162602522202993782792835301376" << 178 << 10
        << QStringLiteral("1606938044258990275541962092…") << true;
    QTest::newRow("no room at all still shows one character") << "12345" << 3 << 10 << QStringLiteral("1…") << true;
    QTest::newRow("empty value") << "" << 178 << 18 << "" << false;
}

void TestDisplayFit::fit()
{
    QFETCH(QString, value);
    QFETCH(int, available);
    QFETCH(int, pixelSize);
    QFETCH(QString, text);
    QFETCH(bool, elided);
    const displayfit::Fit result = displayfit::fit(value, available, 18, 10, widthAt);
    QCOMPARE(result.pixelSize, pixelSize);
    QCOMPARE(result.text, text);
    QCOMPARE(result.elided, elided);
    // One character and the ellipsis take 12 at the floor size. The row with 3 px cannot meet
    // that, so the width check is skipped there.
    if (available >= widthAt(10, QStringLiteral("1…")))
        QVERIFY(widthAt(result.pixelSize, result.text) <= available);
}

QTEST_GUILESS_MAIN(TestDisplayFit)
#include "tst_display_fit.moc"
