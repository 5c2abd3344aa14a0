#include "widgets/utility/todo_widget.h"

#include "platform/dialogs.h"
#include "widgets/frame/board_interface.h"
#include "widgets/frame/corner_grips.h"
#include "widgets/utility/record_palette.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {
const QColor kDoneColor(160, 160, 160);
const QColor kOpenColor(34, 34, 34);

// The frame would clamp a "color" outside the palette; this list refuses the record instead.
const Record& withColorChecked(const Record& record)
{
    paletteIndexFrom(record, static_cast<int>(BaseWidget::kPalette.size()));
    return record;
}

QString titleOf(const Record& record)
{
    return rec::stringOr(record, "title", QStringLiteral("To do list"));
}
} // namespace

TodoWidget::TodoWidget(BoardInterface* board, const Record& record)
    : BaseWidget(board, withColorChecked(record))
    , tasks_(TodoTasks::fromRecord(record))
{
    const QString title = titleOf(record);
    setGeometry(rec::optionalInt(record, "x").value_or(200), rec::optionalInt(record, "y").value_or(150),
                rec::optionalInt(record, "w").value_or(260), rec::optionalInt(record, "h").value_or(320));
    // Only the bottom-right corner resizes this list; the others drag it like any free spot.
    grips->configure(RESIZE_MARGIN, CornerGrips::BottomRight);
    // The background's look before what it holds is built: set later, it would restyle all of it again.
    cambiar_color();
    buildUi(title);
    load_tasks();
    connect(title_edit, &QLineEdit::textChanged, this, &TodoWidget::save);
    finishConstruction();
}

void TodoWidget::buildUi(const QString& title)
{
    auto* layout = new QVBoxLayout(fondo);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);

    addTitleRow(
        layout, title,
        {6,
         QStringLiteral(
             "QLineEdit { background: transparent; border: none; font-weight: 600; font-size: 14px; color: #222; "
             "padding: 4px; font-family: Helvetica, Arial, sans-serif; } "
             "QLineEdit:focus { background: rgba(0, 0, 0, 0.03); border-radius: 4px; }"),
         28,
         QStringLiteral("QPushButton { background: transparent; border: none; font-size: 16px; "
                        "color: #555; } QPushButton:hover { color: #000; }")});

    new_task_input = new QLineEdit(fondo);
    new_task_input->setPlaceholderText(QStringLiteral("New task..."));
    new_task_input->setStyleSheet(
        QStringLiteral("QLineEdit { background: #f5f5f5; border: 1px solid #ccc; border-radius: 6px; padding: 6px; "
                       "font-size: 13px; color: #222; } QLineEdit:focus { border: 1px solid #00aaff; }"));
    connect(new_task_input, &QLineEdit::returnPressed, this, &TodoWidget::add_task);
    layout->addWidget(new_task_input);

    tasks_list = new QListWidget(fondo);
    // The selected row keeps dark text on its pale blue (the style's light highlighted text is unreadable there).
    tasks_list->setStyleSheet(QStringLiteral(
        "QListWidget { background: #fefefe; border: 1px solid #ccc; border-radius: 6px; font-size: 13px; "
        "color: #222; selection-color: #222; } QListWidget::item { border-bottom: 1px solid #eee; padding: 6px; } "
        "QListWidget::item:selected { background: rgba(0, 123, 255, 0.2); color: #222; }"));
    // Long tasks wrap within the list's width instead of scrolling sideways.
    tasks_list->setWordWrap(true);
    tasks_list->setTextElideMode(Qt::ElideNone);
    tasks_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tasks_list->setResizeMode(QListView::Adjust);
    connect(tasks_list, &QListWidget::itemChanged, this, &TodoWidget::task_changed);
    connect(tasks_list, &QListWidget::itemDoubleClicked, this, &TodoWidget::edit_task);
    layout->addWidget(tasks_list);

    auto* buttons = new QHBoxLayout;
    const auto makeButton = [this](const QString& text, const char* color, const char* hover) {
        auto* button = new QPushButton(text, fondo);
        button->setFixedSize(32, 32);
        button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; "
                                             "border-radius: 6px; font-size: 16px; } "
                                             "QPushButton:hover { background: %2; }")
                                  .arg(QLatin1String(color), QLatin1String(hover)));
        return button;
    };
    btn_add = makeButton(QStringLiteral("➕"), "#00aaff", "#0088cc");
    btn_clear = makeButton(QStringLiteral("🗑️"), "#f44336", "#d32f2f");
    connect(btn_add, &QPushButton::clicked, this, &TodoWidget::add_task);
    connect(btn_clear, &QPushButton::clicked, this, &TodoWidget::clear_completed);
    buttons->addWidget(btn_add);
    buttons->addWidget(btn_clear);
    buttons->addStretch();
    layout->addLayout(buttons);
}

