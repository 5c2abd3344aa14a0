#pragma once

#include "persistence/record.h"

#include <QString>
#include <optional>

// The chat conversation as it is stored and sent: a JSON array of message records, the system record first.
// Restored histories may hold anything; these rules say what is shown, sent and exported of them.
namespace chathistory {

inline const QString kSystemPrompt =
    QStringLiteral("You are a helpful AI assistant. Provide clear, concise, and helpful responses.");

// The history of a new conversation: the system record alone.
Record defaultHistory();

// The history a widget record restores: its "conversation_history" unchanged when it is a non-empty array;
// nothing otherwise (the widget then keeps its default history and its welcome line).
std::optional<Record> restore(const Record& widgetRecord);

// Only the first record (the system record) of a history, as clearing leaves it.
Record cleared(const Record& history);

// A record the service can take: an object with a string "role" and a "content". Records of other roles are
// sent as they are; malformed ones would make the service refuse every later request, so they stay stored
// but are not sent.
bool isSendable(const Record& entry);

struct Bubble {
    bool isUser = false;
    QString text;
};

// The bubble of a record: user and assistant records with string content; nothing for anything else.
std::optional<Bubble> bubbleOf(const Record& entry);

// The export file's text: a header, then every user and assistant record in order.
QString exportText(const Record& history);

} // namespace chathistory
