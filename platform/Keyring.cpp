/*
 * Turns QKeychain's asynchronous jobs into calls that wait for an answer. Each read, write or
 * removal makes a new job and runs it in a local event loop until it finishes or the time-out ends
 * the loop. Timers and other events are still delivered during that wait, so a caller can be
 * entered again before its call returns.
 */
#include "platform/Keyring.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <functional>

namespace quorvel::platform {

namespace {

using QKeychain::Job;

KeyringReply replyOf(Job &job)
{
    switch (job.error()) {
    case QKeychain::NoError:
        break;
    case QKeychain::EntryNotFound:
        return {KeyringReply::NotFound, {}, job.errorString()};
    case QKeychain::NoBackendAvailable:
        return {KeyringReply::NoAnswer, {}, job.errorString()};
    default:
        return {KeyringReply::Failed, {}, job.errorString()};
    }
    // The cast gives null for write and delete jobs, whose success carries no text.
    const auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(&job);
    return {KeyringReply::Ok, read ? read->textData() : QString(), {}};
}

// Runs the job for at most timeout. A job deletes itself once it finishes, also when that is
// after the time-out (the keyring's callback still points at it until then); afterLate runs
// at that moment.
KeyringReply run(Job *job, std::chrono::milliseconds timeout, std::function<void(Job *)> afterLate = {})
{
    // The time-out is the answer from the start; only a job that finishes in time replaces it.
    KeyringReply reply{KeyringReply::NoAnswer, {},
                       QStringLiteral("the keyring did not answer within %1 ms").arg(timeout.count())};
    bool answered = false;
    QEventLoop loop;
    // The loop is the receiver, so this connection ends with it. A later finish then can't reach
    // reply and answered, which the lambda holds by reference.
    QObject::connect(job, &Job::finished, &loop, [&](Job *finished) {
        reply = replyOf(*finished);
        answered = true;
        loop.quit();
    });
    QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
    job->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // No event is handled between the loop's end and this connection, so a late finish can't slip
    // through.
    if (!answered && afterLate)
        QObject::connect(job, &Job::finished, QCoreApplication::instance(), std::move(afterLate));
    return reply;
}

template <class J>
J *newJob(const QString &service, const QString &entry)
{
    auto *job = new J(service);
    job->setKey(entry);
    return job;
}

} // namespace

bool keyringMayAnswer()
{
    return QCoreApplication::instance() && !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
}

Keyring::Keyring(QString service, std::chrono::milliseconds timeout) : m_service(std::move(service)), m_timeout(timeout) {}

KeyringReply Keyring::read(const QString &entry) const
{
    return run(newJob<QKeychain::ReadPasswordJob>(m_service, entry), m_timeout);
}

KeyringReply Keyring::write(const QString &entry, const QString &secret) const
{
    auto *job = newJob<QKeychain::WritePasswordJob>(m_service, entry);
    job->setTextData(secret);
    // The caller was told that the write got no answer, so an entry that is stored late is deleted
    // again. The service is copied because the Keyring may be gone by then.
    return run(job, m_timeout, [service = m_service, entry](Job *late) {
        if (late->error() == QKeychain::NoError)
            newJob<QKeychain::DeletePasswordJob>(service, entry)->start();
    });
}

KeyringReply Keyring::remove(const QString &entry) const
{
    KeyringReply reply = run(newJob<QKeychain::DeletePasswordJob>(m_service, entry), m_timeout);
    // An entry that isn't there is as good as removed.
    if (reply.status == KeyringReply::NotFound)
        reply = {KeyringReply::Ok, {}, {}};
    return reply;
}

} // namespace quorvel::platform
