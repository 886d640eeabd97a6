// The test desktop that window tests stand on: a managed window shows with its WM_CLASS, the
// panel's strut shrinks the work area, and the tools see the same screen as the application.
#include "tests/support/desktop/DesktopSession.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using quorvel::test::desktop;

TEST(DesktopSession, PanelReservesItsHeightFromTheWorkArea)
{
    const QRect area = desktop().workArea();
    EXPECT_EQ(area.top(), 0);
    EXPECT_EQ(area.width(), desktop().screenSize().width());
    EXPECT_EQ(area.height(), desktop().screenSize().height() - 30);
    // Qt reads the same work area from the window manager (QTRY_ cannot fail under GoogleTest).
    QScreen *screen = QGuiApplication::primaryScreen();
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen->availableGeometry() == area; }, 5000))
        << qPrintable(QStringLiteral("%1,%2 %3x%4").arg(screen->availableGeometry().x()).arg(screen->availableGeometry().y())
                          .arg(screen->availableGeometry().width()).arg(screen->availableGeometry().height()));
}

TEST(DesktopSession, WindowsShowManagedAndCanBeFoundAndPhotographed)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("probe"));
    window.setStyleSheet(QStringLiteral("background: rgb(200, 30, 40)"));
    window.setGeometry(100, 100, 200, 120);
    window.show();
    const auto id = desktop().waitForWindow(QCoreApplication::applicationName());
    ASSERT_TRUE(id.has_value());
    // openbox reparents the window into a decorated frame.
    QString tree;
    ASSERT_EQ(desktop().run({QStringLiteral("xprop"), QStringLiteral("-id"), QString::number(*id),
                             QStringLiteral("_NET_FRAME_EXTENTS")}, &tree), 0);
    EXPECT_TRUE(tree.contains(QStringLiteral("="))) << qPrintable(tree);

    QTemporaryDir dir;
    const QString shot = dir.filePath(QStringLiteral("shot.png"));
    QTest::qWait(200);  // let the first paint reach the server
    ASSERT_TRUE(desktop().screenshot(shot));
    const QImage image(shot);
    ASSERT_EQ(image.size(), desktop().screenSize());
    const QRect inside = window.geometry().adjusted(20, 20, -20, -20);
    EXPECT_EQ(image.pixelColor(inside.center()), QColor(200, 30, 40));
}
