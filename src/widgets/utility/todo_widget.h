#pragma once

#include "widgets/frame/base_widget.h"
#include "widgets/utility/todo_tasks.h"

class QListWidget;
class QListWidgetItem;

// A checklist: an entry for new tasks, the tasks with check boxes (done ones greyed and struck through), and
// buttons to add a task and to remove the done ones. It keeps the frame's menu, fades and corner markers but
// has its own simpler pointer handling: drag anywhere, resize from the bottom-right corner only.
class TodoWidget : public BaseWidget {
    Q_OBJECT
public:
    static constexpr int RESIZE_MARGIN = 16;

    // A null or empty record gives a fresh list. Throws RecordError for a record that cannot be read (a
    // "color" outside the palette, a task without "text" or "completed").
    explicit TodoWidget(BoardInterface* board, const Record& record = Record());

    Record to_dict() const override;
    SearchTexts searchText() const override;
    // What searchText() gives for the widget of `record`, without building it.
    static SearchTexts searchTextOf(const Record& record);
    void cambiar_color() override;

    void add_task();
    // Rebuilds the list view from the tasks.
    void load_tasks();
    void task_changed(QListWidgetItem* item);
    void edit_task(QListWidgetItem* item);
    void clear_completed();
    bool _cursor_in_resize_zone(const QPoint& point) const;

    const TodoTasks& tasks() const { return tasks_; }
    QLineEdit* titleEdit() const { return title_edit; }
    QPushButton* menuButton() const { return btn_menu; }
    QLineEdit* newTaskInput() const { return new_task_input; }
    QListWidget* tasksList() const { return tasks_list; }
    QPushButton* addButton() const { return btn_add; }
    QPushButton* clearButton() const { return btn_clear; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void buildUi(const QString& title);
    void styleItem(QListWidgetItem* item, bool completed);
    void save();

    TodoTasks tasks_;
    QLineEdit* new_task_input = nullptr;
    QListWidget* tasks_list = nullptr;
    QPushButton* btn_add = nullptr;
    QPushButton* btn_clear = nullptr;
};
