/*
 * Covers pictures in a note from arrival to resizing: dropping, pasting, saving in the record, the
 * context menu and dragging the corner. Two sizes matter throughout. The stored size is that of
 * the embedded PNG, fitted into 400 x 300, and the shown size is the width and height in the text
 * format, at most 300 wide on insertion. Helpers read both from the document, so the tests judge
 * the content and not pixels on screen. Menus and number dialogs are answered by the scripted
 * dialogs, which must be set up before the call that opens them.
 */
#include "fake_board.h"
#include "log_capture.h"
#include "picture_fixtures.h"
#include "scripted_dialogs.h"

#include "widgets/note/note_pictures.h"
#include "widgets/note/note_widget.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QUrl>

namespace {
// The note is 700 x 700 px so that pictures shown 300 px wide lie inside the viewport, where the
// mouse tests aim at them.
Record noteRecord()
{
    Record r = Record::object();
    r["x"] = 10;
    r["y"] = 10;
    r["w"] = 700;
    r["h"] = 700;
    r["title"] = "Note";
    r["content"] = "";
    r["color"] = 0;
    return r;
}

// A copy of the picture's format with its document position; it does not follow later edits, so
// tests read the list again after a change.
struct Picture {
    int position;
    QTextImageFormat format;
};

QList<Picture> picturesOf(const QTextDocument* document)
{
    QList<Picture> result;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat()) {
                // Qt may join neighbouring pictures with equal formats into one fragment. Each
                // character of it is one picture, so the length is counted out.
                for (int i = 0; i < it.fragment().length(); ++i)
                    result.append({it.fragment().position() + i, it.fragment().charFormat().toImageFormat()});
            }
        }
    }
    return result;
}

// Cuts fractions off, so a height of 262.5 compares as 262.
QSize shownSize(const QTextImageFormat& format)
{
    return QSize(int(format.width()), int(format.height()));
}

// Decodes the picture embedded in the format's name. Any other source gives a null image, whose
// size matches no expected size.
QImage storedImage(const QTextImageFormat& format)
{
    const QString prefix = QStringLiteral("data:image/png;base64,");
    if (!format.name().startsWith(prefix))
        return QImage();
    return QImage::fromData(QByteArray::fromBase64(format.name().mid(prefix.size()).toLatin1()), "PNG");
}

// Returns true when both events were accepted. Unlike a real drag, the drop is sent even after a
// refused enter, and the result is then false.
bool drop(NoteWidget& note, const QList<QUrl>& urls)
{
    QMimeData data;
    data.setUrls(urls);
    // As a real drag does: the enter makes the note the drop target.
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&note, &enter);
    QDropEvent event(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&note, &event);
    return enter.isAccepted() && event.isAccepted();
}

void mouse(QWidget* target, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons)
{
    // A move event reports no button as its cause, while a press or release names the left one;
    // the buttons held down are passed separately.
    QMouseEvent event(type, QPointF(pos), QPointF(target->mapToGlobal(pos)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}
} // namespace

class TestNotePictures : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void droppedPicturesAreFittedAndCentred_data();
    void droppedPicturesAreFittedAndCentred();
    void unreadablePicturesWarn_data();
    void unreadablePicturesWarn();
    void picturesSurviveTheRecord();
    void contextMenuOffersPictureEntriesOnlyOnPictures();
    void resizeDialogChangesOnlyTheWidth();
    void alignImageAlignsItsParagraph();
    void draggingTheHandleResizesEqualPictures();
    void pictureWithoutSizeIsReportedByTheFilter();
    void pastedImagesGoInAsDroppedOnes_data();
    void pastedImagesGoInAsDroppedOnes();
    void pastedPictureFilesGoInAsPictures();
    void pastedTextStaysText();

private:
    QString picture(const QString& name, const QSize& size);
    QPoint rightHalfOf(NoteWidget& note, int position);

    ScriptedDialogs* dialogs_ = nullptr;
    QTemporaryDir* dir_ = nullptr;
    FakeBoard* board_ = nullptr;
};

void TestNotePictures::init()
{
    dialogs_ = new ScriptedDialogs;
    dir_ = new QTemporaryDir;
    board_ = new FakeBoard(dir_->path());
    board_->resize(1000, 800);
    board_->show();
}

void TestNotePictures::cleanup()
{
    // The board is deleted before the folder whose path it was given, and the dialogs last.
    delete board_;
    delete dir_;
    delete dialogs_;
}

