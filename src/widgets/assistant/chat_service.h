#pragma once

#include "persistence/record.h"

#include <QByteArray>
#include <QString>
#include <optional>

class ChatStreamReader;

// What is sent to the chat-completions service and what is taken from its answer, apart from the transport.
namespace chatservice {

// The model asked for when the settings name none.
inline const QString kModel = QStringLiteral("gpt-3.5-turbo");
constexpr int kQuestionMaxTokens = 1500;
constexpr int kChatMaxTokens = 1000;
constexpr double kTemperature = 0.7;
// The longest a server may stay silent, waiting for the answer or between two pieces of it.
constexpr int kDefaultTimeoutMs = 120000;
// The longest a whole request may take, however steadily the answer keeps coming.
constexpr int kDefaultDeadlineMs = 600000;
// The most a single answer may hold; a server that sends more is cut off.
constexpr qint64 kMaxAnswerBytes = 8 * 1024 * 1024;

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

// The JSON body of a request: model, messages, max_tokens, temperature, in that order, then "stream": true
// when the answer is to come as server-sent events.
QByteArray requestBody(const Record& messages, int maxTokens, const QString& model = kModel, bool stream = false);
// The question request: the interviewer system message and the prompt for the job description.
QByteArray questionRequestBody(const QString& jobDescription, const QString& model = kModel);
// The chat request: every sendable record of the history, then the new user message; the answer is streamed.
QByteArray chatRequestBody(const Record& history, const QString& userMessage, const QString& model = kModel);

// Whether a reply's Content-Type announces server-sent events.
bool isEventStream(const QByteArray& contentType);

// What the transport saw of one exchange.
struct Exchange {
    bool timedOut = false;
    // A failure below HTTP (refused connection, unknown host, TLS); no status then.
    bool transportFailed = false;
    QString transportDetail;
    int status = 0;
    QString reason;
    QByteArray body;
    // The answer went past kMaxAnswerBytes and was cut off.
    bool tooLong = false;
};

// The answer's text (the first choice's message content, trimmed) or the message for the user.
struct Outcome {
    std::optional<QString> content;
    QString error;
};

// Classifies an exchange: 401 and 429 first, then a time-out, then any other HTTP error status or transport
// failure ("API Error: ..."), then an answer that is too long or lacks the expected content ("Unexpected
// error: ..."). The body is read as one JSON answer.
Outcome interpret(const Exchange& exchange);
// The same for a streamed answer: the failures of the exchange first, then those met in the stream, then a
// stream that ended before the answer was complete.
Outcome interpretStream(const Exchange& exchange, const ChatStreamReader& stream);
// The failure of an exchange that does not depend on what its body says (the first steps of interpret()), as a
// message for the user; nothing when the server answered with success.
std::optional<QString> exchangeFailure(const Exchange& exchange);

} // namespace chatservice
