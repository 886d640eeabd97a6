// The dial-up watcher: polls the network interfaces and reports a new connection, as the
// RAS notification did, when an interface other than loopback is up with an address that
// it did not have at the previous poll.
#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <functional>

namespace quorvel::platform {

// "interface/address" for every address of an interface that is up and not loopback.
using InterfaceAddresses = QSet<QString>;
InterfaceAddresses upInterfaceAddresses();

class DialUpWatcher : public QObject {
    Q_OBJECT
public:
    static constexpr int kPollIntervalMs = 2000;

    // reader lists the addresses at each poll; the system's unless a test gives another.
    explicit DialUpWatcher(std::function<InterfaceAddresses()> reader = upInterfaceAddresses,
                           QObject *parent = nullptr);

    // Enabling takes the present addresses as the baseline, so that what is already
    // connected is not reported; disabling stops the polls.
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_timer.isActive(); }
    int pollInterval() const { return m_timer.interval(); }

    // One poll, as the timer makes it.
    void poll();

signals:
    void connected();

private:
    std::function<InterfaceAddresses()> m_reader;
    InterfaceAddresses m_previous;
    QTimer m_timer;
};

} // namespace quorvel::platform
