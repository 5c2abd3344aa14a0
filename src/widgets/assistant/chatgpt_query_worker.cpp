/*
 * Runs one chat turn on the worker's thread: it announces progress, builds the request from the
 * history held since construction plus the new message, and emits finished() only when
 * requestCompletion() gave a text.
 */
#include "widgets/assistant/chatgpt_query_worker.h"

#include "widgets/assistant/chat_service.h"

ChatGPTQueryWorker::ChatGPTQueryWorker(const QString& apiKey, const QString& userMessage,
                                       const Record& conversationHistory, QObject* parent)
    : ChatCompletionWorker(apiKey, parent)
    , user_message(userMessage)
    , conversation_history(conversationHistory)
{
}

void ChatGPTQueryWorker::run()
{
    guarded([this] {
        Q_EMIT progress(QStringLiteral("Thinking..."));
        const auto content =
            requestCompletion(chatservice::chatRequestBody(conversation_history, user_message, model()));
        if (content)
            Q_EMIT finished(*content);
    });
}
