/*
 * Runs one request at a time and turns its end into either succeeded or failed. The reply and the
 * timer race, and whichever ends first calls finish(), which detaches the reply before reading it
 * and reporting. A probe that is replaced or destroyed while running reports nothing.
 */
#include "widgets/assistant/model_probe.h"

#include "widgets/assistant/chat_service.h"
#include "widgets/assistant/model_list.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

ModelProbe::ModelProbe(QObject* parent)
    : QObject(parent)
    , manager_(new QNetworkAccessManager(this))
    , timer_(new QTimer(this))
{
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, [this] { finish(true); });
}

ModelProbe::~ModelProbe()
{
    if (reply_) {
        // Aborting makes the reply emit finished at once, so it is disconnected first; otherwise
        // finish() would run on an object being destroyed.
        reply_->disconnect(this);
        reply_->abort();
    }
}

void ModelProbe::probe(const QString& baseUrl, const QString& apiKey)
{
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
        reply_->deleteLater();
    }
    QString base = baseUrl.trimmed();
    // Trailing slashes are cut so that a base ending in "/v1//" gives "/v1/models".
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QUrl url(base + QStringLiteral("/models"));
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        // This is emitted before probe() returns, so receivers must be connected before the call.
        Q_EMIT failed(QStringLiteral("API Error: the base URL must start with http:// or https://"));
        return;
    }
    QNetworkRequest request(url);
    if (!apiKey.isEmpty())
        request.setRawHeader(QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + apiKey.toUtf8());
    // Redirects are followed only within the same origin, so the key in the header is not carried
    // to another host.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    reply_ = manager_->get(request);
    connect(reply_, &QNetworkReply::finished, this, [this] { finish(false); });
    timer_->start(timeout_ms);
}

void ModelProbe::finish(bool timedOut)
{
    timer_->stop();
    QNetworkReply* reply = reply_;
    if (!reply)
        return;
    // Cleared and disconnected before the abort below, whose finished signal would otherwise enter
    // this method again. It also lets a slot of either signal start a new probe.
    reply_ = nullptr;
    reply->disconnect(this);
    chatservice::Exchange exchange;
    exchange.timedOut = timedOut;
    if (timedOut)
        reply->abort();
    exchange.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    exchange.reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    if (!timedOut) {
        // Qt also sets an error for HTTP failures such as 404, so only an error without any status
        // counts as a transport failure; a 404 keeps its status and body.
        exchange.transportFailed = exchange.status == 0 && reply->error() != QNetworkReply::NoError;
        exchange.transportDetail = reply->errorString();
        exchange.body = reply->readAll();
    }
    reply->deleteLater();

    const std::optional<QString> failure = chatservice::exchangeFailure(exchange);
    if (failure) {
        Q_EMIT failed(*failure);
        return;
    }
    const modellist::Result models = modellist::parse(exchange.body);
    if (!models.ok) {
        Q_EMIT failed(QStringLiteral("Unexpected error: %1").arg(models.error));
        return;
    }
    Q_EMIT succeeded(models.models);
}
