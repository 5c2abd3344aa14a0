/*
 * Produces interview questions on a worker thread: it builds a request from the job description,
 * gets the reply through the base class and parses it. A reply with too few questions still ends
 * in finished(), because parsing then substitutes the built-in list.
 */
#include "widgets/assistant/chatgpt_worker.h"

#include "widgets/assistant/chat_service.h"
#include "widgets/assistant/interview_questions.h"

ChatGPTWorker::ChatGPTWorker(const QString& apiKey, const QString& jobDescription, QObject* parent)
    : ChatCompletionWorker(apiKey, parent)
    , job_description(jobDescription)
{
}

QStringList ChatGPTWorker::_generate_fallback_questions() const
{
    return interview::fallback_questions(job_description);
}

void ChatGPTWorker::run()
{
    guarded([this] {
        Q_EMIT progress(QStringLiteral("Connecting to ChatAI..."));
        const QByteArray body = chatservice::questionRequestBody(job_description, model());
        Q_EMIT progress(QStringLiteral("Generating questions..."));
        const auto content = requestCompletion(body);
        // Without a reply there is nothing to parse, so finished() is not emitted.
        if (!content)
            return;
        const QStringList questions = interview::parse_response(*content, job_description);
        Q_EMIT progress(QStringLiteral("Processing questions..."));
        Q_EMIT finished(questions);
    });
}
