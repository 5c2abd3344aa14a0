#include "fake_board.h"
#include "scripted_dialogs.h"

#include "widgets/utility/calculator_widget.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {
Record calculatorRecord()
{
    Record r = Record::object();
    r["x"] = 100;
    r["y"] = 100;
    r["w"] = 220;
    r["h"] = 300;
    r["title"] = "Sums";
    r["type"] = "calculator";
    r["color"] = 5;
    return r;
}

void mouseAt(QWidget* target, QEvent::Type type, QPoint global, Qt::MouseButtons buttons = {})
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(target->mapFromGlobal(global)), QPointF(global), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}
} // namespace

class TestCalculatorWidget : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void freshCalculator();
    void keypad_data();
    void keypad();
    void typedKeys();
    void restoredRecordContinues();
    void incompleteGeometryKeepsTheDefault();
    void resizeZone_data();
    void resizeZone();
    void cornerResize_data();
    void cornerResize();

private:
    ScriptedDialogs* dialogs_ = nullptr;
    QTemporaryDir* dir_ = nullptr;
    FakeBoard* board_ = nullptr;
};

void TestCalculatorWidget::init()
{
    dialogs_ = new ScriptedDialogs;
    dir_ = new QTemporaryDir;
    board_ = new FakeBoard(dir_->path());
    board_->show();
}

void TestCalculatorWidget::cleanup()
{
    delete board_;
    delete dir_;
    delete dialogs_;
}

void TestCalculatorWidget::freshCalculator()
{
    CalculatorWidget calculator(board_, Record());
    QCOMPARE(calculator.geometry(), QRect(200, 150, 220, 300));
    QCOMPARE(calculator.titleEdit()->text(), QStringLiteral("Calculator"));
    QCOMPARE(calculator.displayField()->text(), QStringLiteral("0"));
    QVERIFY(calculator.displayField()->isReadOnly());
    const QStringList keys = {"7", "8", "9", "/", "4", "5", "6", "*", "1",
                              "2", "3", "-", "0", ".", "=", "+", "C", "CE"};
    for (const QString& text : keys) {
        QPushButton* key = calculator.key(text);
        QVERIFY2(key, qPrintable(text));
        QCOMPARE(key->text(), text);
    }
    QCOMPARE(calculator.background()->findChildren<QPushButton*>().size(), keys.size() + 1); // and "☰"
    QVERIFY(calculator.background()->styleSheet().contains(QLatin1String("#3a3a3a")));
}

void TestCalculatorWidget::keypad_data()
{
    QTest::addColumn<QString>("keys"); // space-separated key texts
    QTest::addColumn<QString>("display");
    QTest::newRow("true division") << "7 / 2 ="
                                   << "3.5";
    QTest::newRow("floor division of a negative") << "- 7 / / 2 ="
                                                  << "-4";
    QTest::newRow("power from two star keys") << "2 * * 1 0 ="
                                              << "1024";
    QTest::newRow("exact 22-digit product") << "9 9 9 9 9 9 9 9 9 9 9 * 9 9 9 9 9 9 9 9 9 9 9 ="
                                            << "9999999999800000000001";
    QTest::newRow("a failure, then a fresh start") << "1 / 0 = 2"
                                                   << "2";
    QTest::newRow("continuing a result") << "8 = 5"
                                         << "85";
    QTest::newRow("CE after a result") << "8 = CE"
                                       << "0";
    QTest::newRow("C") << "1 2 C"
                       << "0";
}

void TestCalculatorWidget::keypad()
{
    QFETCH(QString, keys);
    QFETCH(QString, display);
    CalculatorWidget calculator(board_, calculatorRecord());
    const QStringList presses = keys.split(QLatin1Char(' '));
    const int saves = board_->saves;
    for (const QString& text : presses)
        QTest::mouseClick(calculator.key(text), Qt::LeftButton);
    QCOMPARE(calculator.displayField()->text(), display);
    QCOMPARE(board_->saves, saves + presses.size());
}

