// SIGTERM, SIGINT and SIGHUP as a Qt signal on the GUI thread: the session's end (the
// session manager's kill, a logout's hang-up, Ctrl+C in a terminal) reaches the program
// through its event loop, where it can end cleanly, instead of killing it mid-work.
#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace quorvel::platform {

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // Takes over the three signals for the life of this object (one at a time per process);
    // their earlier handlers are restored by the destructor.
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

signals:
    // Once per signal received; signo is SIGTERM, SIGINT or SIGHUP.
    void received(int signo);

private:
    void drain();

    int m_pipe[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace quorvel::platform
