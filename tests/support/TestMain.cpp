// GoogleTest entry point for tests of the headless libraries: a Qt Core application object
// only, so that these tests run as the headless tools do, with no GUI library loaded.
#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
