/*
 * Checks the task list behind the to-do widget without any widget: adding, editing, ticking,
 * clearing, and the way to and from a record. Changes report by their return value whether they
 * were accepted, and a refused one must leave the list as it was. Reading is lenient about single
 * tasks and strict about the whole, so one table lists odd tasks with what remains of them, and
 * another lists records that must raise RecordError.
 */
#include "widgets/utility/todo_tasks.h"

#include <QTest>

namespace {
// The slots address these by position: 0 is write, 1 is read, 2 is send, all still to do. Valid
// indexes are therefore 0 to 2.
TodoTasks threeTasks()
{
    TodoTasks tasks;
    tasks.add(QStringLiteral("write"));
    tasks.add(QStringLiteral("read"));
    tasks.add(QStringLiteral("send"));
    return tasks;
}

// Drops the completed flags, for checks where the texts and their order are what matters.
QStringList texts(const TodoTasks& tasks)
{
    QStringList result;
    for (const TodoTask& task : tasks.items())
        result << task.text;
    return result;
}
} // namespace

class TestTodoTasks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleansTaskText_data();
    void cleansTaskText();
    void blankTextsAreRefused_data();
    void blankTextsAreRefused();
    void ticksEditsAndClears();
    void indexesOutsideTheListChangeNothing();
    void recordRoundTrip();
    void unreadableTasks_data();
    void unreadableTasks();
    void oddTasksAreReadOrSkipped_data();
    void oddTasksAreReadOrSkipped();
};

void TestTodoTasks::cleansTaskText_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("stored");
    QTest::newRow("spaces around a word") << QStringLiteral("  milk ") << QStringLiteral("milk");
    // Trimming works on the ends; the two spaces inside the text must survive.
    QTest::newRow("inner spaces kept") << QStringLiteral("call  mum") << QStringLiteral("call  mum");
    QTest::newRow("tabs and newlines trimmed") << QStringLiteral("\tbread\n") << QStringLiteral("bread");
    QTest::newRow("non-ASCII text") << QStringLiteral(" café ñ ") << QStringLiteral("café ñ");
}

void TestTodoTasks::cleansTaskText()
{
    QFETCH(QString, input);
    QFETCH(QString, stored);
    TodoTasks tasks;
    QVERIFY(tasks.add(input));
    // Compares whole tasks, so it also shows that a new task starts as not completed.
    QCOMPARE(tasks.items(), QVector<TodoTask>({{stored, false}}));
}

void TestTodoTasks::blankTextsAreRefused_data()
{
    QTest::addColumn<QString>("input");
    QTest::newRow("empty") << QString();
    QTest::newRow("spaces") << QStringLiteral("   ");
    QTest::newRow("whitespace mix") << QStringLiteral(" \t\n ");
}

void TestTodoTasks::blankTextsAreRefused()
{
    QFETCH(QString, input);
    TodoTasks tasks = threeTasks();
    QVERIFY(!tasks.add(input));
    // The same rule holds for editing: a blank text doesn't empty or remove task 0, it is turned
    // down and write stays.
    QVERIFY(!tasks.edit(0, input));
    QCOMPARE(texts(tasks), QStringList({QStringLiteral("write"), QStringLiteral("read"), QStringLiteral("send")}));
}

void TestTodoTasks::ticksEditsAndClears()
{
    TodoTasks tasks = threeTasks();
    QVERIFY(tasks.setCompleted(0, true));
    QVERIFY(tasks.setCompleted(2, true));
    // Sets the flag back to show that the given value is stored, not that each call flips it.
    QVERIFY(tasks.setCompleted(2, false));
    // An edit trims its text as add does, and the flag of the task stays as it was.
    QVERIFY(tasks.edit(1, QStringLiteral("  reread ")));
    QCOMPARE(tasks.items(), QVector<TodoTask>({{QStringLiteral("write"), true},
                                               {QStringLiteral("reread"), false},
                                               {QStringLiteral("send"), false}}));
    // Removes write, the one completed task; reread and send move down to positions 0 and 1 in
    // their old order.
    tasks.clearCompleted();
    QCOMPARE(texts(tasks), QStringList({QStringLiteral("reread"), QStringLiteral("send")}));
    // Nothing done: nothing removed.
    tasks.clearCompleted();
    QCOMPARE(tasks.size(), 2);
}

