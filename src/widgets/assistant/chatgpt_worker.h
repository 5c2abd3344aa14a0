#pragma once

#include "widgets/assistant/chat_completion_worker.h"

#include <QStringList>

// Asks the service for interview questions about a job description. It also owns the built-in questions the
// interview widget uses when a request fails.
class ChatGPTWorker : public ChatCompletionWorker {
    Q_OBJECT
public:
    ChatGPTWorker(const QString& apiKey, const QString& jobDescription, QObject* parent = nullptr);

    // The built-in questions for this worker's job description; no network access.
    QStringList _generate_fallback_questions() const;

    const QString job_description;

Q_SIGNALS:
    // The questions (10 to 15), emitted at most once and never with error(). Hides QThread::finished(), the
    // payload-less end of the thread, which stays reachable as &QThread::finished.
    void finished(const QStringList& questions);

protected:
    void run() override;
};
