#include "platform/secrets/Keyring.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <functional>

namespace quorvel::platform {

namespace {

using QKeychain::Job;

using Reply = Result<QString, KeyringStatus>;

KeyringStatus statusOf(const Job &job)
{
    switch (job.error()) {
    case QKeychain::NoError:
        return {};
    case QKeychain::EntryNotFound:
        return {KeyringError::NotFound, job.errorString()};
    case QKeychain::NoBackendAvailable:
        return {KeyringError::NoAnswer, job.errorString()};
    default:
        return {KeyringError::Failed, job.errorString()};
    }
}

Reply replyOf(Job &job)
{
    if (KeyringStatus status = statusOf(job); !status)
        return status;
    const auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(&job);
    return read ? read->textData() : QString();
}

KeyringStatus statusOf(const Reply &reply) { return reply ? KeyringStatus{} : reply.status(); }

// Runs the job for at most timeout. A job deletes itself once it finishes, also when that is
// after the time-out (the keyring's callback still points at it until then); afterLate runs
// at that moment.
Reply run(Job *job, std::chrono::milliseconds timeout, std::function<void(Job *)> afterLate = {})
{
    Reply reply = KeyringStatus{KeyringError::NoAnswer,
                                QStringLiteral("the keyring did not answer within %1 ms").arg(timeout.count())};
    bool answered = false;
    QEventLoop loop;
    QObject::connect(job, &Job::finished, &loop, [&](Job *finished) {
        reply = replyOf(*finished);
        answered = true;
        loop.quit();
    });
    QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
    job->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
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

Result<QString, KeyringStatus> Keyring::read(const QString &entry) const
{
    return run(newJob<QKeychain::ReadPasswordJob>(m_service, entry), m_timeout);
}

KeyringStatus Keyring::write(const QString &entry, const QString &secret) const
{
    auto *job = newJob<QKeychain::WritePasswordJob>(m_service, entry);
    job->setTextData(secret);
    return statusOf(run(job, m_timeout, [service = m_service, entry](Job *late) {
        if (late->error() == QKeychain::NoError)
            newJob<QKeychain::DeletePasswordJob>(service, entry)->start();
    }));
}

KeyringStatus Keyring::remove(const QString &entry) const
{
    const KeyringStatus status = statusOf(run(newJob<QKeychain::DeletePasswordJob>(m_service, entry), m_timeout));
    return status.code == KeyringError::NotFound ? KeyringStatus{} : status;
}

} // namespace quorvel::platform
