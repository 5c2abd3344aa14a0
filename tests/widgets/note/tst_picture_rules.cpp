/*
 * Checks the arithmetic that decides which files count as pictures, how large a picture is stored
 * and shown, how dragging resizes it, where its handle sits and how PNG bytes become a data URI.
 * Qt Test runs a function ending in _data first and then calls its partner once per row, passing
 * values by column name through QFETCH. The functions share no state, so their order does not
 * matter.
 */
#include "widgets/note/picture_rules.h"

#include <QTest>

class TestPictureRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void picturesByName_data();
    void picturesByName();
    void textByName_data();
    void textByName();
    void storedAndShownSizes_data();
    void storedAndShownSizes();
    void draggedSizes_data();
    void draggedSizes();
    void draggedSizeNeedsBothSides_data();
    void draggedSizeNeedsBothSides();
    void handleSitsAtTheCaretsLineEnd();
    void dataUriCarriesThePng();
};

void TestPictureRules::picturesByName_data()
{
    QTest::addColumn<QString>("path");
    // The bare file name doubles as the row's tag, so a failure names the extension concerned.
    for (const char* name : {"a.bmp", "a.gif", "a.jpg", "a.png", "a.svg", "a.jpeg", "a.tiff", "a.webp"})
        QTest::newRow(name) << QStringLiteral("/tmp/") + QLatin1String(name);
    QTest::newRow("upper-case PNG") << QStringLiteral("/tmp/PHOTO.PNG");
    QTest::newRow("mixed-case JPEG") << QStringLiteral("/tmp/photo.JpEg");
}

void TestPictureRules::picturesByName()
{
    QFETCH(QString, path);
    QVERIFY(picturerules::isImageFile(path));
}

void TestPictureRules::textByName_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("tif is not tiff") << QStringLiteral("/tmp/scan.tif");
    QTest::newRow("pdf") << QStringLiteral("/tmp/manual.pdf");
    QTest::newRow("text") << QStringLiteral("/tmp/notes.txt");
    QTest::newRow("picture extension in the middle") << QStringLiteral("/tmp/photo.png.txt");
    // The name is "png" with no dot before it, so matching the last three letters alone would
    // wrongly accept it.
    QTest::newRow("extension without its dot") << QStringLiteral("/tmp/png");
}

void TestPictureRules::textByName()
{
    QFETCH(QString, path);
    QVERIFY(!picturerules::isImageFile(path));
}

void TestPictureRules::storedAndShownSizes_data()
{
    QTest::addColumn<QSize>("original");
    QTest::addColumn<QSize>("stored");
    QTest::addColumn<QSize>("shown");
    // The width shrinks by ten to 400 x 300. Showing that 300 wide gives a height of 300 * 300 /
    // 400 = 225.
    QTest::newRow("photograph scaled to 400 x 300, shown 300 wide")
        << QSize(4000, 3000) << QSize(400, 300) << QSize(300, 225);
    QTest::newRow("small picture as it is") << QSize(200, 100) << QSize(200, 100) << QSize(200, 100);
    // 100 * 300 / 350 is 85.7, and the fraction is dropped, giving 85.
    QTest::newRow("wide but fitting: shown 300 wide, height rounded down")
        << QSize(350, 100) << QSize(350, 100) << QSize(300, 85);
    QTest::newRow("tall picture limited by the height") << QSize(600, 1200) << QSize(150, 300) << QSize(150, 300);
    QTest::newRow("exactly the limit") << QSize(400, 300) << QSize(400, 300) << QSize(300, 225);
    // Scaling by 1/50 leaves a height of 0.06, and the second step gives 0.75. Both are raised to
    // 1, since a height of 0 would leave nothing to draw.
    QTest::newRow("very thin picture keeps a pixel") << QSize(20000, 3) << QSize(400, 1) << QSize(300, 1);
}

void TestPictureRules::storedAndShownSizes()
{
    QFETCH(QSize, original);
    QFETCH(QSize, stored);
    QFETCH(QSize, shown);
    const QSize fitted = picturerules::fitWithin(original, QSize(400, 300));
    QCOMPARE(fitted, stored);
    // The shown size derives from the stored size, not from the original, so rounding in the first
    // step carries into the second.
    QCOMPARE(picturerules::displaySize(fitted, 300), shown);
}

void TestPictureRules::draggedSizes_data()
{
    QTest::addColumn<QSize>("start");
    QTest::addColumn<int>("dx");
    QTest::addColumn<QSize>("expected");
    // 225 * 350 / 300 is 262.5, which is cut to 262.
    QTest::newRow("50 px right widens by 50, height follows") << QSize(300, 225) << 50 << QSize(350, 262);
    QTest::newRow("left shrinks") << QSize(300, 225) << -100 << QSize(200, 150);
    QTest::newRow("no movement") << QSize(300, 85) << 0 << QSize(300, 85);
    // The width would be -100 and is held at 20. The matching height, 15, is then raised to 20 as
    // well, so the proportions give way to the minimum.
    QTest::newRow("never below 20 px") << QSize(300, 225) << -400 << QSize(20, 20);
    QTest::newRow("wide picture's height stops at 20") << QSize(300, 30) << -200 << QSize(100, 20);
}

void TestPictureRules::draggedSizes()
{
    QFETCH(QSize, start);
    QFETCH(int, dx);
    QFETCH(QSize, expected);
    QCOMPARE(picturerules::draggedSize(start.width(), start.height(), dx, 20), std::optional<QSize>(expected));
}

void TestPictureRules::draggedSizeNeedsBothSides_data()
{
    QTest::addColumn<QSize>("start");
    QTest::newRow("no height") << QSize(300, 0);
    QTest::newRow("no width") << QSize(0, 225);
}

void TestPictureRules::draggedSizeNeedsBothSides()
{
    QFETCH(QSize, start);
    // With one side 0 there is no ratio to keep, so the result is an empty optional instead of a
    // size.
    QVERIFY(!picturerules::draggedSize(start.width(), start.height(), 50, 20));
}

void TestPictureRules::handleSitsAtTheCaretsLineEnd()
{
    const QRect caret(310, 4, 1, 230); // caret after a picture: its right edge, the line's full height
    const QRect handle = picturerules::handleRect(caret, 20);
    QCOMPARE(handle.size(), QSize(20, 20));
    // QRect::right() is left + width - 1, so a handle 20 px wide ending at 310 starts at x = 291.
    QCOMPARE(handle.right(), 310);
    QCOMPARE(handle.bottom(), caret.bottom());
}

void TestPictureRules::dataUriCarriesThePng()
{
    const QByteArray png("\x89PNG\r\n\x1a\n-bytes-", 15);
    const QString uri = picturerules::pngDataUri(png);
    QVERIFY(uri.startsWith(QLatin1String("data:image/png;base64,")));
    // The prefix "data:image/png;base64," is 22 characters long, so mid(22) leaves just the
    // payload.
    QCOMPARE(QByteArray::fromBase64(uri.mid(22).toLatin1()), png);
}

QTEST_MAIN(TestPictureRules)
#include "tst_picture_rules.moc"
