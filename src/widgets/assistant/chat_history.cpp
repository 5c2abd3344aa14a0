#include "widgets/assistant/chat_history.h"

namespace chathistory {

Record defaultHistory()
{
    Record history = Record::array();
    Record system = Record::object();
    system["role"] = "system";
    system["content"] = rec::fromQString(kSystemPrompt);
    history.push_back(system);
    return history;
}

std::optional<Record> restore(const Record& widgetRecord)
{
    if (widgetRecord.is_object() && widgetRecord.contains("conversation_history")) {
        const Record& stored = widgetRecord["conversation_history"];
        if (stored.is_array() && !stored.empty())
            return stored;
    }
    return std::nullopt;
}

Record cleared(const Record& history)
{
    if (!history.is_array() || history.empty())
        return defaultHistory();
    Record kept = Record::array();
    kept.push_back(history.front());
    return kept;
}

bool isSendable(const Record& entry)
{
    return entry.is_object() && entry.contains("role") && entry["role"].is_string() && entry.contains("content") &&
           !entry["content"].is_null();
}

std::optional<Bubble> bubbleOf(const Record& entry)
{
    if (!entry.is_object() || !entry.contains("content") || !entry["content"].is_string())
        return std::nullopt;
    const QString role = rec::stringOr(entry, "role", QString());
    if (role != QLatin1String("user") && role != QLatin1String("assistant"))
        return std::nullopt;
    return Bubble{role == QLatin1String("user"), rec::toQString(entry["content"].get<std::string>())};
}

QString exportText(const Record& history)
{
    QString text =
        QStringLiteral("ChatAI Conversation Export\n") + QString(30, QLatin1Char('=')) + QStringLiteral("\n\n");
    if (!history.is_array())
        return text;
    for (const Record& entry : history) {
        const auto bubble = bubbleOf(entry);
        if (!bubble)
            continue;
        if (bubble->isUser)
            text += QStringLiteral("User: %1\n\n").arg(bubble->text);
        else
            text += QStringLiteral("Assistant: %1\n\n").arg(bubble->text) + QString(50, QLatin1Char('-')) +
                    QStringLiteral("\n\n");
    }
    return text;
}

} // namespace chathistory