void TestCalculatorWidget::typedKeys()
{
    CalculatorWidget calculator(board_, calculatorRecord());
    QTest::keyClicks(&calculator, QStringLiteral("12+30"));
    QTest::keyClick(&calculator, Qt::Key_Backspace);
    QTest::keyClick(&calculator, Qt::Key_Return);
    QCOMPARE(calculator.displayField()->text(), QStringLiteral("15"));
    QTest::keyClick(&calculator, Qt::Key_Escape);
    QCOMPARE(calculator.displayField()->text(), QStringLiteral("0"));
    QTest::keyClicks(&calculator, QStringLiteral("ab"));
    QCOMPARE(calculator.currentInput(), QString());
}

void TestCalculatorWidget::restoredRecordContinues()
{
    Record record = calculatorRecord();
    record["current_input"] = "2+";
    record["result"] = "2+";
    CalculatorWidget calculator(board_, record);
    QCOMPARE(calculator.geometry(), QRect(100, 100, 220, 300));
    QCOMPARE(calculator.titleEdit()->text(), QStringLiteral("Sums"));
    QCOMPARE(calculator.displayField()->text(), QStringLiteral("2+"));
    // The palette index is kept for the record, but the calculator stays dark.
    QCOMPARE(calculator.colorIndex(), 5);
    QVERIFY(calculator.background()->styleSheet().contains(QLatin1String("#3a3a3a")));
    calculator.on_button_click(QStringLiteral("3"));
    calculator.on_button_click(QStringLiteral("="));

    const Record saved = calculator.to_dict();
    QStringList keys;
    for (const auto& item : saved.items())
        keys << QString::fromStdString(item.key());
    QCOMPARE(keys, QStringList({"x", "y", "w", "h", "title", "type", "color", "current_input", "result"}));
    QCOMPARE(saved["current_input"].get<std::string>(), std::string("5"));
    QCOMPARE(saved["result"].get<std::string>(), std::string("5"));
    QCOMPARE(saved["color"].get<int>(), 5);
}

void TestCalculatorWidget::incompleteGeometryKeepsTheDefault()
{
    Record record = calculatorRecord();
    record.erase("h");
    CalculatorWidget calculator(board_, record);
    QCOMPARE(calculator.geometry(), QRect(200, 150, 220, 300));

    // A height that is no number is as good as none.
    record["h"] = "tall";
    QCOMPARE(CalculatorWidget(board_, record).geometry(), QRect(200, 150, 220, 300));
}

void TestCalculatorWidget::resizeZone_data()
{
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<bool>("inside");
    // A 220 x 300 calculator: the zone is the bottom-right 10 px square.
    QTest::newRow("zone's top-left pixel") << QPoint(210, 290) << true;
    QTest::newRow("last pixel") << QPoint(219, 299) << true;
    QTest::newRow("one pixel left of it") << QPoint(209, 295) << false;
    QTest::newRow("one pixel above it") << QPoint(215, 289) << false;
}

void TestCalculatorWidget::resizeZone()
{
    QFETCH(QPoint, pos);
    QFETCH(bool, inside);
    CalculatorWidget calculator(board_, calculatorRecord());
    QCOMPARE(calculator._cursor_in_resize_zone(pos), inside);
}

void TestCalculatorWidget::cornerResize_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("delta");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("own zone grows") << QPoint(215, 295) << QPoint(40, 30) << QRect(100, 100, 260, 330);
    QTest::newRow("own zone stops at 150 x 150") << QPoint(215, 295) << QPoint(-300, -300) << QRect(100, 100, 150, 150);
    QTest::newRow("frame's top-left corner still resizes")
        << QPoint(3, 3) << QPoint(500, 500) << QRect(169, 249, 151, 151);
}

void TestCalculatorWidget::cornerResize()
{
    QFETCH(QPoint, press);
    QFETCH(QPoint, delta);
    QFETCH(QRect, expected);
    auto* calculator = board_->adopt(new CalculatorWidget(board_, calculatorRecord()));
    const QPoint start = calculator->mapToGlobal(press);
    mouseAt(calculator, QEvent::MouseButtonPress, start, Qt::LeftButton);
    const int saves = board_->saves;
    mouseAt(calculator, QEvent::MouseMove, start + delta, Qt::LeftButton);
    QCOMPARE(calculator->geometry(), expected);
    mouseAt(calculator, QEvent::MouseButtonRelease, start + delta);
    QVERIFY(!calculator->isCornerResizing() && !calculator->isResizing());
    QCOMPARE(board_->saves, saves + 2);
}

QTEST_MAIN(TestCalculatorWidget)
#include "tst_calculator_widget.moc"
