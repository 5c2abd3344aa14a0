#include "app/emoji_text_style.h"
#include "picture_compare.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>

#include <memory>

// Texts with colour emoji are drawn from kept pictures; what the user sees must not change.
class TestEmojiTextStyle : public QObject {
    Q_OBJECT

private:
    struct Drawing {
        QString text;
        QRect rect;
        int flags;
        bool enabled;
        QPalette::ColorRole role;
    };

    // The text drawn by `style` over a background (transparent or opaque), at a device pixel ratio, optionally
    // through a painter that scales.
    static QImage draw(const QStyle& style, const Drawing& d, const QColor& background, qreal ratio, bool scaled)
    {
        QImage image(QSize(320, 120) * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(background);
        QPainter painter(&image);
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
        painter.setPen(QColor(20, 30, 200));
        painter.translate(7, 5);
        if (scaled)
            painter.scale(1.5, 1.5);
        QPalette palette;
        palette.setColor(QPalette::ButtonText, QColor(200, 40, 10));
        style.drawItemText(&painter, d.rect, d.flags, palette, d.enabled, d.text, d.role);
        return image;
    }

private Q_SLOTS:
    // The style and palette the user has stay: only texts are drawn differently.
    void installingKeepsTheLook()
    {
        const QString name = QApplication::style()->name();
        const QPalette palette = QApplication::palette();
        EmojiTextStyle::install();
        const auto* style = qobject_cast<EmojiTextStyle*>(QApplication::style());
        QVERIFY(style);
        QCOMPARE(style->baseStyle()->name(), name);
        QCOMPARE(QApplication::palette(), palette);
        QVERIFY(!QCoreApplication::testAttribute(Qt::AA_SetPalette));
    }

    void drawsAsTheBaseStyle_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("role");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<bool>("scaled");
        const int centre = Qt::AlignCenter | Qt::TextShowMnemonic;
        QTest::newRow("button symbol") << QStringLiteral("☰") << QRect(10, 10, 30, 24) << centre << true
                                       << int(QPalette::ButtonText) << 1.0 << false;
        QTest::newRow("emoji and words, disabled") << QStringLiteral("🗑️ Clear All") << QRect(10, 10, 140, 30)
                                                   << centre << false << int(QPalette::ButtonText) << 1.0 << false;
        QTest::newRow("label in a large rectangle, painter's pen")
            << QStringLiteral("📝 Note") << QRect(0, 0, 300, 100) << int(Qt::AlignRight | Qt::AlignBottom) << true
            << int(QPalette::NoRole) << 1.0 << false;
        QTest::newRow("cut at its rectangle")
            << QStringLiteral("⏹ Stop the long running answer") << QRect(5, 5, 60, 12) << int(Qt::AlignLeft) << true
            << int(QPalette::NoRole) << 1.0 << false;
        QTest::newRow("high density screen") << QStringLiteral("➕ Add") << QRect(3, 3, 90, 30) << centre << true
                                             << int(QPalette::ButtonText) << 2.0 << false;
        QTest::newRow("scaled painter") << QStringLiteral("▶ Start") << QRect(3, 3, 90, 30) << centre << true
                                        << int(QPalette::ButtonText) << 1.0 << true;
        QTest::newRow("plain text") << QStringLiteral("Save") << QRect(3, 3, 90, 30) << centre << true
                                    << int(QPalette::ButtonText) << 1.0 << false;
    }

