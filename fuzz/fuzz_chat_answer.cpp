// Feeds arbitrary bytes to everything that reads a chat-completions answer: the classification of the
// exchange, the numbered-question parser and the bubble text.
#include "widgets/assistant/chat_service.h"
#include "widgets/assistant/interview_questions.h"
#include "widgets/assistant/message_format.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const int status : {200, 500}) {
        chatservice::Exchange exchange;
        exchange.status = status;
        exchange.body = bytes;
        const chatservice::Outcome outcome = chatservice::interpret(exchange);
        if (outcome.content) {
            const QStringList questions = interview::parse_response(*outcome.content, QString());
            if (questions.size() < interview::kMinQuestions || questions.size() > interview::kMaxQuestions)
                __builtin_trap();
            messageformat::toDisplayHtml(*outcome.content);
        }
    }
    const QString text = QString::fromUtf8(bytes);
    interview::numberedQuestions(text);
    messageformat::toDisplayHtml(text);
    return 0;
}