// Writes a test picture whose file format follows the last extension in lower case, so SHOT.PNG is
// written as png. A failure is only logged here, and the test then fails at its own checks.
QString TestNotePictures::picture(const QString& name, const QSize& size)
{
    const QString path = dir_->filePath(name);
    const QByteArray format = name.section(QLatin1Char('.'), -1).toLower().toLatin1();
    if (!fixtures::writePicture(path, size, format.constData()))
        qWarning("fixture not written: %s", qPrintable(path));
    return path;
}

// A point over the right half of the picture at a document position, in viewport coordinates.
QPoint TestNotePictures::rightHalfOf(NoteWidget& note, int position)
{
    // The caret behind the picture stands at its right edge, so 5 px to the left and 5 px up from
    // the caret's bottom lies in the lower right corner. The drag test uses the same point as the
    // resize handle.
    QTextCursor after(note.editor()->document());
    after.setPosition(position + 1);
    const QRect caret = note.editor()->cursorRect(after);
    return QPoint(caret.x() - 5, caret.bottom() - 5);
}

void TestNotePictures::droppedPicturesAreFittedAndCentred_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("stored");
    QTest::addColumn<QSize>("shown");
    // 4000 x 3000 is reduced by ten to fit 400 x 300 for storing, then shown 300 wide and 300 *
    // 3000 / 4000 = 225 high.
    QTest::newRow("photograph") << QStringLiteral("photo.jpg") << QSize(4000, 3000) << QSize(400, 300)
                                << QSize(300, 225);
    // Already within both limits, so it is neither reduced nor enlarged.
    QTest::newRow("small picture") << QStringLiteral("small.png") << QSize(200, 100) << QSize(200, 100)
                                   << QSize(200, 100);
    // 350 x 100 fits the storing limit and is kept whole. It is shown at 300, and 300 * 100 / 350
    // = 85.7 is cut to 85.
    QTest::newRow("wider than 300") << QStringLiteral("wide.png") << QSize(350, 100) << QSize(350, 100)
                                    << QSize(300, 85);
    QTest::newRow("upper-case PNG") << QStringLiteral("SHOT.PNG") << QSize(120, 90) << QSize(120, 90) << QSize(120, 90);
}

void TestNotePictures::droppedPicturesAreFittedAndCentred()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(QSize, stored);
    QFETCH(QSize, shown);
    NoteWidget note(board_, noteRecord());
    note.editor()->setPlainText(QStringLiteral("before"));
    note.editor()->moveCursor(QTextCursor::End);
    // Taken after the text is set, so the difference counts the drop alone.
    const int saves = board_->saves;
    QVERIFY(drop(note, {QUrl::fromLocalFile(picture(name, size))}));

    const QList<Picture> pictures = picturesOf(note.editor()->document());
    QCOMPARE(pictures.size(), 1);
    QCOMPARE(pictures[0].position, 6); // at the editor's cursor
    QCOMPARE(storedImage(pictures[0].format).size(), stored);
    QCOMPARE(shownSize(pictures[0].format), shown);
    // The picture went in at the end of existing text, so centring applies to the paragraph it
    // shares with "before".
    QCOMPARE(note.editor()->document()->findBlock(6).blockFormat().alignment(), Qt::AlignCenter);
    QCOMPARE(board_->saves, saves + 1);
    QVERIFY(dialogs_->shown.isEmpty());
}

void TestNotePictures::unreadablePicturesWarn_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    // The extension promises a picture while the content is text, so the decision has to come from
    // the content.
    QTest::newRow("not a picture inside") << QStringLiteral("fake.png") << QStringLiteral("File is not a valid image");
    // 20000 x 20000 is 400 megapixels, well over the 64 allowed.
    QTest::newRow("20000 x 20000") << QStringLiteral("huge.png")
                                   << QStringLiteral("The picture is too large (20000 × 20000 px; at most 64 "
                                                     "megapixels)");
}

