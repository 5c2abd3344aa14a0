#pragma once

#include "widgets/frame/base_widget.h"
#include "widgets/utility/calculator_engine.h"

// The dark pocket calculator: an 18-key keypad building an expression, evaluated on "=". Besides the frame's
// corners it has its own resize corner, the bottom-right RESIZE_MARGIN square. Keys can also be typed. It is
// never smaller than its keypad needs.
class CalculatorWidget : public BaseWidget {
    Q_OBJECT
public:
    static constexpr int RESIZE_MARGIN = 10;

    // Throws RecordError for an unreadable record; an incomplete geometry keeps the default one.
    CalculatorWidget(BoardInterface* board, const Record& record);
    // The title of the widget of `record` (the kind's own when it has none); its only searchable text.
    static QString titleOf(const Record& record);
    static SearchTexts searchTextOf(const Record& record) { return {SearchText::title(titleOf(record))}; }

    Record to_dict() const override;

    // Handles one key ("0".."9", ".", "+", "-", "*", "/", "=", "C", "CE"), shows the result and saves.
    void on_button_click(const QString& key);
    bool _cursor_in_resize_zone(const QPoint& pos) const;

    QString currentInput() const { return QString::fromStdString(engine.current_input()); }
    QString result() const { return QString::fromStdString(engine.result()); }
    QLineEdit* displayField() const { return display; }
    // The keypad key with this text, or nullptr.
    QPushButton* key(const QString& text) const;
    bool isCornerResizing() const { return corner_resizing; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // What the keypad needs, and at least 150 x 150.
    QSize minimumResize() const override;

private:
    void buildUi(const QString& title);
    // Shows the result in the display: smaller for a long value, cut short with an ellipsis when even the
    // smallest size is too wide (the whole value is then the display's tooltip).
    void showResult();

    CalculatorEngine engine;
    QLineEdit* display = nullptr;
    bool corner_resizing = false;
    QPoint corner_press_global;
    QRect corner_press_geometry;
};
