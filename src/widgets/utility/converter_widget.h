#pragma once

#include "widgets/frame/base_widget.h"
#include "widgets/frame/shadow_underlay.h"

#include <QPointer>

class QComboBox;

// Converts a number between units of one quantity (length, weight, temperature, time, volume, speed); the
// result follows every keystroke. Only the quantity is kept in the record. It uses the frame's palette, menu,
// drag and corner resize, on a panel of its own with a drop shadow.
class ConverterWidget : public BaseWidget {
    Q_OBJECT
public:
    // A null or empty record gives a fresh converter. Throws RecordError for a record that cannot be read (no
    // geometry, a "color" outside the palette, a "conversion_type" that is not one of the quantities).
    explicit ConverterWidget(BoardInterface* board, const Record& record = Record());
    // The title of the widget of `record` (the kind's own when it has none); its only searchable text.
    static QString titleOf(const Record& record);
    static SearchTexts searchTextOf(const Record& record) { return {SearchText::title(titleOf(record))}; }

    ~ConverterWidget() override;

    Record to_dict() const override;
    void cambiar_color() override;

    // The user's choice of quantity: both unit boxes start again on its first unit; saves.
    void change_conversion_type(const QString& type);
    // Shows the input converted from one unit to the other, or "Error".
    void convert();

    QString currentType() const { return current_type; }
    QLineEdit* titleEdit() const { return title_edit; }
    QPushButton* menuButton() const { return btn_menu; }
    QComboBox* typeCombo() const { return type_combo; }
    QLineEdit* inputValue() const { return input_value; }
    QComboBox* fromUnit() const { return from_unit; }
    QLineEdit* outputValue() const { return output_value; }
    QComboBox* toUnit() const { return to_unit; }
    // The drop shadow, drawn beneath the widget by a sibling.
    ShadowUnderlay* shadow() const { return shadow_; }

protected:
    void fadeStarted() override;
    void appeared() override;

private:
    // The panel's style sheet in a colour of the palette.
    static QString panelSheet(const QString& color);
    void buildUi(const QString& title);
    void refillUnits();
    void save();

    QString current_type;
    QComboBox* type_combo = nullptr;
    QLineEdit* input_value = nullptr;
    QComboBox* from_unit = nullptr;
    QLineEdit* output_value = nullptr;
    QComboBox* to_unit = nullptr;
    QPointer<ShadowUnderlay> shadow_;
};
