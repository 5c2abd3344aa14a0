#include "picture_compare.h"
#include "widgets/frame/title_field.h"

#include <QHBoxLayout>
#include <QTest>

namespace {
const QString kNoteSheet = QStringLiteral(
    "QLineEdit { background: transparent; border: none; font-weight: bold; font-size: 13px; color: #333; "
    "padding: 5px; font-family: Helvetica, Arial, sans-serif; }"
    "QLineEdit:focus { background: rgba(255, 255, 255, 0.3); border-radius: 4px; }");
const QString kPlainSheet = QStringLiteral("QLineEdit { background: transparent; border: none; font-size: 14px; }");

// A coloured background holding a title row, as a board item holds its title field.
struct Row {
    QWidget background;
    QLineEdit* field = nullptr;

    explicit Row(const QString& color)
    {
        background.setObjectName(QStringLiteral("fondo"));
        background.setAttribute(Qt::WA_StyledBackground);
        background.setStyleSheet(QStringLiteral("#fondo { background-color: %1; }").arg(color));
        background.resize(220, 40);
        new QHBoxLayout(&background);
    }
    void place(QLineEdit* edit)
    {
        field = edit;
        background.layout()->addWidget(edit);
        background.show();
    }
};
} // namespace

class TstTitleField : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Built styled before its text, the field ends as a QLineEdit given the same text and sheet the usual way:
    // same text, caret, font and pixels.
    void looksAsALineEdit_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("color");
        QTest::newRow("emoji note title") << QStringLiteral("📝 Note") << kNoteSheet << QStringLiteral("#ffffcc");
        QTest::newRow("plain title") << QStringLiteral("Shopping") << kNoteSheet << QStringLiteral("#ff9999");
        QTest::newRow("empty") << QString() << kNoteSheet << QStringLiteral("#99ccff");
        QTest::newRow("wider than the field")
            << QStringLiteral("🎯 Interview questions for the second round, with notes 😀") << kNoteSheet
            << QStringLiteral("#b3ffb3");
        QTest::newRow("other sheet") << QStringLiteral("⏰ Timer") << kPlainSheet << QStringLiteral("#ffffff");
    }
    void looksAsALineEdit()
    {
        QFETCH(QString, title);
        QFETCH(QString, sheet);
        QFETCH(QString, color);

        Row usual(color);
        auto* edit = new QLineEdit(title, &usual.background);
        edit->setStyleSheet(sheet);
        usual.place(edit);

        Row built(color);
        built.place(new TitleField(title, sheet, &built.background));

        QVERIFY(QTest::qWaitForWindowExposed(&usual.background));
        QVERIFY(QTest::qWaitForWindowExposed(&built.background));
        // A shown window gives its field the focus, which draws the caret and the focused look: compare at rest.
        usual.field->clearFocus();
        built.field->clearFocus();
        QCOMPARE(built.field->text(), title);
        QCOMPARE(built.field->cursorPosition(), usual.field->cursorPosition());
        QCOMPARE(built.field->font(), usual.field->font());
        QCOMPARE(built.field->geometry(), usual.field->geometry());
        const QImage expected = usual.background.grab().toImage();
        QCOMPARE(built.background.grab().toImage(), expected);

        // Painted again unchanged, an emoji title is copied from its picture: the same pixels, but for the rounding
        // of an antialiased edge blended through the picture (at most one step of a colour channel).
        built.background.grab();
        QVERIFY(largestDifference(built.background.grab().toImage(), expected) <= 1);
        QCOMPARE(qobject_cast<TitleField*>(built.field)->paintedFromPicture(), TitleField::holdsEmoji(title));
    }

    // Once a title keeps its picture, whatever changes how it shows is painted: new text, a moved caret (which
    // scrolls a long title), a new size.
    void changesAreShown_data()
    {
        QTest::addColumn<int>("change");
        QTest::newRow("text") << 0;
        QTest::newRow("caret") << 1;
        QTest::newRow("size") << 3;
    }
    void changesAreShown()
    {
        QFETCH(int, change);
        const QString title = QStringLiteral("🎯 Interview questions for the second round, with notes 😀");
        Row usual(QStringLiteral("#ffffcc"));
        auto* edit = new QLineEdit(title, &usual.background);
        edit->setStyleSheet(kNoteSheet);
        usual.place(edit);
        Row built(QStringLiteral("#ffffcc"));
        built.place(new TitleField(title, kNoteSheet, &built.background));
        QVERIFY(QTest::qWaitForWindowExposed(&usual.background));
        QVERIFY(QTest::qWaitForWindowExposed(&built.background));
        usual.field->clearFocus();
        built.field->clearFocus();
        built.background.grab();
        built.background.grab();
        QVERIFY(qobject_cast<TitleField*>(built.field)->paintedFromPicture());

        for (Row* row : {&usual, &built}) {
            switch (change) {
            case 0:
                row->field->setText(QStringLiteral("📝 Renamed"));
                break;
            case 1:
                row->field->setCursorPosition(0);
                break;
            case 2:
                row->field->setFocus();
                break;
            case 3:
                row->background.resize(160, 40);
                break;
            }
        }
        QTRY_COMPARE(built.field->size(), usual.field->size());
        QVERIFY(largestDifference(built.background.grab().toImage(), usual.background.grab().toImage()) <= 1);
        QVERIFY(largestDifference(built.background.grab().toImage(), usual.background.grab().toImage()) <= 1);
    }

    // A title being edited shows its caret and focused look: QLineEdit paints it, never a kept picture.
    void editedTitleIsPaintedAsItIs()
    {
        Row built(QStringLiteral("#ffffcc"));
        auto* field = new TitleField(QStringLiteral("📝 Note"), kNoteSheet, &built.background);
        built.place(field);
        QVERIFY(QTest::qWaitForWindowExposed(&built.background));
        field->clearFocus();
        built.background.grab();
        built.background.grab();
        QVERIFY(field->paintedFromPicture());

        built.background.activateWindow();
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        built.background.grab();
        QVERIFY(!field->paintedFromPicture());
    }
};

QTEST_MAIN(TstTitleField)
#include "tst_title_field.moc"
