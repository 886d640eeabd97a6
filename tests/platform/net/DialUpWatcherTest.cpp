// The dial-up watcher: a new address on an interface that is up is a connection; what was
// there when it was enabled, a removal, and loopback are not.
#include "platform/net/DialUpWatcher.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace quorvel::platform;

TEST(DialUpWatcher, ReportsAnAddressItDidNotHaveAtThePreviousPoll)
{
    InterfaceAddresses now{QStringLiteral("eth0/10.0.0.2")};
    DialUpWatcher watcher([&] { return now; });
    QSignalSpy connected(&watcher, &DialUpWatcher::connected);
    watcher.setEnabled(true);
    EXPECT_EQ(watcher.pollInterval(), 2000);
    struct Step {
        InterfaceAddresses addresses;
        int reports;  // after this poll, in all
    };
    const Step steps[] = {
        {{"eth0/10.0.0.2"}, 0},                  // the baseline is not news
        {{"eth0/10.0.0.2", "ppp0/192.0.2.7"}, 1}, // a link came up
        {{"eth0/10.0.0.2", "ppp0/192.0.2.7"}, 1},
        {{"eth0/10.0.0.2"}, 1},                  // it went down: no report
        {{"eth0/10.0.0.2", "ppp0/192.0.2.7"}, 2}, // and up again
        {{"ppp0/192.0.2.9"}, 3},                 // a new address on the same link
    };
    for (const Step &s : steps) {
        now = s.addresses;
        watcher.poll();
        EXPECT_EQ(connected.count(), s.reports);
    }
    watcher.setEnabled(false);
    EXPECT_FALSE(watcher.isEnabled());
}

TEST(DialUpWatcher, TheSystemListLeavesLoopbackOut)
{
    for (const QString &entry : upInterfaceAddresses())
        EXPECT_FALSE(entry.endsWith(QLatin1String("/127.0.0.1")) || entry.endsWith(QLatin1String("/::1"))) << entry.toStdString();
}
