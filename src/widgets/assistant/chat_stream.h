#pragma once

#include "widgets/assistant/sse_parser.h"

#include <QByteArrayView>
#include <QString>
#include <optional>

// Reads a streamed chat completion: server-sent events whose data is a JSON chunk carrying the next piece of
// the answer in its first choice's "delta" "content", ended by the event "[DONE]". It gathers the answer and
// says what went wrong: an error object sent in the stream, data that is not JSON, or a stream that ends
// before the answer is complete (neither "[DONE]" nor a finish reason).
class ChatStreamReader {
public:
    // Reads more bytes of the body and gives the text they add to the answer (often empty).
    QString feed(QByteArrayView bytes);
    // The body has ended; gives the text of a last event left open.
    QString finish();

    // "[DONE]" arrived: the answer is complete and nothing after it is read.
    bool isDone() const { return done_; }
    // The failure met in the stream, as a message for the user; reading stops at the first one.
    const std::optional<QString>& failure() const { return failure_; }
    // The answer so far, as sent.
    const QString& text() const { return text_; }
    // The answer when the stream told it whole: trimmed, as a plain reply is; else nothing.
    std::optional<QString> completeAnswer() const;

    // Bytes of the line being read, to bound what a stream without line ends can make us hold.
    qsizetype pendingLineSize() const { return parser_.pendingLineSize(); }

private:
    QString take();
    QString read(const SseParser::Event& event);

    SseParser parser_;
    QString text_;
    bool done_ = false;
    bool finished_ = false;
    std::optional<QString> failure_;
};
