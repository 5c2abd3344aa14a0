/*
 * Connects to a worker's signals and stores what they deliver, so that a test can compare it
 * afterwards. Call watch before starting the worker, since earlier signals are lost, and let the
 * test's event loop run, since queued signals arrive only then.
 */
#pragma once

#include "widgets/assistant/chatgpt_query_worker.h"
#include "widgets/assistant/chatgpt_worker.h"

#include <QObject>
#include <QStringList>

// Collects a worker's signals on the test's thread (queued, as a widget receives them).
class WorkerRecorder : public QObject {
    Q_OBJECT
public:
    void watch(ChatCompletionWorker* worker)
    {
        connect(worker, &ChatCompletionWorker::progress, this, [this](const QString& text) { progress << text; });
        connect(worker, &ChatCompletionWorker::error, this, [this](const QString& text) { errors << text; });
        connect(worker, &ChatCompletionWorker::partial, this, [this](const QString& text) { pieces << text; });
        // Qualified with QThread because the workers below declare their own finished signals with
        // arguments.
        connect(worker, &QThread::finished, this, [this] { ended = true; });
        if (auto* questions = qobject_cast<ChatGPTWorker*>(worker)) {
            connect(questions, &ChatGPTWorker::finished, this, [this](const QStringList& list) {
                // Counting results reveals a second delivery, which overwriting the stored value
                // would hide.
                ++results;
                // Without this-> the name would mean the local worker pointer.
                this->questions = list;
            });
        }
        if (auto* chat = qobject_cast<ChatGPTQueryWorker*>(worker)) {
            connect(chat, &ChatGPTQueryWorker::finished, this, [this](const QString& text) {
                ++results;
                reply = text;
            });
        }
    }

    QStringList progress;
    QStringList errors;
    QStringList pieces;
    int results = 0;
    QStringList questions;
    QString reply;
    bool ended = false;
};
