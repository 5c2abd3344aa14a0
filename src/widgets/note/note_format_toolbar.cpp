#include "widgets/note/note_format_toolbar.h"

#include "platform/dialogs.h"
#include "widgets/note/color_functions.h"
#include "widgets/note/format_rules.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QTextEdit>
#include <QToolButton>

NoteFormatToolbar::NoteFormatToolbar(QTextEdit* editor, QWidget* parent)
    : QToolBar(parent)
    , editor_(editor)
{
    setObjectName(QStringLiteral("format_toolbar"));
    setMovable(false);
    setFloatable(false);
    setFixedHeight(kHeight);
    setIconSize(QSize(16, 16));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setMouseTracking(true);
    setStyleSheet(
        QStringLiteral("QToolBar { background: rgba(240, 240, 240, 0.9); border: 1px solid #ccc; border-radius: 4px; "
                       "padding: 2px; spacing: 3px; }"
                       "QToolButton { border-radius: 3px; padding: 2px; }"
                       "QToolButton:hover { background: rgba(200, 200, 200, 0.7); }"
                       "QToolButton:checked { background: rgba(150, 150, 150, 0.7); }"));

    bold_action = addFormatAction(QStringLiteral("Bold"), QStringLiteral("format-text-bold"));
    italic_action = addFormatAction(QStringLiteral("Italics"), QStringLiteral("format-text-italic"));
    underline_action = addFormatAction(QStringLiteral("Underlined"), QStringLiteral("format-text-underline"));
    const QList<QPair<QAction*, QKeySequence>> toggles = {{bold_action, QKeySequence(QStringLiteral("Ctrl+B"))},
                                                          {italic_action, QKeySequence(QStringLiteral("Ctrl+I"))},
                                                          {underline_action, QKeySequence(QStringLiteral("Ctrl+U"))}};
    for (const auto& [action, key] : toggles) {
        action->setCheckable(true);
        action->setShortcut(key);
        // Only while focus is in the toolbar: elsewhere in the note the note's own keys give the same result,
        // and two notes showing their toolbars never compete for the key.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    // A trigger has already flipped the checked state; the format follows the new state.
    connect(bold_action, &QAction::triggered, this, [this](bool checked) {
        QTextCharFormat format;
        format.setFontWeight(checked ? QFont::Bold : QFont::Normal);
        merge_format_on_selection(format);
    });
    connect(italic_action, &QAction::triggered, this, [this](bool checked) {
        QTextCharFormat format;
        format.setFontItalic(checked);
        merge_format_on_selection(format);
    });
    connect(underline_action, &QAction::triggered, this, [this](bool checked) {
        QTextCharFormat format;
        format.setFontUnderline(checked);
        merge_format_on_selection(format);
    });

    addSeparator();
    color_selector = new QToolButton(this);
    color_selector->setText(QStringLiteral("🎨"));
    color_selector->setToolTip(QStringLiteral("Color funcional"));
    color_selector->setFixedSize(28, 24);
    color_menu = new QMenu(this);
    for (const auto& function : colorfn::all()) {
        QAction* action = color_menu->addAction(create_color_icon(function.color), function.label);
        const QString key = function.key;
        connect(action, &QAction::triggered, this, [this, key] { Q_EMIT colorFunctionChosen(key); });
    }
    // The menu opens at the press, as an instant pop-up does.
    connect(color_selector, &QToolButton::pressed, this, &NoteFormatToolbar::showColorMenu);
    addWidget(color_selector);

    addSeparator();
    auto* sizeLabel = new QLabel(QStringLiteral("Tamaño:"), this);
    sizeLabel->setStyleSheet(QStringLiteral("padding-left: 3px; padding-right: 3px;"));
    addWidget(sizeLabel);
    font_size = new QComboBox(this);
    font_size->setFixedWidth(60);
    font_size->addItems(formatrules::fontSizeEntries());
    font_size->setCurrentText(QStringLiteral("12"));
    connect(font_size, &QComboBox::currentTextChanged, this, &NoteFormatToolbar::change_font_size);
    addWidget(font_size);

    addSeparator();
    align_left = addFormatAction(QStringLiteral("Align left"), QStringLiteral("format-justify-left"));
    align_center = addFormatAction(QStringLiteral("Center"), QStringLiteral("format-justify-center"));
    align_right = addFormatAction(QStringLiteral("Align right"), QStringLiteral("format-justify-right"));
    connect(align_left, &QAction::triggered, this, [this] { change_alignment(Qt::AlignLeft); });
    connect(align_center, &QAction::triggered, this, [this] { change_alignment(Qt::AlignCenter); });
    connect(align_right, &QAction::triggered, this, [this] { change_alignment(Qt::AlignRight); });

    connect(editor_, &QTextEdit::cursorPositionChanged, this, &NoteFormatToolbar::update_format_actions);
    adjustSize();
}

QAction* NoteFormatToolbar::addFormatAction(const QString& text, const QString& themeIcon)
{
    // The desktop's theme icon where it has one, else the program's own, so that the buttons stay small.
    const QIcon own(QStringLiteral(":/note/icons/%1.svg").arg(themeIcon));
    QAction* action = addAction(QIcon::fromTheme(themeIcon, own), text);
    action->setToolTip(text);
    return action;
}

void NoteFormatToolbar::mousePressEvent(QMouseEvent* event)
{
    // A press on the toolbar's own background stays here: passed on, it would reach the board, which hides every
    // toolbar on a press.
    event->accept();
}

QIcon NoteFormatToolbar::create_color_icon(const QString& color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(QColor(color));
    return QIcon(pixmap);
}

void NoteFormatToolbar::toggle_bold()
{
    bold_action->trigger();
}

void NoteFormatToolbar::toggle_italic()
{
    italic_action->trigger();
}

void NoteFormatToolbar::toggle_underline()
{
    underline_action->trigger();
}

void NoteFormatToolbar::change_font_size(const QString& size)
{
    bool ok = false;
    const double points = size.toDouble(&ok);
    if (!ok || points <= 0)
        return;
    QTextCharFormat format;
    format.setFontPointSize(points);
    merge_format_on_selection(format);
}

void NoteFormatToolbar::change_alignment(Qt::Alignment flag)
{
    formatrules::alignParagraphs(editor_->textCursor(), flag);
}

void NoteFormatToolbar::merge_format_on_selection(const QTextCharFormat& format)
{
    formatrules::mergeOnSelectionOrWord(editor_->textCursor(), format);
    editor_->mergeCurrentCharFormat(format);
}

void NoteFormatToolbar::update_format_actions()
{
    const QTextCharFormat format = editor_->textCursor().charFormat();
    bold_action->setChecked(formatrules::isBold(format));
    italic_action->setChecked(format.fontItalic());
    underline_action->setChecked(format.fontUnderline());
    // Not blocked: a new entry applies its size to the selection or the word under the cursor.
    const QString entry = formatrules::sizeEntryFor(format.fontPointSize());
    if (!entry.isEmpty())
        font_size->setCurrentText(entry);
}

void NoteFormatToolbar::showColorMenu()
{
    Dialogs::current().execMenu(*color_menu, color_selector->mapToGlobal(color_selector->rect().bottomLeft()));
    // The menu took the release; the button must not stay pressed.
    color_selector->setDown(false);
}