    void drawsAsTheBaseStyle()
    {
        QFETCH(QString, text);
        QFETCH(QRect, rect);
        QFETCH(int, flags);
        QFETCH(bool, enabled);
        QFETCH(int, role);
        QFETCH(qreal, ratio);
        QFETCH(bool, scaled);
        const std::unique_ptr<QStyle> base(QStyleFactory::create(QStringLiteral("Fusion")));
        EmojiTextStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
        const Drawing d{text, rect, flags, enabled, static_cast<QPalette::ColorRole>(role)};
        for (const QColor& background : {QColor(Qt::transparent), QColor(250, 240, 200)}) {
            const QImage expected = draw(*base, d, background, ratio, scaled);
            // Drawn once into the kept picture, then from it.
            const QImage first = draw(style, d, background, ratio, scaled);
            const QImage again = draw(style, d, background, ratio, scaled);
            QVERIFY(expected != draw(*base, Drawing{QString(), rect, flags, enabled, d.role}, background, ratio,
                                     scaled)); // the text draws something
            // Blending the picture rounds once more than drawing the glyphs: one step of a channel at most.
            QVERIFY2(largestDifference(expected, first) <= 1, qPrintable(text));
            QCOMPARE(again, first);
        }
    }

    // The arrows are read once (the extension arrows when first drawn), and are the base style's arrows at every
    // size, scale and direction.
    void arrowsAreTheBaseStyles_data()
    {
        QTest::addColumn<int>("arrow");
        QTest::addColumn<int>("direction");
        QTest::addColumn<bool>("shared");
        QTest::newRow("extension") << int(QStyle::SP_ToolBarHorizontalExtensionButton) << int(Qt::LeftToRight) << false;
        QTest::newRow("extension, right to left")
            << int(QStyle::SP_ToolBarHorizontalExtensionButton) << int(Qt::RightToLeft) << false;
        QTest::newRow("vertical extension")
            << int(QStyle::SP_ToolBarVerticalExtensionButton) << int(Qt::LeftToRight) << false;
        QTest::newRow("left") << int(QStyle::SP_ArrowLeft) << int(Qt::LeftToRight) << true;
        QTest::newRow("back, right to left") << int(QStyle::SP_ArrowBack) << int(Qt::RightToLeft) << true;
    }

    void arrowsAreTheBaseStyles()
    {
        QFETCH(int, arrow);
        QFETCH(int, direction);
        QFETCH(bool, shared);
        const std::unique_ptr<QStyle> base(QStyleFactory::create(QStringLiteral("Fusion")));
        EmojiTextStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
        QStyleOption option;
        option.direction = static_cast<Qt::LayoutDirection>(direction);
        const auto pixmap = static_cast<QStyle::StandardPixmap>(arrow);
        const QIcon expected = base->standardIcon(pixmap, &option);
        QIcon icon = style.standardIcon(pixmap, &option);
        // Copies share what was read; so do the icons asked for again, where they are kept.
        const QIcon copy = icon;
        QCOMPARE(style.standardIcon(pixmap, &option).cacheKey() == icon.cacheKey(), shared);
        QVERIFY(!icon.isNull());
        QCOMPARE(icon.availableSizes(), expected.availableSizes());
        for (const QSize size : {QSize(16, 16), QSize(24, 24), QSize(8, 8)}) {
            for (const qreal ratio : {1.0, 2.0}) {
                const QPixmap picture = icon.pixmap(size, ratio);
                QCOMPARE(picture.devicePixelRatio(), expected.pixmap(size, ratio).devicePixelRatio());
                QCOMPARE(picture.toImage(), expected.pixmap(size, ratio).toImage());
                QCOMPARE(copy.pixmap(size, ratio).toImage(), picture.toImage());
            }
        }
        QCOMPARE(icon.actualSize(QSize(64, 64)), expected.actualSize(QSize(64, 64)));
        // The other direction is another arrow.
        QStyleOption other;
        other.direction = option.direction == Qt::LeftToRight ? Qt::RightToLeft : Qt::LeftToRight;
        QCOMPARE(style.standardIcon(pixmap, &other).pixmap(QSize(16, 16)).toImage(),
                 base->standardIcon(pixmap, &other).pixmap(QSize(16, 16)).toImage());
    }
};

int main(int argc, char** argv)
{
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication app(argc, argv);
    TestEmojiTextStyle test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_emoji_text_style.moc"
