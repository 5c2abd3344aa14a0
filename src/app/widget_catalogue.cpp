#include "app/widget_catalogue.h"

#include "platform/console.h"
#include "widgets/calendar/calendar_widget.h"
#include "widgets/note/note_widget.h"
#include "widgets/utility/world_clock_widget.h"

#include <exception>

namespace catalogue {

namespace {
template <typename T>
Factory make()
{
    return [](BoardInterface* board, const Record& record) -> BoardItem* { return new T(board, record); };
}
} // namespace

const QVector<Kind>& kinds()
{
    // Kinds whose widget is not built yet are notes until they are.
    static const QVector<Kind> table = {
        {QStringLiteral("note"), QStringLiteral("Note"), make<NoteWidget>()},
        {QStringLiteral("timer"), QStringLiteral("⏰ Timer"), make<NoteWidget>()},
        {QStringLiteral("calculator"), QStringLiteral("📟 Calculator"), make<NoteWidget>()},
        {QStringLiteral("todo"), QStringLiteral("✅ To do"), make<NoteWidget>()},
        {QStringLiteral("pomodoro"), QStringLiteral("⏳ Pomodoro"), make<NoteWidget>()},
        {QStringLiteral("converter"), QStringLiteral("🔄 Conversor"), make<NoteWidget>()},
        {QStringLiteral("world_clock"), QStringLiteral("🌍 World Clock"), make<WorldClockWidget>()},
        {QStringLiteral("calendar"), QStringLiteral("📅 Calendar"), make<CalendarWidget>()},
        {QStringLiteral("contacts"), QStringLiteral("📇 Contacts"), make<NoteWidget>()},
        {QStringLiteral("interview"), QStringLiteral("🎯 Interview"), make<NoteWidget>()},
        {QStringLiteral("chatgpt"), QStringLiteral("🤖 ChatAI"), make<NoteWidget>()},
        {QStringLiteral("flashcards"), QStringLiteral("🧠 Smart Flashcards"), make<NoteWidget>()},
    };
    return table;
}

const Kind* find(const QString& type)
{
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
    return rec::stringOr(record, "type", QStringLiteral("note"));
}

BoardItem* createFromRecord(BoardInterface* board, const Record& record)
{
    const QString type = typeOf(record);
    logLine(QStringLiteral("🔧 Creating widget type: %1").arg(type));
    const Kind* kind = find(type);
    if (!kind || type == QLatin1String("note"))
        return new NoteWidget(board, record);
    try {
        return kind->create(board, record);
    } catch (const std::exception& e) {
        logLine(QStringLiteral("❌ Error creando widget %1: %2").arg(type, QString::fromUtf8(e.what())));
        return new NoteWidget(board, record);
    }
}

} // namespace catalogue