void TestNotePictures::unreadablePicturesWarn()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    const QString path = dir_->filePath(name);
    if (name == QLatin1String("huge.png")) {
        QVERIFY(fixtures::writeMonoPng(path, QSize(20000, 20000)));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("plain words");
    }
    NoteWidget note(board_, noteRecord());
    note.editor()->setPlainText(QStringLiteral("kept"));
    LogCapture log;
    // The drop is still accepted, because the note handled it; the failure shows in the warning
    // and the log.
    QVERIFY(drop(note, {QUrl::fromLocalFile(path)}));
    QCOMPARE(note.editor()->toPlainText(), QStringLiteral("kept"));
    QCOMPARE(dialogs_->shown.size(), 1);
    QCOMPARE(dialogs_->shown[0].kind, QStringLiteral("warning"));
    QCOMPARE(dialogs_->shown[0].title, QStringLiteral("Error"));
    QCOMPARE(dialogs_->shown[0].text, QStringLiteral("Could not insert image:\n") + reason);
    // The same reason must reach the log, after a different prefix from the one in the dialog.
    QVERIFY(log.contains(QStringLiteral("Error inserting image: ") + reason));
}

void TestNotePictures::picturesSurviveTheRecord()
{
    NoteWidget note(board_, noteRecord());
    // Stored at 400 x 300 and shown at 300 x 225, so the two sizes differ and a mix-up on the way
    // through the record would show.
    QVERIFY(note.insert_image(picture(QStringLiteral("photo.jpg"), QSize(800, 600))));
    const Record saved = note.to_dict();
    const QString html = rec::toQString(saved["content"].get<std::string>());
    QVERIFY(html.contains(QLatin1String("src=\"data:image/png;base64,")));
    QVERIFY(html.contains(QLatin1String("width=\"300\" height=\"225\"")));

    // The second note is built from the record alone, so what it shows must have come from the
    // saved HTML.
    NoteWidget copy(board_, saved);
    const QList<Picture> pictures = picturesOf(copy.editor()->document());
    QCOMPARE(pictures.size(), 1);
    QCOMPARE(shownSize(pictures[0].format), QSize(300, 225));
    QCOMPARE(storedImage(pictures[0].format).size(), QSize(400, 300));
}

void TestNotePictures::contextMenuOffersPictureEntriesOnlyOnPictures()
{
    NoteWidget note(board_, noteRecord());
    // Ten characters, which puts the picture at position 10.
    note.editor()->setPlainText(QStringLiteral("some text "));
    note.editor()->moveCursor(QTextCursor::End);
    QVERIFY(note.insert_image(picture(QStringLiteral("p.png"), QSize(200, 100))));
    QWidget* viewport = note.editor()->viewport();

    // Sends the event a right click would cause and returns the labels of the menu that the note
    // opened, joined by bars.
    const auto menuAt = [&](const QPoint& point) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, point, viewport->mapToGlobal(point));
        QCoreApplication::sendEvent(viewport, &event);
        return dialogs_->lastText();
    };
    const QString common = QStringLiteral("Undo|Redo|-|Cut|Copy|Paste|-|Format");
    QCOMPARE(menuAt(QPoint(15, 5)), common);
    // The picture entries are appended behind the common ones, which keep their order.
    QCOMPARE(menuAt(rightHalfOf(note, 10)), common + QStringLiteral("|-|Resize image...|Align image"));
}

void TestNotePictures::resizeDialogChangesOnlyTheWidth()
{
    NoteWidget note(board_, noteRecord());
    QVERIFY(note.insert_image(picture(QStringLiteral("photo.jpg"), QSize(4000, 3000))));
    // One answer for two calls: the second dialog finds none and counts as cancelled.
    dialogs_->intAnswers = {150};
    dialogs_->onMenu = [](QMenu& menu) {
        return ScriptedDialogs::actionByPath(menu, {QStringLiteral("Resize image...")});
    };
    const int saves = board_->saves;
    note.mostrar_menu_contextual_personalizado(rightHalfOf(note, 0));
    QCOMPARE(dialogs_->shown.last().title, QStringLiteral("Image size"));
    QCOMPARE(dialogs_->shown.last().text, QStringLiteral("Width in pixels:"));
    // The height stays at 225 while the width goes from 300 to 150, so this way of resizing does
    // not keep the proportions, unlike dragging.
    QCOMPARE(shownSize(picturesOf(note.editor()->document())[0].format), QSize(150, 225));
    QCOMPARE(board_->saves, saves + 1);

    // Cancelled: unchanged, not saved.
    note.mostrar_menu_contextual_personalizado(rightHalfOf(note, 0));
    QCOMPARE(shownSize(picturesOf(note.editor()->document())[0].format), QSize(150, 225));
    QCOMPARE(board_->saves, saves + 1);
}

