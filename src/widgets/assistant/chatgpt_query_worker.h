#pragma once

#include "persistence/record.h"
#include "widgets/assistant/chat_completion_worker.h"

// Sends one turn of a chat: the conversation so far and the new user message. It works on its own copy of
// the history and does not extend it; the chat widget does that when the answer arrives.
class ChatGPTQueryWorker : public ChatCompletionWorker {
    Q_OBJECT
public:
    ChatGPTQueryWorker(const QString& apiKey, const QString& userMessage, const Record& conversationHistory,
                       QObject* parent = nullptr);

    const QString user_message;
    const Record conversation_history;

Q_SIGNALS:
    // The assistant's answer, trimmed; emitted at most once and never with error(). Hides QThread::finished(),
    // which stays reachable as &QThread::finished.
    void finished(const QString& reply);

protected:
    void run() override;
};
