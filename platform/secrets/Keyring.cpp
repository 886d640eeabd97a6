#include "platform/secrets/Keyring.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <memory>

namespace quorvel::platform {

namespace {

using QKeychain::Job;

using Reply = Result<QString, KeyringStatus>;

// Background calls started and not yet answered (jobs live in the application's thread only).
int s_pending = 0;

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

// Runs the job for at most timeout in a local loop. A job deletes itself once it finishes,
// also when that is after the time-out (the keyring's callback still points at it until then).
Reply runWaiting(Job *job, std::chrono::milliseconds timeout)
{
    Reply reply = KeyringStatus{KeyringError::NoAnswer,
                                QStringLiteral("the keyring did not answer within %1 ms").arg(timeout.count())};
    QEventLoop loop;
    QObject::connect(job, &Job::finished, &loop, [&](Job *finished) {
        reply = replyOf(*finished);
        loop.quit();
    });
    QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
    job->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return reply;
}

// Starts the job and returns; done follows its answer, unanswered a time-out before it.
void runLater(Job *job, std::chrono::milliseconds timeout, Keyring::Done done, std::function<void()> unanswered)
{
    auto answered = std::make_shared<bool>(false);
    ++s_pending;
    QObject::connect(job, &Job::finished, QCoreApplication::instance(), [answered, done = std::move(done)](Job *j) {
        *answered = true;
        --s_pending;
        if (done)
            done(statusOf(*j));
    });
    if (unanswered)
        QTimer::singleShot(timeout, QCoreApplication::instance(), [answered, unanswered = std::move(unanswered)] {
            if (!*answered)
                unanswered();
        });
    job->start();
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
    return runWaiting(newJob<QKeychain::ReadPasswordJob>(m_service, entry), m_timeout);
}

void Keyring::writeLater(const QString &entry, const QString &secret, Done done, std::function<void()> unanswered) const
{
    auto *job = newJob<QKeychain::WritePasswordJob>(m_service, entry);
    job->setTextData(secret);
    runLater(job, m_timeout, std::move(done), std::move(unanswered));
}

void Keyring::removeLater(const QString &entry, Done done) const
{
    runLater(newJob<QKeychain::DeletePasswordJob>(m_service, entry), m_timeout,
             [done = std::move(done)](const KeyringStatus &status) {
                 done(status.code == KeyringError::NotFound ? KeyringStatus{} : status);
             }, {});
}

int pendingKeyringCalls() { return s_pending; }

bool settleKeyringCalls(std::chrono::milliseconds timeout)
{
    // What callers queued for after their transactions may start calls too.
    QCoreApplication::processEvents();
    const QDeadlineTimer deadline(timeout);
    while (s_pending > 0 && !deadline.hasExpired()) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return s_pending == 0;
}

} // namespace quorvel::platform