void TestNotePictures::alignImageAlignsItsParagraph()
{
    NoteWidget note(board_, noteRecord());
    QVERIFY(note.insert_image(picture(QStringLiteral("p.png"), QSize(200, 100))));
    dialogs_->onMenu = [](QMenu& menu) {
        // The path names the submenu first and then the entry inside it.
        return ScriptedDialogs::actionByPath(menu, {QStringLiteral("Align image"), QStringLiteral("Right")});
    };
    note.mostrar_menu_contextual_personalizado(rightHalfOf(note, 0));
    // Pictures go in centred, so finding right alignment here proves that the menu entry took
    // effect.
    QCOMPARE(note.editor()->document()->firstBlock().blockFormat().alignment(), Qt::AlignRight);
}

void TestNotePictures::draggingTheHandleResizesEqualPictures()
{
    NoteWidget note(board_, noteRecord());
    QTextEdit* editor = note.editor();
    // The first and third pictures have different sources but are both shown at 300 x 225; the one
    // between them is shown at 200 x 100. Size alone therefore decides which ones grow together.
    QVERIFY(note.insert_image(picture(QStringLiteral("a.jpg"), QSize(4000, 3000))));
    editor->textCursor().insertBlock();
    QVERIFY(note.insert_image(picture(QStringLiteral("other.png"), QSize(200, 100))));
    editor->textCursor().insertBlock();
    QVERIFY(note.insert_image(picture(QStringLiteral("b.jpg"), QSize(800, 600))));
    editor->textCursor().insertText(QStringLiteral(" end"));
    const int cursorBefore = editor->textCursor().position();
    QWidget* viewport = editor->viewport();

    const QPoint handle = rightHalfOf(note, 0);
    // A move without a button only hovers: the cursor shape announces the handle, and moving away
    // must bring back the text cursor.
    mouse(viewport, QEvent::MouseMove, handle, Qt::NoButton);
    QCOMPARE(viewport->cursor().shape(), Qt::SizeFDiagCursor);
    mouse(viewport, QEvent::MouseMove, QPoint(5, handle.y() + 150), Qt::NoButton);
    QCOMPARE(viewport->cursor().shape(), Qt::IBeamCursor);

    const int saves = board_->saves;
    mouse(viewport, QEvent::MouseButtonPress, handle, Qt::LeftButton);
    QVERIFY(note.pictures()->isResizing());
    // Two moves make sure that the width is worked out from the press point. Adding up the steps
    // would give 300 + 20 + 50 = 370 instead of 350.
    mouse(viewport, QEvent::MouseMove, handle + QPoint(20, 0), Qt::LeftButton);
    mouse(viewport, QEvent::MouseMove, handle + QPoint(50, 40), Qt::LeftButton); // vertical movement ignored
    mouse(viewport, QEvent::MouseButtonRelease, handle + QPoint(50, 40), Qt::NoButton);
    QVERIFY(!note.pictures()->isResizing());
    // One save for the whole drag, at its end, and none for each move.
    QCOMPARE(board_->saves, saves + 1);

    QList<Picture> pictures = picturesOf(editor->document());
    // The width is 300 + 50 = 350, and the height keeps the proportion: 350 * 225 / 300 = 262.5,
    // cut to 262.
    QCOMPARE(shownSize(pictures[0].format), QSize(350, 262));
    QCOMPARE(shownSize(pictures[1].format), QSize(200, 100));
    QCOMPARE(shownSize(pictures[2].format), QSize(350, 262)); // the same size grows together
    // The formats are changed in the document without moving the user's cursor.
    QCOMPARE(editor->textCursor().position(), cursorBefore);

    // The whole drag is one undo step.
    editor->undo();
    pictures = picturesOf(editor->document());
    QCOMPARE(shownSize(pictures[0].format), QSize(300, 225));
    QCOMPARE(shownSize(pictures[2].format), QSize(300, 225));
    // The words typed before the drag must survive, so the undo step may not swallow the insertion
    // that came before it.
    QVERIFY(editor->toPlainText().endsWith(QLatin1String(" end")));
}

