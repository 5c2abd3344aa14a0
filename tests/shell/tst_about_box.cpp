#include "log_capture.h"
#include "scripted_dialogs.h"

#include "shell/about_box.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

class TestAboutBox : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { dialogs_ = new ScriptedDialogs; }
    void cleanup() { delete dialogs_; }
    void showsNameTaglineAndVersion();
    void icon_data();
    void icon();
    void isLaidOutToItsContent();
    void plainBoxWhenTheRichOneFails();

private:
    ScriptedDialogs* dialogs_ = nullptr;
};

void TestAboutBox::showsNameTaglineAndVersion()
{
    QString title;
    QString text;
    dialogs_->onDialog = [&](QDialog& dialog) {
        auto& box = static_cast<QMessageBox&>(dialog);
        title = box.windowTitle();
        text = box.text();
        return 0;
    };
    AboutBox::show(nullptr, QStringLiteral("/nonexistent/icon.png"));
    QCOMPARE(title, QStringLiteral("About Velmora"));
    QVERIFY(text.contains(QStringLiteral("<h2 style='color: #2c3e50; margin: 0; padding: 0;'>Velmora</h2>")));
    QVERIFY(text.contains(QStringLiteral("Organiza tus ideas de forma inteligente")));
    QVERIFY(text.contains(QStringLiteral("Versión 1.0.0")));
}

void TestAboutBox::icon_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("no icon file") << QByteArray() << QSize();
    QTest::newRow("a wide picture fits 80 x 80") << QByteArray("PNG") << QSize(80, 40);
    QTest::newRow("an unreadable file gives no icon") << QByteArray("garbage") << QSize();
}

void TestAboutBox::icon()
{
    QFETCH(QByteArray, format);
    QFETCH(QSize, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tolvane 200x200.png"));
    if (format == "PNG") {
        QImage image(200, 100, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(path, "PNG"));
    } else if (!format.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(format);
    }
    LogCapture log;
    QMessageBox box;
    AboutBox::build(box, path);
    QCOMPARE(box.iconPixmap().isNull(), expected.isEmpty());
    if (!expected.isEmpty())
        QCOMPARE(box.iconPixmap().size(), expected);
    QVERIFY(!log.contains(QStringLiteral("Error cargando icono")));
}

void TestAboutBox::isLaidOutToItsContent()
{
    QMessageBox box;
    AboutBox::build(box, QString());
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QVERIFY2(box.width() >= 500, qPrintable(QString::number(box.width())));
    // No empty band under the text: the buttons follow it closely.
    QLabel* text = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(text);
    auto* buttons = box.findChild<QDialogButtonBox*>();
    QVERIFY(buttons);
    const int textBottom = text->mapTo(&box, QPoint(0, text->height())).y();
    const int gap = buttons->mapTo(&box, QPoint(0, 0)).y() - textBottom;
    QVERIFY2(gap <= 40, qPrintable(QStringLiteral("%1 px between text and buttons").arg(gap)));
    QVERIFY2(box.height() <= textBottom + 100,
             qPrintable(QStringLiteral("%1 x %2").arg(box.width()).arg(box.height())));
}

void TestAboutBox::plainBoxWhenTheRichOneFails()
{
    dialogs_->onDialog = [](QDialog&) -> int { throw std::runtime_error("no display"); };
    LogCapture log;
    AboutBox::show(nullptr, QString());
    QVERIFY(log.contains(QStringLiteral("❌ Error mostrando About: no display")));
    QCOMPARE(dialogs_->shown.last().kind, QStringLiteral("information"));
    QCOMPARE(dialogs_->shown.last().title, QStringLiteral("About Velmora"));
    QCOMPARE(dialogs_->shown.last().text,
             QStringLiteral("Velmora v1.0.0\n\nSistema avanzado de notas y widgets organizativos."));
}

QTEST_MAIN(TestAboutBox)
#include "tst_about_box.moc"