namespace {
SearchTexts textsOf(const QString& title, const TodoTasks& tasks)
{
    SearchTexts texts{SearchText::title(title)};
    for (const TodoTask& task : tasks.items())
        texts.append({QStringLiteral("task"), task.text});
    return texts;
}
} // namespace

SearchTexts TodoWidget::searchText() const
{
    return textsOf(title_edit->text(), tasks_);
}

SearchTexts TodoWidget::searchTextOf(const Record& record)
{
    return textsOf(titleOf(withColorChecked(record)), TodoTasks::fromRecord(record));
}

Record TodoWidget::to_dict() const
{
    Record record = baseRecord(QStringLiteral("todo"), title_edit->text());
    record["tasks"] = tasks_.toArray();
    return record;
}

void TodoWidget::cambiar_color()
{
    // The list keeps its light border with every colour, chosen at start or from the menu.
    fondo->setStyleSheet(
        QStringLiteral("#fondoNotilla { background-color: %1; border-radius: 8px; border: 1px solid #ddd; }")
            .arg(colores.value(color_index, colores.value(0))));
    fondo->lower();
    update();
}

void TodoWidget::load_tasks()
{
    const QSignalBlocker blocker(tasks_list);
    tasks_list->clear();
    for (const TodoTask& task : tasks_.items()) {
        auto* item = new QListWidgetItem(task.text);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        styleItem(item, task.completed);
        tasks_list->addItem(item);
    }
}

void TodoWidget::styleItem(QListWidgetItem* item, bool completed)
{
    item->setCheckState(completed ? Qt::Checked : Qt::Unchecked);
    item->setForeground(completed ? kDoneColor : kOpenColor);
    QFont font = item->font();
    font.setStrikeOut(completed);
    item->setFont(font);
}

void TodoWidget::add_task()
{
    if (!tasks_.add(new_task_input->text()))
        return;
    new_task_input->clear();
    load_tasks();
    save();
}

void TodoWidget::task_changed(QListWidgetItem* item)
{
    const int row = tasks_list->row(item);
    if (!tasks_.setCompleted(row, item->checkState() == Qt::Checked))
        return;
    // Restyled in place: the view is still handling the click that changed this row, so the row must live on.
    const QSignalBlocker blocker(tasks_list);
    styleItem(item, tasks_.items().at(row).completed);
    save();
}

void TodoWidget::edit_task(QListWidgetItem* item)
{
    const int row = tasks_list->row(item);
    if (row < 0 || row >= tasks_.size())
        return;
    const auto text = Dialogs::current().getText(this, QStringLiteral("Edit Task"), QStringLiteral("New text:"),
                                                 tasks_.items().at(row).text);
    if (!text || !tasks_.edit(row, *text))
        return;
    load_tasks();
    save();
}

void TodoWidget::clear_completed()
{
    tasks_.clearCompleted();
    load_tasks();
    save();
}

bool TodoWidget::_cursor_in_resize_zone(const QPoint& point) const
{
    return point.x() >= width() - RESIZE_MARGIN && point.y() >= height() - RESIZE_MARGIN;
}

void TodoWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QFrame::mousePressEvent(event);
        return;
    }
    resizing = _cursor_in_resize_zone(event->position().toPoint());
    dragging = !resizing;
    press_global = event->globalPosition().toPoint();
    press_geometry = geometry();
    refreshMarkers();
    event->accept();
}

void TodoWidget::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint delta = event->globalPosition().toPoint() - press_global;
    if (resizing) {
        setGeometry(press_geometry.x(), press_geometry.y(), std::max(kMinSize, press_geometry.width() + delta.x()),
                    std::max(kMinSize, press_geometry.height() + delta.y()));
    } else if (dragging && (event->buttons() & Qt::LeftButton)) {
        move(press_geometry.topLeft() + delta);
    } else {
        setCursor(_cursor_in_resize_zone(event->position().toPoint()) ? Qt::SizeFDiagCursor : Qt::ArrowCursor);
    }
    event->accept();
}

void TodoWidget::mouseReleaseEvent(QMouseEvent* event)
{
    const bool moved = (dragging || resizing) && geometry() != press_geometry;
    dragging = false;
    resizing = false;
    refreshMarkers();
    // A finished move or resize is written at once, so quitting right after it keeps the new geometry.
    if (moved)
        save();
    event->accept();
}

void TodoWidget::save()
{
    if (board())
        board()->guardar_notas();
}
