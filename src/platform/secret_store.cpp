#include "platform/secret_store.h"

#include "platform/console.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace {
const QString kService = QStringLiteral("Velmora");

SecretStore*& installed()
{
    static SecretStore* store = nullptr;
    return store;
}

// Runs a job to its end in a local loop. False when it gave no answer in time; the job then deletes itself
// whenever it ends.
bool finishes(QKeychain::Job* job, int milliseconds)
{
    bool done = false;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&done, &loop] {
        done = true;
        loop.quit();
    });
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    job->setAutoDelete(false);
    job->start();
    limit.start(milliseconds);
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!done)
        job->setAutoDelete(true);
    return done;
}

void say(const QKeychain::Job& job, const char* what)
{
    // The store's own words; never the secret.
    logLine(QStringLiteral("⚠️ Secret store: %1: %2").arg(QString::fromUtf8(what), job.errorString()));
}
} // namespace

SecretStore& SecretStore::current()
{
    static KeychainSecretStore desktop;
    return installed() ? *installed() : desktop;
}

void SecretStore::setCurrent(SecretStore* store)
{
    installed() = store;
}

SecretStore::Read KeychainSecretStore::read(const QString& name)
{
    if (gaveUp_)
        return {};
    auto* job = new QKeychain::ReadPasswordJob(kService);
    job->setKey(name);
    job->setInsecureFallback(false);
    if (!finishes(job, kAnswerMs)) {
        gaveUp_ = true;
        logLine(QStringLiteral("⚠️ Secret store: no answer; the settings file is used instead"));
        return {};
    }
    Read result;
    if (job->error() == QKeychain::NoError) {
        result = {Status::Found, job->textData()};
    } else if (job->error() == QKeychain::EntryNotFound) {
        result.status = Status::Missing;
    } else {
        say(*job, "not available");
    }
    delete job;
    return result;
}

bool KeychainSecretStore::write(const QString& name, const QString& value)
{
    if (gaveUp_)
        return false;
    auto* job = new QKeychain::WritePasswordJob(kService);
    job->setKey(name);
    job->setInsecureFallback(false);
    job->setTextData(value);
    if (!finishes(job, kAnswerMs)) {
        gaveUp_ = true;
        return false;
    }
    const bool stored = job->error() == QKeychain::NoError;
    if (!stored)
        say(*job, "could not keep the key");
    delete job;
    return stored;
}

bool KeychainSecretStore::remove(const QString& name)
{
    if (gaveUp_)
        return false;
    auto* job = new QKeychain::DeletePasswordJob(kService);
    job->setKey(name);
    job->setInsecureFallback(false);
    if (!finishes(job, kAnswerMs)) {
        gaveUp_ = true;
        return false;
    }
    const bool answered = job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound;
    delete job;
    return answered;
}
