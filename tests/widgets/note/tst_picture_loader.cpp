/*
 * Checks PictureLoader at its three entry points: reading a file fitted to a box, fitting an image
 * already in memory, and encoding an image as a data URI. The data-driven tests first make their
 * input, as a file in a shared temporary directory or as a QImage, then compare the result's size
 * and error. Success means an image with an empty error, refusal a null image with a message.
 */
#include "picture_fixtures.h"

#include "widgets/note/picture_loader.h"

#include <QTemporaryDir>
#include <QTest>

class TestPictureLoader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsFittedPictures_data();
    void readsFittedPictures();
    void refusesWhatItCannotRead_data();
    void refusesWhatItCannotRead();
    void encodesAsPngDataUri();
    void fitsDecodedPictures_data();
    void fitsDecodedPictures();

private:
    // One directory serves the whole run, and files of earlier rows stay in it. File names must
    // therefore be unique, and no row may create "missing.png".
    QTemporaryDir dir_;
};

void TestPictureLoader::readsFittedPictures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("expected");
    // The box is 400 × 300 and the smaller ratio decides, keeping the proportions. Here both are
    // 0.1; 800 × 300 gives 0.5 and 400 × 150, and 1000 × 1000 gives 0.3 and 300 × 300. A picture
    // that already fits is not enlarged.
    QTest::newRow("photograph") << QStringLiteral("photo.jpg") << QSize(4000, 3000) << QSize(400, 300);
    QTest::newRow("small PNG unchanged") << QStringLiteral("small.png") << QSize(350, 100) << QSize(350, 100);
    QTest::newRow("upper-case extension") << QStringLiteral("SHOT.PNG") << QSize(800, 300) << QSize(400, 150);
    QTest::newRow("BMP scaled after reading") << QStringLiteral("plain.bmp") << QSize(1000, 1000) << QSize(300, 300);
    // 36 megapixels need 144 MB at full size, over the decoder's limit: only reading it scaled works.
    QTest::newRow("large JPEG scaled while reading")
        << QStringLiteral("large.jpg") << QSize(6000, 6000) << QSize(300, 300);
    QTest::newRow("SVG drawn at the fitted size")
        << QStringLiteral("drawing.svg") << QSize(800, 600) << QSize(400, 300);
}

void TestPictureLoader::readsFittedPictures()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(QSize, expected);
    const QString path = dir_.filePath(name);
    // The 36-megapixel picture is built in 8-bit grey, 36 MB in place of the 144 MB that 32-bit
    // colour would need. The 12 megapixels of the photograph stay under the limit and take the
    // last branch, which gets its format from the file extension.
    if (name.endsWith(QLatin1String(".svg")))
        QVERIFY(fixtures::writeSvg(path, size));
    else if (size.width() * size.height() > 20 * 1000 * 1000)
        QVERIFY(QImage(size, QImage::Format_Grayscale8).save(path, "JPEG", 30));
    else
        QVERIFY(fixtures::writePicture(path, size, name.section(QLatin1Char('.'), -1).toLatin1().constData()));

    const PictureLoader::Result result = PictureLoader::read(path, QSize(400, 300));
    QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
    QCOMPARE(result.image.size(), expected);
}

void TestPictureLoader::refusesWhatItCannotRead_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    // Wrong content, an empty file, a cut file and a missing one share this message; only the size
    // limit has a text of its own.
    const QString invalid = QStringLiteral("File is not a valid image");
    QTest::newRow("text named as a picture") << QStringLiteral("fake.png") << QByteArray("not a picture") << invalid;
    QTest::newRow("empty file") << QStringLiteral("empty.jpg") << QByteArray() << invalid;
    // The length is given because the data holds zero bytes: without it QByteArray would stop at
    // the first one and keep 8 bytes instead of 10.
    QTest::newRow("truncated PNG") << QStringLiteral("cut.png") << QByteArray("\x89PNG\r\n\x1a\n\0\0", 10) << invalid;
    QTest::newRow("missing file") << QStringLiteral("missing.png") << QByteArray() << invalid;
    // 400 megapixels: refused from the header alone, without decoding or allocating the picture.
    QTest::newRow("20000 x 20000 picture") << QStringLiteral("huge.png") << QByteArray()
                                           << QStringLiteral("The picture is too large (20000 × 20000 px; at most "
                                                             "64 megapixels)");
}

