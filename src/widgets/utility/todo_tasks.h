#pragma once

#include "persistence/record.h"

#include <QString>
#include <QVector>

#include <optional>

// One entry of the to-do list.
struct TodoTask {
    QString text;
    bool completed = false;

    bool operator==(const TodoTask& other) const { return text == other.text && completed == other.completed; }
};

// The tasks of a to-do list in display order, with the rules for their text: a task's text is trimmed and
// never blank.
class TodoTasks {
public:
    // The text a task would store: trimmed; nothing when it is blank.
    static std::optional<QString> cleanText(const QString& text);

    // Reads the widget record's "tasks" (absent: no tasks). Throws RecordError when it is not an array or a
    // task lacks a string "text" or a boolean "completed".
    static TodoTasks fromRecord(const Record& record);
    // The tasks as written under "tasks": [{"text": ..., "completed": ...}, ...].
    Record toArray() const;

    const QVector<TodoTask>& items() const { return tasks_; }
    int size() const { return static_cast<int>(tasks_.size()); }

    // Appends an open task; false (and nothing added) for a blank text.
    bool add(const QString& text);
    // Sets a task's flag; false for an index outside the list.
    bool setCompleted(int index, bool completed);
    // Replaces a task's text; false for a blank text or an index outside the list.
    bool edit(int index, const QString& text);
    // Drops the completed tasks, keeping the order of the others.
    void clearCompleted();

private:
    QVector<TodoTask> tasks_;
};
