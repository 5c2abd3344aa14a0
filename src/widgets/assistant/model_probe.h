#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// "Test connection": asks a server for its models ("GET {base}/models" with the key) without blocking the
// window, and reports the list or, in the words the assistants use for failed requests, why it failed.
class ModelProbe : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultTimeoutMs = 15000;

    explicit ModelProbe(QObject* parent = nullptr);
    ~ModelProbe() override;

    void setTimeoutMs(int milliseconds) { timeout_ms = milliseconds; }
    // Starts a probe; one still running is abandoned first.
    void probe(const QString& baseUrl, const QString& apiKey);
    bool isRunning() const { return !reply_.isNull(); }

Q_SIGNALS:
    void succeeded(const QStringList& models);
    void failed(const QString& error);

private:
    void finish(bool timedOut);

    QNetworkAccessManager* manager_ = nullptr;
    QPointer<QNetworkReply> reply_;
    QTimer* timer_ = nullptr;
    int timeout_ms = kDefaultTimeoutMs;
};
