/*
 * Detects new connections by comparing successive sets of "interface/address" strings. Enabling
 * stores a first set, then the timer calls the poll, which reads a new set, compares it with the
 * stored one and replaces it. The timer's running state doubles as the enabled flag.
 */
#include "platform/net/DialUpWatcher.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <memory>

namespace quorvel::platform {

namespace {

QString addressText(const sockaddr *address)
{
    char text[INET6_ADDRSTRLEN] = {};
    // The caller lets through IPv4 and IPv6 alone, so anything that is not AF_INET is read as
    // IPv6.
    const void *raw = address->sa_family == AF_INET
        ? static_cast<const void *>(&reinterpret_cast<const sockaddr_in *>(address)->sin_addr)
        : static_cast<const void *>(&reinterpret_cast<const sockaddr_in6 *>(address)->sin6_addr);
    return inet_ntop(address->sa_family, raw, text, sizeof text) ? QString::fromLatin1(text) : QString();
}

} // namespace

InterfaceAddresses upInterfaceAddresses()
{
    ifaddrs *list = nullptr;
    InterfaceAddresses found;
    if (getifaddrs(&list) != 0)
        return found; // no list this time: the next poll that gets one compares with nothing new
    const std::unique_ptr<ifaddrs, void (*)(ifaddrs *)> owner(list, freeifaddrs);
    for (const ifaddrs *i = list; i; i = i->ifa_next) {
        // getifaddrs lists interfaces without an address too, with a null ifa_addr.
        if (!i->ifa_addr || !(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK))
            continue;
        if (i->ifa_addr->sa_family != AF_INET && i->ifa_addr->sa_family != AF_INET6)
            continue;
        found.insert(QString::fromLocal8Bit(i->ifa_name) + QLatin1Char('/') + addressText(i->ifa_addr));
    }
    return found;
}

DialUpWatcher::DialUpWatcher(std::function<InterfaceAddresses()> reader, QObject *parent)
    : QObject(parent), m_reader(std::move(reader))
{
    m_timer.setInterval(kPollIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &DialUpWatcher::poll);
}

void DialUpWatcher::setEnabled(bool enabled)
{
    // Enabling twice must not take a new baseline, which would swallow an address added since the
    // last poll.
    if (enabled == isEnabled())
        return;
    if (enabled) {
        m_previous = m_reader();
        m_timer.start();
    } else {
        m_timer.stop();
    }
}

void DialUpWatcher::poll()
{
    InterfaceAddresses now = m_reader();
    // Set difference: an address that went away is silent, and several new ones give one signal.
    const bool added = !(now - m_previous).isEmpty();
    m_previous = std::move(now);
    if (added)
        emit connected();
}

} // namespace quorvel::platform
