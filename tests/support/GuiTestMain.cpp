// GoogleTest entry point for tests of the desktop libraries: a Qt application object (the
// offscreen platform unless DISPLAY says otherwise) with the desktop platform installed, as
// the program and quorvelctl's drawing commands start.
#include "platform/desktop/DesktopPlatform.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    quorvel::platform::installDesktopPlatform();
    return RUN_ALL_TESTS();
}