void TestPictureLoader::refusesWhatItCannotRead()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    const QString path = dir_.filePath(name);
    // The name picks the setup: "huge.png" is a picture of the stated size, "missing.png" is never
    // written, and the others get the row's bytes as they are.
    if (name == QLatin1String("huge.png")) {
        QVERIFY(fixtures::writeMonoPng(path, QSize(20000, 20000)));
    } else if (name != QLatin1String("missing.png")) {
        // The file closes when this block ends, which flushes the bytes to disk before read()
        // opens the same path.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    const PictureLoader::Result result = PictureLoader::read(path, QSize(400, 300));
    QVERIFY(result.image.isNull());
    QCOMPARE(result.error, error);
}

void TestPictureLoader::encodesAsPngDataUri()
{
    QImage image(30, 20, QImage::Format_ARGB32);
    // Alpha 128 shows that transparency survives. PNG is lossless and ARGB32 keeps colours
    // unmultiplied, so the decoded pixel can be compared exactly.
    image.fill(QColor(10, 20, 30, 128));
    const QString uri = PictureLoader::pngDataUri(image);
    QVERIFY(uri.startsWith(QLatin1String("data:image/png;base64,")));
    // The prefix checked above is 22 characters long, so mid(22) leaves just the Base64 part.
    const QImage decoded = QImage::fromData(QByteArray::fromBase64(uri.mid(22).toLatin1()), "PNG");
    QCOMPARE(decoded.size(), image.size());
    QCOMPARE(decoded.pixelColor(5, 5), QColor(10, 20, 30, 128));
}

void TestPictureLoader::fitsDecodedPictures_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QImage::Format>("format");
    QTest::addColumn<QSize>("expected"); // empty: refused
    // The width decides: 400 / 1920 is smaller than 300 / 1080, and 1080 × 400 / 1920 = 225. The
    // third row has 9000 × 8000 = 72 million pixels, above the 64-megapixel limit.
    QTest::newRow("a screenshot fitted like a file") << QSize(1920, 1080) << QImage::Format_RGB32 << QSize(400, 225);
    QTest::newRow("a small picture unchanged") << QSize(200, 100) << QImage::Format_ARGB32 << QSize(200, 100);
    // One bit a pixel keeps this fixture small; it has more pixels than any picture a file may bring.
    QTest::newRow("over the pixel limit, refused") << QSize(9000, 8000) << QImage::Format_Mono << QSize();
    QTest::newRow("no picture at all, refused") << QSize() << QImage::Format_RGB32 << QSize();
}

void TestPictureLoader::fitsDecodedPictures()
{
    QFETCH(QSize, size);
    QFETCH(QImage::Format, format);
    QFETCH(QSize, expected);
    QImage image;
    // A default QSize is invalid, so the last row passes a null image to fit(). The others are
    // filled because a new QImage starts with uninitialised pixels.
    if (size.isValid()) {
        image = QImage(size, format);
        image.fill(0);
    }
    const PictureLoader::Result result = PictureLoader::fit(image, QSize(400, 300));
    if (expected.isEmpty())
        QVERIFY(result.image.isNull());
    else
        QCOMPARE(result.image.size(), expected);
    // Ties the two results together: a refused picture must come with a message, an accepted one
    // without.
    QCOMPARE(result.error.isEmpty(), !expected.isEmpty());
}

QTEST_MAIN(TestPictureLoader)
#include "tst_picture_loader.moc"
