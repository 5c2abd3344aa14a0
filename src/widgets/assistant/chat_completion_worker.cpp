#include "widgets/assistant/chat_completion_worker.h"

#include "platform/app_settings.h"
#include "widgets/assistant/chat_service.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

ChatCompletionWorker::ChatCompletionWorker(const QString& apiKey, QObject* parent)
    : QThread(parent)
    , api_key(apiKey)
    , base_url(appsettings::openAiBaseUrl())
    , timeout_ms(chatservice::kDefaultTimeoutMs)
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
    request.setRawHeader(QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + api_key.toUtf8());
    // The key travels in a header: never follow the request to another server.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);

    QNetworkReply* reply = manager.post(request, body);
    bool timedOut = false;
    {
        // Lives on this thread, so the connected calls run here, inside exec().
        QObject context;
        QTimer timer;
        timer.setSingleShot(true);
        connect(reply, &QNetworkReply::finished, &context, [this] { exit(0); });
        connect(&timer, &QTimer::timeout, &context, [this, &timedOut] {
            timedOut = true;
            exit(0);
        });
        timer.start(timeout_ms);
        if (!isInterruptionRequested() && !reply->isFinished())
            exec();
    }

    if (isInterruptionRequested()) {
        reply->abort();
        delete reply;
        return std::nullopt;
    }
    chatservice::Exchange exchange;
    exchange.timedOut = timedOut && !reply->isFinished();
    if (exchange.timedOut) {
        reply->abort();
    } else {
        exchange.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        exchange.reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        exchange.transportFailed = exchange.status == 0 && reply->error() != QNetworkReply::NoError;
        exchange.transportDetail = reply->errorString();
        exchange.body = reply->readAll();
    }
    delete reply;

    const chatservice::Outcome outcome = chatservice::interpret(exchange);
    if (!outcome.content)
        Q_EMIT error(outcome.error);
    return outcome.content;
}
