#pragma once

#include <QToolBar>

class QAction;
class QComboBox;
class QMenu;
class QTextCharFormat;
class QTextEdit;
class QToolButton;

// The note's floating formatting toolbar and the character and paragraph formatting behind it: bold, italics,
// underline, point size and alignment of the editor's text, and the colour-function menu. Its buttons follow
// the format at the editor's cursor. The same toggles serve the note's keys and the editor's context menu.
class NoteFormatToolbar : public QToolBar {
    Q_OBJECT
public:
    static constexpr int kHeight = 28;

    NoteFormatToolbar(QTextEdit* editor, QWidget* parent);

    // A 16 × 16 icon filled with the colour.
    static QIcon create_color_icon(const QString& color);

    // Each flips its button's checked state, then applies the new state to the selection (or the word under
    // the cursor) and to the text typed next.
    void toggle_bold();
    void toggle_italic();
    void toggle_underline();
    // Applies a point size, given as the size box's entry text.
    void change_font_size(const QString& size);
    // Aligns every paragraph the cursor covers; choosing the same alignment again changes nothing.
    void change_alignment(Qt::Alignment flag);
    void merge_format_on_selection(const QTextCharFormat& format);
    // Sets the buttons and the size box from the format at the cursor.
    void update_format_actions();

    QAction* boldAction() const { return bold_action; }
    QAction* italicAction() const { return italic_action; }
    QAction* underlineAction() const { return underline_action; }
    QAction* alignLeftAction() const { return align_left; }
    QAction* alignCenterAction() const { return align_center; }
    QAction* alignRightAction() const { return align_right; }
    QToolButton* colorSelector() const { return color_selector; }
    QComboBox* fontSizeBox() const { return font_size; }
    QMenu* colorMenu() const { return color_menu; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

Q_SIGNALS:
    // The user picked a colour function from the colour menu.
    void colorFunctionChosen(const QString& key);

private:
    QAction* addFormatAction(const QString& text, const QString& themeIcon);
    void showColorMenu();

    QTextEdit* editor_;
    QAction* bold_action = nullptr;
    QAction* italic_action = nullptr;
    QAction* underline_action = nullptr;
    QToolButton* color_selector = nullptr;
    QMenu* color_menu = nullptr;
    QComboBox* font_size = nullptr;
    QAction* align_left = nullptr;
    QAction* align_center = nullptr;
    QAction* align_right = nullptr;
};
