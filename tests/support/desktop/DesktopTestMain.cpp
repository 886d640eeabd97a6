// GoogleTest entry point for window tests: starts a private desktop (Xvfb, openbox, tint2)
// before the QApplication, so that every window of the test shows on it. Listing the tests
// (CTest's discovery) starts nothing.
#include "tests/support/desktop/DesktopSession.h"

#include "platform/desktop/DesktopPlatform.h"

#include <QAccessible>
#include <QApplication>
#include <QDeadlineTimer>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {
std::unique_ptr<quorvel::test::DesktopSession> session;

bool waitForAccessibility()
{
    QDeadlineTimer deadline(10000);
    while (!QAccessible::isActive() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return QAccessible::isActive();
}
} // namespace

quorvel::test::DesktopSession &quorvel::test::desktop()
{
    return *session;
}

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
            return RUN_ALL_TESTS();
    }
    quorvel::test::DesktopOptions options;
    options.clipboardManager = qEnvironmentVariableIsSet("QUORVEL_TEST_CLIPBOARD_MANAGER");
    options.accessibility = qEnvironmentVariableIsSet("QUORVEL_TEST_ACCESSIBILITY");
    session = std::make_unique<quorvel::test::DesktopSession>(options);
    if (!session->ok()) {
        std::fprintf(stderr, "no test desktop: %s\n", qPrintable(session->error()));
        return 1;
    }
    qputenv("DISPLAY", session->display().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    if (options.accessibility) {
        // Qt finds the accessibility bus through the session bus, and serves it only while a
        // screen reader says it runs unless told to always.
        qputenv("DBUS_SESSION_BUS_ADDRESS", session->busAddress().toLocal8Bit());
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    }
    int status = 0;
    {
        QApplication app(argc, argv);
        quorvel::platform::installDesktopPlatform();
        // Qt connects to the accessibility bus once, on first use, over the session bus that
        // the test fixtures take away later: connect now, and wait until it serves.
        if (options.accessibility && !waitForAccessibility()) {
            std::fprintf(stderr, "Qt did not connect to the accessibility bus\n");
            return 1;
        }
        status = RUN_ALL_TESTS();
    }
    session.reset();
    return status;
}