void TestTodoTasks::indexesOutsideTheListChangeNothing()
{
    TodoTasks tasks = threeTasks();
    QVERIFY(!tasks.setCompleted(-1, true));
    // The first index past the end, as the size is 3; -1 covers the other side.
    QVERIFY(!tasks.setCompleted(3, true));
    QVERIFY(!tasks.edit(3, QStringLiteral("x")));
    // Comparing the array forms takes in flags and texts together, against a freshly made list.
    QVERIFY(tasks.toArray() == threeTasks().toArray());
}

void TestTodoTasks::recordRoundTrip()
{
    TodoTasks tasks = threeTasks();
    tasks.setCompleted(1, true);
    Record record = Record::object();
    record["tasks"] = tasks.toArray();
    // A comparison of the dumped text also fixes the key order, text before completed, which
    // comparing the values one by one would not show.
    QCOMPARE(QString::fromStdString(record["tasks"][1].dump()), QStringLiteral(R"({"text":"read","completed":true})"));
    QCOMPARE(TodoTasks::fromRecord(record).items(), tasks.items());
    // A record with no tasks key is an empty list and not an error.
    QCOMPARE(TodoTasks::fromRecord(Record::object()).size(), 0);
}

void TestTodoTasks::unreadableTasks_data()
{
    QTest::addColumn<QString>("json");
    // Valid JSON of the wrong shape: an object where the array should be. There is no list to pick
    // readable tasks from, so the whole record is refused.
    QTest::newRow("tasks not an array") << QStringLiteral(R"({"tasks": {"text": "a"}})");
}

void TestTodoTasks::oddTasksAreReadOrSkipped_data()
{
    // One task that cannot be read costs that task only; plain values are read as they mean.
    QTest::addColumn<QString>("json");
    QTest::addColumn<QStringList>("texts");
    // Runs parallel to texts: entry i of both lists describes the same task that was read.
    QTest::addColumn<QList<bool>>("done");
    QTest::newRow("task as a bare text") << QStringLiteral(R"({"tasks": ["a"]})") << QStringList{"a"}
                                         << QList<bool>{false};
    // The skipped task comes first and has the opposite flag, so the row also shows that b keeps
    // its own flag and doesn't inherit that of its neighbour.
    QTest::newRow("task without text is skipped")
        << QStringLiteral(R"({"tasks": [{"completed": false}, {"text": "b", "completed": true}]})") << QStringList{"b"}
        << QList<bool>{true};
    QTest::newRow("task without its flag is to do")
        << QStringLiteral(R"({"tasks": [{"text": "a"}]})") << QStringList{"a"} << QList<bool>{false};
    QTest::newRow("text as a number") << QStringLiteral(R"({"tasks": [{"text": 5, "completed": false}]})")
                                      << QStringList{"5"} << QList<bool>{false};
    // A text is accepted as a flag too; yes counts as done.
    QTest::newRow("flag as text") << QStringLiteral(R"({"tasks": [{"text": "a", "completed": "yes"}]})")
                                  << QStringList{"a"} << QList<bool>{true};
    QTest::newRow("task that is a list is skipped")
        << QStringLiteral(R"({"tasks": [[1], {"text": "c"}]})") << QStringList{"c"} << QList<bool>{false};
}

void TestTodoTasks::oddTasksAreReadOrSkipped()
{
    QFETCH(QString, json);
    QFETCH(QStringList, texts);
    QFETCH(QList<bool>, done);
    const TodoTasks tasks = TodoTasks::fromRecord(Record::parse(json.toStdString()));
    QStringList readTexts;
    QList<bool> readDone;
    // Splits the tasks into two lists to match the columns of the table. A skipped task would show
    // up as a difference in length.
    for (const TodoTask& task : tasks.items()) {
        readTexts << task.text;
        readDone << task.completed;
    }
    QCOMPARE(readTexts, texts);
    QCOMPARE(readDone, done);
}

void TestTodoTasks::unreadableTasks()
{
    QFETCH(QString, json);
    // The parse runs inside the macro as well, so a new row has to be valid JSON for the test to
    // say something about fromRecord.
    QVERIFY_THROWS_EXCEPTION(RecordError, TodoTasks::fromRecord(Record::parse(json.toStdString())));
}

QTEST_GUILESS_MAIN(TestTodoTasks)
#include "tst_todo_tasks.moc"
