#include "widgets/assistant/chat_completion_worker.h"

#include "platform/app_settings.h"
#include "widgets/assistant/chat_service.h"
#include "widgets/assistant/chat_stream.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

ChatCompletionWorker::ChatCompletionWorker(const QString& apiKey, QObject* parent)
    : QThread(parent)
    , api_key(apiKey)
    , base_url(appsettings::openAiBaseUrl())
    , model_name(appsettings::openAiModel())
    , timeout_ms(chatservice::kDefaultTimeoutMs)
    , deadline_ms(chatservice::kDefaultDeadlineMs)
{
}

ChatCompletionWorker::~ChatCompletionWorker()
{
    // A QThread must not be destroyed while it runs; stopping aborts the request, so this wait is short.
    if (isRunning()) {
        stop();
        wait();
    }
}

void ChatCompletionWorker::stop()
{
    requestInterruption();
    // Ends the event loop of run(), or makes it return at once when it has not started yet.
    quit();
}

void ChatCompletionWorker::release(ChatCompletionWorker* worker, int waitMs)
{
    if (!worker)
        return;
    worker->setParent(nullptr);
    if (worker->isRunning()) {
        worker->stop();
        if (!worker->wait(waitMs)) {
            connect(worker, &QThread::finished, worker, &QObject::deleteLater);
            // The thread may have ended between the wait and the connection.
            if (worker->isFinished())
                worker->deleteLater();
            return;
        }
    }
    delete worker;
}

std::optional<QString> ChatCompletionWorker::requestCompletion(const QByteArray& body)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(base_url + QStringLiteral("/chat/completions")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader(QByteArrayLiteral("Accept"), QByteArrayLiteral("text/event-stream, application/json"));
    request.setRawHeader(QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + api_key.toUtf8());
    // The key travels in a header: never follow the request to another server.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);

    QNetworkReply* reply = manager.post(request, body);
    chatservice::Exchange exchange;
    ChatStreamReader stream;
    bool streamed = false;
    bool decided = false;
    qint64 received = 0;
    bool ended = false;
    {
        // Lives on this thread, so the connected calls run here, inside exec().
        QObject context;
        QTimer silence;
        silence.setSingleShot(true);
        QTimer deadline;
        deadline.setSingleShot(true);
        const auto stopWaiting = [this, &ended] {
            ended = true;
            exit(0);
        };
        const auto take = [&] {
            if (ended)
                return;
            silence.start(timeout_ms);
            if (!decided) {
                const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                streamed = status >= 200 && status < 300 &&
                           chatservice::isEventStream(reply->header(QNetworkRequest::ContentTypeHeader).toByteArray());
                decided = status != 0;
            }
            const QByteArray bytes = reply->readAll();
            received += bytes.size();
            if (received > chatservice::kMaxAnswerBytes) {
                exchange.tooLong = true;
                stopWaiting();
                return;
            }
            if (!streamed) {
                exchange.body += bytes;
                return;
            }
            const QString piece = stream.feed(bytes);
            if (!piece.isEmpty())
                Q_EMIT partial(piece);
            // "[DONE]" completes the answer even when the server keeps the connection open.
            if (stream.isDone() || stream.failure())
                stopWaiting();
        };
        connect(reply, &QNetworkReply::readyRead, &context, take);
        connect(reply, &QNetworkReply::finished, &context, [&] {
            take();
            if (streamed && !ended) {
                const QString piece = stream.finish();
                if (!piece.isEmpty())
                    Q_EMIT partial(piece);
            }
            stopWaiting();
        });
        connect(&silence, &QTimer::timeout, &context, [&] {
            exchange.timedOut = true;
            stopWaiting();
        });
        connect(&deadline, &QTimer::timeout, &context, [&] {
            exchange.timedOut = true;
            stopWaiting();
        });
        silence.start(timeout_ms);
        deadline.start(deadline_ms);
        if (!isInterruptionRequested() && !reply->isFinished())
            exec();
    }

    if (isInterruptionRequested()) {
        reply->abort();
        delete reply;
        return std::nullopt;
    }
    if (!reply->isFinished())
        reply->abort();
    exchange.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    exchange.reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    if (!exchange.timedOut && !exchange.tooLong) {
        exchange.transportFailed = exchange.status == 0 && reply->error() != QNetworkReply::NoError;
        exchange.transportDetail = reply->errorString();
    }
    delete reply;

    const chatservice::Outcome outcome =
        streamed ? chatservice::interpretStream(exchange, stream) : chatservice::interpret(exchange);
    if (!outcome.content)
        Q_EMIT error(outcome.error);
    return outcome.content;
}
