// The taskbar stand-in on a desktop with openbox and a tint2 panel: where it goes (the place
// rules as a table, then on screen), what the window manager is told, the middle-button
// drag remembered across a restart, a remembered place off every screen, the tray icon, and
// every workspace.
#include "options/SettingsKeys.h"
#include "platform/Registry.h"
#include "tests/support/desktop/DesktopSession.h"
#include "tests/tray/TrayFixture.h"
#include "tray/WindowPlace.h"

#include <QTest>
#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

TEST(WindowPlace, ChosenPlacesStayOnAScreenAndTheDefaultIsTheBottomRightCorner)
{
    const QList<QRect> areas{{0, 0, 1280, 994}, {1280, -200, 800, 600}};
    const QSize s(60, 22);
    const struct {
        std::optional<QPoint> chosen;
        int primary;
        QPoint placed;
    } cases[] = {
        {std::nullopt, 0, {1220, 972}},
        {std::nullopt, 1, {2020, 378}},
        {QPoint(100, 100), 0, {100, 100}},
        {QPoint(1250, 990), 0, {1220, 972}},     // partly off: pulled in by the least
        {QPoint(1500, -230), 0, {1500, -200}},   // mostly on the second screen, above its top
        {QPoint(1500, -300), 0, {1500, -200}},   // on no screen: into the nearest one
        {QPoint(9000, 9000), 1, {2020, 378}},
        {QPoint(-500, 300), 1, {0, 300}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tray::placeWindow(c.chosen, s, areas, c.primary), c.placed)
            << (c.chosen ? c.chosen->x() : -1) << "," << (c.chosen ? c.chosen->y() : -1);
    EXPECT_EQ(tray::placeWindow(QPoint(5, 5), QSize(2000, 2000), areas, 0), QPoint(0, 0)) << "larger than the area";
    EXPECT_EQ(tray::placeWindow(QPoint(5, 5), s, {}, 0), QPoint(5, 5));
}

QString xprop(qulonglong window, const QString &property)
{
    QString out;
    desktop().run({"xprop", "-id", QString::number(window), property}, &out);
    return out;
}

TEST(TrayWindow, SitsAtTheBottomRightOfTheWorkAreaAsAPanelClock)
{
    TrayFixture f;
    ASSERT_TRUE(f.startTray()) << f.trayOutput().toStdString();
    const auto taskbar = desktop().waitForWindow(QStringLiteral("Shell_TrayWnd"));
    ASSERT_TRUE(taskbar);
    const QRect work = desktop().workArea();
    ASSERT_LT(work.height(), desktop().screenSize().height()) << "the panel reserves its space";
    const QRect g = desktop().windowGeometry(*taskbar).value_or(QRect());
    EXPECT_EQ(g.bottomRight(), work.bottomRight());

    EXPECT_TRUE(xprop(*taskbar, "WM_CLASS").contains(QStringLiteral("\"quorvel-tray\", \"Shell_TrayWnd\"")));
    const QString state = xprop(*taskbar, "_NET_WM_STATE");
    for (const char *s : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_STATE_ABOVE"})
        EXPECT_TRUE(state.contains(QString::fromLatin1(s))) << s << ": " << state.toStdString();
    EXPECT_TRUE(xprop(*taskbar, "_NET_WM_DESKTOP").contains(QStringLiteral("4294967295")));
    for (const char *cls : {"TrayNotifyWnd", "TrayClockWClass"}) {
        const auto child = desktop().waitForWindow(QString::fromLatin1(cls));
        ASSERT_TRUE(child) << cls;
        EXPECT_TRUE(xprop(*child, "WM_CLASS").contains(QStringLiteral("\"%1\"").arg(QString::fromLatin1(cls))));
    }

    // On another workspace it is still shown.
    ASSERT_EQ(desktop().run({"wmctrl", "-s", "1"}), 0);
    QTest::qWait(300);
    EXPECT_TRUE(desktop().waitForWindow(QStringLiteral("TrayClockWClass"), std::chrono::milliseconds(2000)));
}

TEST(TrayWindow, AMiddleButtonDragMovesItAndTheNextStartKeepsThePlace)
{
    TrayFixture f;
    ASSERT_TRUE(f.startTray());
    const QRect before = f.clockGeometry();
    const QPoint grab = before.center();
    const QPoint drop = grab - QPoint(400, 300);
    ASSERT_EQ(desktop().xdotool({"mousemove", QString::number(grab.x()), QString::number(grab.y()), "mousedown", "2"}), 0);
    for (int step = 1; step <= 4; ++step) {
        const QPoint p = grab + (drop - grab) * step / 4;
        desktop().xdotool({"mousemove", QString::number(p.x()), QString::number(p.y())});
    }
    ASSERT_EQ(desktop().xdotool({"mouseup", "2"}), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.clockGeometry().topLeft() == before.topLeft() - QPoint(400, 300); }, 3000))
        << f.clockGeometry().x() << "," << f.clockGeometry().y();
    QTest::qWait(800);  // the place is kept once the drag has settled
    const QRect moved = f.clockGeometry();
    f.stopTray();
    ASSERT_TRUE(f.startTray());
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.clockGeometry() == moved; }, 3000));
}

TEST(TrayWindow, APlaceRememberedOffEveryScreenComesBackOnScreen)
{
    TrayFixture f;
    const auto key = platform::Registry::current().createKey(
        platform::HKEY_CURRENT_USER, options::SettingsKey(QStringLiteral("TrayHost")), platform::KEY_ALL_ACCESS);
    ASSERT_TRUE(key);
    ASSERT_TRUE(key->setValue(platform::RegValue::dword(QStringLiteral("Left"), 5000)).ok());
    ASSERT_TRUE(key->setValue(platform::RegValue::dword(QStringLiteral("Top"), quint32(-4000))).ok());
    ASSERT_TRUE(f.startTray());
    const QRect g = f.clockGeometry();
    EXPECT_TRUE(desktop().workArea().contains(g)) << g.x() << "," << g.y();
    EXPECT_EQ(g.right(), desktop().workArea().right());
    EXPECT_EQ(g.top(), desktop().workArea().top());
}

TEST(TrayWindow, ItsTrayIconSitsInThePanelsTray)
{
    TrayFixture f;
    ASSERT_TRUE(f.startTray());
    const QRect panel(0, desktop().workArea().bottom() + 1, desktop().screenSize().width(),
                      desktop().screenSize().height() - desktop().workArea().height());
    // The icon is a window of quorvel-tray's own class, embedded in tint2's tray.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        QString out;
        desktop().xdotool({"search", "--onlyvisible", "--class", "^quorvel-tray$"}, &out);
        for (const QString &id : out.split('\n', Qt::SkipEmptyParts))
            if (const auto g = desktop().windowGeometry(id.toULongLong()); g && panel.contains(*g))
                return true;
        return false;
    }, 5000));
}

} // namespace
} // namespace quorvel::test
