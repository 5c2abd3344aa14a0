#include "widgets/utility/todo_tasks.h"

#include <algorithm>

std::optional<QString> TodoTasks::cleanText(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

TodoTasks TodoTasks::fromRecord(const Record& record)
{
    TodoTasks result;
    if (!rec::has(record, "tasks"))
        return result;
    const Record& tasks = record["tasks"];
    if (!tasks.is_array())
        throw RecordError("'tasks' is not an array");
    // One task that cannot be read costs that task, not the list; a task without its flag is still to do.
    for (const Record& task : tasks) {
        if (const auto text = task.is_string() ? rec::asString(task) : rec::optionalString(task, "text"))
            result.tasks_.append({*text, rec::boolOr(task, "completed", false)});
    }
    return result;
}

Record TodoTasks::toArray() const
{
    Record array = Record::array();
    for (const TodoTask& task : tasks_) {
        Record entry = Record::object();
        entry["text"] = rec::fromQString(task.text);
        entry["completed"] = task.completed;
        array.push_back(std::move(entry));
    }
    return array;
}

bool TodoTasks::add(const QString& text)
{
    const auto clean = cleanText(text);
    if (!clean)
        return false;
    tasks_.append({*clean, false});
    return true;
}

bool TodoTasks::setCompleted(int index, bool completed)
{
    if (index < 0 || index >= size())
        return false;
    tasks_[index].completed = completed;
    return true;
}

bool TodoTasks::edit(int index, const QString& text)
{
    const auto clean = cleanText(text);
    if (!clean || index < 0 || index >= size())
        return false;
    tasks_[index].text = *clean;
    return true;
}

void TodoTasks::clearCompleted()
{
    tasks_.erase(std::remove_if(tasks_.begin(), tasks_.end(), [](const TodoTask& t) { return t.completed; }),
                 tasks_.end());
}
