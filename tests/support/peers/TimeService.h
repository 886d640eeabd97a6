// A private system bus (dbus-daemon) for tests of setting the clock, with our stand-in for
// systemd-timedated on it, or with nothing on it. Children reach it through
// DBUS_SYSTEM_BUS_ADDRESS=address(); the bus activates nothing, so the real timedated is
// never started, and the stand-in only records what it is asked.
#pragma once

#include "tests/support/peers/Peers.h"

namespace quorvel::test {

class TimeServicePeer : public Peer {
public:
    enum class Service { None, NtpOff, NtpOn };
    bool start(Service service);
    QString address() const;
    // "SetTime USEC RELATIVE INTERACTIVE" for each call the stand-in received, in order.
    QStringList setTimeCalls() const;

private:
    DaemonProcess m_service;
};

} // namespace quorvel::test
