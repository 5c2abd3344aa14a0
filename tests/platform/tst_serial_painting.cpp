#include "platform/serial_painting.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QThreadPool>

namespace {
// The threads of this process, as the system lists them.
int threadCount()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// Large enough for Qt to split each fill, conversion and scaling over the thread pool.
QImage painted()
{
    QImage image(1200, 900, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.fillRect(image.rect(), QColor(30, 120, 200, 180));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(250, 200, 20, 120));
        painter.drawRoundedRect(QRectF(40.5, 30.5, 1100, 800), 40, 40);
    }
    const QImage converted = image.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_ARGB32);
    return converted.scaled(900, 700, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
} // namespace

class TestSerialPainting : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void guiPaintingStaysInTheGuiThreadAndLooksTheSame();
    void othersAreAnsweredAsBefore();
};

void TestSerialPainting::guiPaintingStaysInTheGuiThreadAndLooksTheSame()
{
    // First: Qt's pool has started no thread yet in this process.
    SerialPainting::setEnabled(true);
    const int before = threadCount();
    const QImage serial = painted();
    QCOMPARE(threadCount(), before);
    QCOMPARE(QThreadPool::globalInstance()->activeThreadCount(), 0);

    SerialPainting::setEnabled(false);
    const QImage pooled = painted();
    // Qt split the work over its threads (which linger a while), and drew the same pixels.
    QVERIFY(threadCount() > before);
    QCOMPARE(serial, pooled);
}

void TestSerialPainting::othersAreAnsweredAsBefore()
{
    SerialPainting::setEnabled(true);
    QThreadPool* pool = QThreadPool::globalInstance();
    // Asked from outside QtGui (here), the GUI thread is not one of the pool's.
    QVERIFY(!pool->contains(QThread::currentThread()));
    QThreadPool own;
    QVERIFY(!own.contains(QThread::currentThread()));
    // A pool thread is one of its pool's.
    bool inPool = false;
    pool->start([&] { inPool = QThreadPool::globalInstance()->contains(QThread::currentThread()); });
    QVERIFY(pool->waitForDone(5000));
    QVERIFY(inPool);
    SerialPainting::setEnabled(false);
}

QTEST_MAIN(TestSerialPainting)
#include "tst_serial_painting.moc"
