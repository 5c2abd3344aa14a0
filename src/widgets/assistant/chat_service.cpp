#include "widgets/assistant/chat_service.h"

#include "persistence/json_file.h"
#include "widgets/assistant/chat_history.h"
#include "widgets/assistant/chat_stream.h"
#include "widgets/assistant/interview_questions.h"

namespace chatservice {

namespace {
QByteArray compact(const Record& document)
{
    const std::string text = document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// The service's own explanation in an error answer ({"error": {"message": ...}}), when it gives one.
QString serviceMessage(const QByteArray& body)
{
    try {
        const Record document = jsonfile::parse(body);
        if (document.is_object() && document.contains("error")) {
            const Record& error = document["error"];
            if (error.is_object())
                return rec::stringOr(error, "message", QString()).trimmed();
            if (error.is_string())
                return rec::toQString(error.get<std::string>()).trimmed();
        }
    } catch (const std::exception&) {
    }
    return QString();
}

QString statusDetail(const Exchange& exchange)
{
    QString detail = QStringLiteral("HTTP %1").arg(exchange.status);
    const QString explanation = serviceMessage(exchange.body);
    if (!explanation.isEmpty())
        detail += QStringLiteral(": ") + explanation;
    else if (!exchange.reason.isEmpty())
        detail += QLatin1Char(' ') + exchange.reason;
    return detail;
}

Outcome failure(const QString& text)
{
    return Outcome{std::nullopt, text};
}
} // namespace

bool isUsableApiKey(const QString& key)
{
    return key.startsWith(QLatin1String("sk-"));
}

Record message(const QString& role, const QString& content)
{
    Record m = Record::object();
    m["role"] = rec::fromQString(role);
    m["content"] = rec::fromQString(content);
    return m;
}

QByteArray requestBody(const Record& messages, int maxTokens, const QString& model, bool stream)
{
    Record body = Record::object();
    body["model"] = rec::fromQString(model.trimmed().isEmpty() ? kModel : model.trimmed());
    body["messages"] = messages;
    body["max_tokens"] = maxTokens;
    body["temperature"] = kTemperature;
    if (stream)
        body["stream"] = true;
    return compact(body);
}

QByteArray questionRequestBody(const QString& jobDescription, const QString& model)
{
    Record messages = Record::array();
    messages.push_back(message(QStringLiteral("system"), kQuestionSystemPrompt));
    messages.push_back(message(QStringLiteral("user"), interview::create_prompt(jobDescription)));
    return requestBody(messages, kQuestionMaxTokens, model);
}

bool isEventStream(const QByteArray& contentType)
{
    return contentType.trimmed().toLower().startsWith("text/event-stream");
}

QByteArray chatRequestBody(const Record& history, const QString& userMessage, const QString& model)
{
    Record messages = Record::array();
    if (history.is_array()) {
        for (const Record& entry : history) {
            if (chathistory::isSendable(entry))
                messages.push_back(entry);
        }
    }
    messages.push_back(message(QStringLiteral("user"), userMessage));
    return requestBody(messages, kChatMaxTokens, model, true);
}

namespace {
std::optional<Outcome> failureOf(const Exchange& exchange)
{
    if (exchange.status == 401)
        return failure(kAuthenticationError);
    if (exchange.status == 429)
        return failure(kRateLimitError);
    if (exchange.timedOut)
        return failure(kTimeoutError);
    if (exchange.transportFailed)
        return failure(QStringLiteral("API Error: %1").arg(exchange.transportDetail));
    if (exchange.status < 200 || exchange.status >= 300)
        return failure(QStringLiteral("API Error: %1").arg(statusDetail(exchange)));
    if (exchange.tooLong)
        return failure(QStringLiteral("Unexpected error: the answer is too long"));
    return std::nullopt;
}
} // namespace

std::optional<QString> exchangeFailure(const Exchange& exchange)
{
    if (auto failed = failureOf(exchange))
        return failed->error;
    return std::nullopt;
}

Outcome interpretStream(const Exchange& exchange, const ChatStreamReader& stream)
{
    if (auto failed = failureOf(exchange))
        return *failed;
    if (stream.failure())
        return failure(*stream.failure());
    if (auto answer = stream.completeAnswer())
        return Outcome{std::move(answer), QString()};
    return failure(QStringLiteral("Unexpected error: the answer stream ended before the answer was complete"));
}

Outcome interpret(const Exchange& exchange)
{
    if (auto failed = failureOf(exchange))
        return *failed;

    Record document;
    try {
        document = jsonfile::parse(exchange.body);
    } catch (const std::exception&) {
        return failure(QStringLiteral("Unexpected error: the answer is not JSON"));
    }
    const Record* content = nullptr;
    if (document.is_object() && document.contains("choices") && document["choices"].is_array() &&
        !document["choices"].empty()) {
        const Record& first = document["choices"][0];
        if (first.is_object() && first.contains("message") && first["message"].is_object() &&
            first["message"].contains("content"))
            content = &first["message"]["content"];
    }
    if (!content || !content->is_string())
        return failure(QStringLiteral("Unexpected error: the answer holds no message content"));
    return Outcome{rec::toQString(content->get<std::string>()).trimmed(), QString()};
}

} // namespace chatservice
