// Termination signals arrive on the event loop, once each, and the earlier handlers come back.
#include "platform/system/TerminationSignals.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <csignal>

using namespace quorvel::platform;

TEST(TerminationSignals, ArriveThroughTheEventLoopAndLeaveTheEarlierHandlers)
{
    struct sigaction before = {};
    // With a null new action, sigaction only reads the current one.
    sigaction(SIGTERM, nullptr, &before);
    {
        TerminationSignals termination;
        QSignalSpy received(&termination, &TerminationSignals::received);
        // raise returns only after the handler has run, so the signals are caught in exactly this
        // order.
        for (int signo : {SIGTERM, SIGINT, SIGHUP})
            ASSERT_EQ(raise(signo), 0);
        // Each wait runs the event loop until another signal is received; two seconds without one
        // end the loop.
        while (received.count() < 3 && received.wait(2000)) {
        }
        ASSERT_EQ(received.count(), 3);
        EXPECT_EQ(received[0][0].toInt(), SIGTERM);
        EXPECT_EQ(received[1][0].toInt(), SIGINT);
        EXPECT_EQ(received[2][0].toInt(), SIGHUP);
    }
    // Read after the inner scope, whose end destroys the object.
    struct sigaction after = {};
    sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}
