#pragma once

#include <QByteArray>
#include <QString>
#include <QThread>
#include <optional>

// One request to the chat-completions service on a thread of its own. The service's address and a time-out
// are read when the worker is made; the request runs in run() with a network manager that lives on the
// worker's thread. stop() aborts the request at once from any thread; a stopped run reports nothing.
class ChatCompletionWorker : public QThread {
    Q_OBJECT
public:
    ~ChatCompletionWorker() override;

    void setBaseUrl(const QString& baseUrl) { base_url = baseUrl; }
    void setTimeoutMs(int milliseconds) { timeout_ms = milliseconds; }
    int timeoutMs() const { return timeout_ms; }

    // Aborts the request; the thread then ends without emitting a result or an error. Thread-safe.
    void stop();

    // Lets go of a worker its widget no longer wants: stops it, waits at most `waitMs` for its thread and
    // deletes it; a thread that takes longer deletes its worker when it ends.
    static void release(ChatCompletionWorker* worker, int waitMs);

Q_SIGNALS:
    // A status line for the user.
    void progress(const QString& text);
    // The failure, as a message for the user; emitted at most once, never with a result.
    void error(const QString& text);

protected:
    explicit ChatCompletionWorker(const QString& apiKey, QObject* parent = nullptr);

    // Sends one request body and waits for the answer on the worker's thread. Gives the first choice's
    // message content, trimmed; after a failure it emits error() and gives nothing, after stop() nothing.
    std::optional<QString> requestCompletion(const QByteArray& body);
    // Runs a request's steps and turns an exception escaping them into an "Unexpected error".
    template <typename Steps> void guarded(Steps steps);

    const QString api_key;

private:
    QString base_url;
    int timeout_ms;
};

template <typename Steps> void ChatCompletionWorker::guarded(Steps steps)
{
    try {
        steps();
    } catch (const std::exception& e) {
        if (!isInterruptionRequested())
            Q_EMIT error(QStringLiteral("Unexpected error: %1").arg(QString::fromUtf8(e.what())));
    }
}
