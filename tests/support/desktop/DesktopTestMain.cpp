// GoogleTest entry point for window tests: starts a private desktop (Xvfb, openbox, tint2)
// before the QApplication, so that every window of the test shows on it. Listing the tests
// (CTest's discovery) starts nothing.
#include "tests/support/desktop/DesktopSession.h"

#include "platform/desktop/DesktopPlatform.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {
std::unique_ptr<quorvel::test::DesktopSession> session;
}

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
    session = std::make_unique<quorvel::test::DesktopSession>(options);
    if (!session->ok()) {
        std::fprintf(stderr, "no test desktop: %s\n", qPrintable(session->error()));
        return 1;
    }
    qputenv("DISPLAY", session->display().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    int status = 0;
    {
        QApplication app(argc, argv);
        quorvel::platform::installDesktopPlatform();
        status = RUN_ALL_TESTS();
    }
    session.reset();
    return status;
}
