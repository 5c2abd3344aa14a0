/*
 * Maps a record's type key to the code that builds its widget and the code that reads its search
 * texts, both taken from one table. Building and searching resolve the key through the same two
 * steps, typeOf() and find(), so they agree on the kind. A record whose kind is unknown, or whose
 * constructor throws a standard exception, still becomes a note that is handed the full record.
 */
#include "app/widget_catalogue.h"

#include "platform/console.h"
#include "widgets/assistant/chatgpt_widget.h"
#include "widgets/assistant/interview_widget.h"
#include "widgets/calendar/calendar_widget.h"
#include "widgets/contacts/contact_manager_widget.h"
#include "widgets/flashcards/flashcards_widget.h"
#include "widgets/note/note_widget.h"
#include "widgets/utility/calculator_widget.h"
#include "widgets/utility/converter_widget.h"
#include "widgets/utility/pomodoro_widget.h"
#include "widgets/utility/timer_widget.h"
#include "widgets/utility/todo_widget.h"
#include "widgets/utility/world_clock_widget.h"

#include <exception>

namespace catalogue {

namespace {
// T needs a constructor taking (board, record) and must convert to BoardItem*; a kind that breaks
// this fails to compile in the table below.
template <typename T> Factory make()
{
    return [](BoardInterface* board, const Record& record) -> BoardItem* { return new T(board, record); };
}
} // namespace

const QVector<Kind>& kinds()
{
    // Built on the first call and kept until the program ends, so pointers into it stay valid.
    // Rows that leave out the fourth value, contacts and flashcards, get a null search.
    static const QVector<Kind> table = {
        {QStringLiteral("note"), QStringLiteral("Note"), make<NoteWidget>(), &NoteWidget::searchTextOf},
        {QStringLiteral("timer"), QStringLiteral("⏰ Timer"), make<TimerWidget>(), &TimerWidget::searchTextOf},
        {QStringLiteral("calculator"), QStringLiteral("📟 Calculator"), make<CalculatorWidget>(),
         &CalculatorWidget::searchTextOf},
        {QStringLiteral("todo"), QStringLiteral("✅ To do"), make<TodoWidget>(), &TodoWidget::searchTextOf},
        {QStringLiteral("pomodoro"), QStringLiteral("⏳ Pomodoro"), make<PomodoroWidget>(),
         &PomodoroWidget::searchTextOf},
        {QStringLiteral("converter"), QStringLiteral("🔄 Conversor"), make<ConverterWidget>(),
         &ConverterWidget::searchTextOf},
        {QStringLiteral("world_clock"), QStringLiteral("🌍 World Clock"), make<WorldClockWidget>(),
         &WorldClockWidget::searchTextOf},
        {QStringLiteral("calendar"), QStringLiteral("📅 Calendar"), make<CalendarWidget>(),
         &CalendarWidget::searchTextOf},
        {QStringLiteral("contacts"), QStringLiteral("📇 Contacts"), make<ContactManagerWidget>()},
        {QStringLiteral("interview"), QStringLiteral("🎯 Interview"), make<InterviewWidget>(),
         &InterviewWidget::searchTextOf},
        {QStringLiteral("chatgpt"), QStringLiteral("🤖 ChatAI"), make<ChatGPTWidget>(), &ChatGPTWidget::searchTextOf},
        {QStringLiteral("flashcards"), QStringLiteral("🧠 Smart Flashcards"), make<FlashcardsWidget>()},
    };
    return table;
}

const Kind* find(const QString& type)
{
    // Bound by reference because the address is returned: a copy would be gone after the loop. The
    // match is exact and case-sensitive, so "Timer" does not find "timer".
    for (const Kind& kind : kinds()) {
        if (kind.type == type)
            return &kind;
    }
    return nullptr;
}

QString get_default_title(const QString& type)
{
    const Kind* kind = find(type);
    return kind ? kind->defaultTitle : QStringLiteral("Widget");
}

QString typeOf(const Record& record)
{
    // A record whose type is the number 5 therefore counts as a plain note, not as an unknown
    // kind.
    return rec::stringOr(record, "type", QStringLiteral("note"));
}

namespace {
// A note in place of a record of another kind, keeping that record whole.
BoardItem* standInNote(BoardInterface* board, const Record& record)
{
    auto* note = new NoteWidget(board, record);
    note->keepForeignRecord(record);
    return note;
}
} // namespace

BoardItem* createFromRecord(BoardInterface* board, const Record& record)
{
    const QString type = typeOf(record);
    logLine(QStringLiteral("🔧 Creating widget type: %1").arg(type));
    if (type == QLatin1String("note"))
        return new NoteWidget(board, record);
    const Kind* kind = find(type);
    if (!kind)
        return standInNote(board, record);
    try {
        return kind->create(board, record);
    } catch (const std::exception& e) {
        logLine(QStringLiteral("❌ Error creando widget %1: %2").arg(type, QString::fromUtf8(e.what())));
        // The failed widget's memory was already released by the new expression. This call is
        // outside the try, so a second failure leaves the function.
        return standInNote(board, record);
    }
}

std::optional<SearchTexts> searchTextOf(const Record& record)
{
    const Kind* kind = find(typeOf(record));
    // Outside the catalogue, the record is built as a note.
    const RecordSearch search = kind ? kind->search : &NoteWidget::searchTextOf;
    // For example, a "contacts" record ends here, while an unknown type has already been given the
    // note's search.
    if (!search)
        return std::nullopt;
    try {
        return search(record);
    } catch (const std::exception&) {
        // The widget would not be built as this kind either (a note stands in for it): built, it tells.
        return std::nullopt;
    }
}

} // namespace catalogue
