#pragma once

#include "persistence/record.h"

#include <QByteArray>
#include <QString>
#include <optional>

// What is sent to the chat-completions service and what is taken from its answer, apart from the transport.
namespace chatservice {

inline const QString kModel = QStringLiteral("gpt-3.5-turbo");
constexpr int kQuestionMaxTokens = 1500;
constexpr int kChatMaxTokens = 1000;
constexpr double kTemperature = 0.7;
// The longest a request may take, from sending to the last byte of the answer.
constexpr int kDefaultTimeoutMs = 120000;

inline const QString kQuestionSystemPrompt =
    QStringLiteral("You are a specialist in human resources and technical interviews. Respond only with the "
                   "numbered list of questions.");

inline const QString kAuthenticationError = QStringLiteral("Authentication Error: Please verify your API key");
inline const QString kRateLimitError = QStringLiteral("Rate limit exceeded: Please try again later");
inline const QString kTimeoutError = QStringLiteral("Timeout: The request took too long");

// An API key the widgets accept: OpenAI's secret keys begin with "sk-".
bool isUsableApiKey(const QString& key);

// A message record: {"role": ..., "content": ...}.
Record message(const QString& role, const QString& content);

// The JSON body of a request: model, messages, max_tokens, temperature, in that order.
QByteArray requestBody(const Record& messages, int maxTokens);
// The question request: the interviewer system message and the prompt for the job description.
QByteArray questionRequestBody(const QString& jobDescription);
// The chat request: every sendable record of the history, then the new user message.
QByteArray chatRequestBody(const Record& history, const QString& userMessage);

// What the transport saw of one exchange.
struct Exchange {
    bool timedOut = false;
    // A failure below HTTP (refused connection, unknown host, TLS); no status then.
    bool transportFailed = false;
    QString transportDetail;
    int status = 0;
    QString reason;
    QByteArray body;
};

// The answer's text (the first choice's message content, trimmed) or the message for the user.
struct Outcome {
    std::optional<QString> content;
    QString error;
};

// Classifies an exchange: 401 and 429 first, then a time-out, then any other HTTP error status or transport
// failure ("API Error: ..."), then an answer without the expected content ("Unexpected error: ...").
Outcome interpret(const Exchange& exchange);

} // namespace chatservice