void TestNotePictures::pictureWithoutSizeIsReportedByTheFilter()
{
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::red);
    NoteWidget note(board_, noteRecord());
    // The tag has no width or height, so its format carries no size from which a drag could start.
    note.editor()->setHtml(QStringLiteral("<img src=\"plain\">"));
    note.editor()->document()->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("plain")), image);
    // The image is supplied after the text was laid out. Marking the range dirty makes the layout
    // measure it again, so that the point computed below falls on the picture.
    note.editor()->document()->markContentsDirty(0, 2);
    LogCapture log;
    mouse(note.editor()->viewport(), QEvent::MouseButtonPress, rightHalfOf(note, 0), Qt::LeftButton);
    // The press must end in a log entry and no resize, not in an exception that leaves the event
    // filter.
    QVERIFY(log.contains(QStringLiteral("Error en eventFilter: ")));
    QVERIFY(!note.pictures()->isResizing());
}

void TestNotePictures::pastedImagesGoInAsDroppedOnes_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("stored");
    QTest::addColumn<QSize>("shown");
    // 1920 x 1080 is limited by its width: 400 * 1080 / 1920 = 225 for storing. Shown at 300 wide,
    // the height is 168.75, cut to 168.
    QTest::newRow("a screenshot is fitted into 400 x 300 and shown 300 wide")
        << QSize(1920, 1080) << QSize(400, 225) << QSize(300, 168);
    QTest::newRow("a small picture keeps its size") << QSize(200, 100) << QSize(200, 100) << QSize(200, 100);
}

void TestNotePictures::pastedImagesGoInAsDroppedOnes()
{
    QFETCH(QSize, size);
    QFETCH(QSize, stored);
    QFETCH(QSize, shown);
    auto* note = board_->adopt(new NoteWidget(board_, noteRecord()));
    note->editor()->setPlainText(QStringLiteral("before "));
    note->editor()->moveCursor(QTextCursor::End);
    QImage screenshot(size, QImage::Format_RGB32);
    // A new QImage of this kind has undefined pixels, so it is filled before use.
    screenshot.fill(QColor(30, 90, 160));
    QGuiApplication::clipboard()->setImage(screenshot);
    const int saves = board_->saves;

    // Sends the platform's own key combination for pasting to the editor, so the path from the
    // keyboard is tested too.
    QTest::keySequence(note->editor(), QKeySequence::Paste);
    const QList<Picture> pictures = picturesOf(note->editor()->document());
    QCOMPARE(pictures.size(), 1);
    QCOMPARE(storedImage(pictures[0].format).size(), stored);
    QCOMPARE(shownSize(pictures[0].format), shown);
    // The block is looked up by the picture's own position, so the check holds whether or not the
    // paste opened a new paragraph.
    QCOMPARE(note->editor()->document()->findBlock(pictures[0].position).blockFormat().alignment(), Qt::AlignCenter);
    QVERIFY(board_->saves > saves);

    // The context menu's "Paste" does the same.
    dialogs_->onMenu = [](QMenu& menu) { return ScriptedDialogs::actionByPath(menu, {QStringLiteral("Paste")}); };
    note->mostrar_menu_contextual_personalizado(QPoint(5, 5));
    // The clipboard still holds the screenshot, so the second paste adds one more picture to the
    // first.
    QCOMPARE(picturesOf(note->editor()->document()).size(), 2);
}

void TestNotePictures::pastedPictureFilesGoInAsPictures()
{
    NoteWidget note(board_, noteRecord());
    // Allocated without a matching delete because the clipboard takes ownership in setMimeData.
    auto* data = new QMimeData;
    // The clipboard holds just a file URL and no image data, as after copying a file in a file
    // manager; the picture has to be read from the disk.
    data->setUrls({QUrl::fromLocalFile(picture(QStringLiteral("copied.png"), QSize(800, 600)))});
    QGuiApplication::clipboard()->setMimeData(data);
    QTest::keySequence(note.editor(), QKeySequence::Paste);
    const QList<Picture> pictures = picturesOf(note.editor()->document());
    QCOMPARE(pictures.size(), 1);
    QCOMPARE(shownSize(pictures[0].format), QSize(300, 225));
}

void TestNotePictures::pastedTextStaysText()
{
    NoteWidget note(board_, noteRecord());
    QGuiApplication::clipboard()->setText(QStringLiteral("just words"));
    QTest::keySequence(note.editor(), QKeySequence::Paste);
    QCOMPARE(note.editor()->toPlainText(), QStringLiteral("just words"));
    // Handling pictures on paste must leave ordinary text to go in as before, without a picture in
    // the document.
    QVERIFY(picturesOf(note.editor()->document()).isEmpty());
}

QTEST_MAIN(TestNotePictures)
#include "tst_note_pictures.moc"
