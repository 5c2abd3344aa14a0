/*
 * Turns the raw bytes of a streamed reply into answer text, piece by piece. feed() and finish()
 * hand over to the SSE parser, then take() drains its events through read(), which returns the
 * text of one chunk and records endings and failures on the way. done_ and failure_ both stop
 * further reading, while finished_ only marks the answer as whole. finish() has to follow the last
 * feed() so that an event still open is counted.
 */
#include "widgets/assistant/chat_stream.h"

#include "persistence/json_file.h"

namespace {
QString serviceMessage(const Record& error)
{
    if (error.is_object())
        return rec::stringOr(error, "message", QString()).trimmed();
    if (error.is_string())
        return rec::toQString(error.get<std::string>()).trimmed();
    return QString();
}
} // namespace

QString ChatStreamReader::feed(QByteArrayView bytes)
{
    if (done_ || failure_)
        return QString();
    parser_.feed(bytes);
    return take();
}

QString ChatStreamReader::finish()
{
    if (done_ || failure_)
        return QString();
    parser_.finish();
    return take();
}

std::optional<QString> ChatStreamReader::completeAnswer() const
{
    if (failure_ || !(done_ || finished_))
        return std::nullopt;
    return text_.trimmed();
}

QString ChatStreamReader::take()
{
    QString added;
    for (const SseParser::Event& event : parser_.takeEvents()) {
        // An ending or failure set by an earlier event drops the rest of this batch; text gathered
        // before it is still added.
        if (done_ || failure_)
            break;
        added += read(event);
    }
    text_ += added;
    return added;
}

QString ChatStreamReader::read(const SseParser::Event& event)
{
    const QByteArray data = event.data.trimmed();
    if (data == "[DONE]") {
        done_ = true;
        return QString();
    }
    if (event.type == QLatin1String("error")) {
        QString detail;
        try {
            const Record error = jsonfile::parse(data);
            // The error may be wrapped as {"error": {...}} or be the object itself; both give the
            // same message.
            detail = serviceMessage(error.is_object() && error.contains("error") ? error["error"] : error);
        } catch (const std::exception&) {
            detail = QString::fromUtf8(data.left(200)).trimmed();
        }
        failure_ = QStringLiteral("API Error: %1")
                       .arg(detail.isEmpty() ? QStringLiteral("the stream reported an error") : detail);
        return QString();
    }
    Record chunk;
    try {
        chunk = jsonfile::parse(data);
    } catch (const std::exception&) {
        failure_ = QStringLiteral("Unexpected error: the answer stream holds data that is not JSON");
        return QString();
    }
    if (chunk.is_object() && chunk.contains("error")) {
        const QString detail = serviceMessage(chunk["error"]);
        failure_ = QStringLiteral("API Error: %1")
                       .arg(detail.isEmpty() ? QStringLiteral("the stream reported an error") : detail);
        return QString();
    }
    if (!chunk.is_object() || !chunk.contains("choices") || !chunk["choices"].is_array())
        return QString();
    const Record& choices = chunk["choices"];
    if (choices.empty() || !choices[0].is_object())
        return QString();
    const Record& first = choices[0];
    // Set before the delta is looked at, because a chunk can carry a finish reason without text.
    // Later chunks are still read.
    if (first.contains("finish_reason") && first["finish_reason"].is_string())
        finished_ = true;
    if (!first.contains("delta") || !first["delta"].is_object())
        return QString();
    const Record& delta = first["delta"];
    if (!delta.contains("content") || !delta["content"].is_string())
        return QString();
    return rec::toQString(delta["content"].get<std::string>());
}
