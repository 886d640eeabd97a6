// The taskbar stand-in on a desktop with openbox and a tint2 panel: where it goes (the place
// rules as a table, then on screen), what the window manager is told, the middle-button
// drag and the window manager's move remembered across a restart, a remembered place off
// every screen, a work area that changes while it runs, the tray icon, and every workspace.
#include "options/SettingsKeys.h"
#include "platform/store/Registry.h"
#include "tests/support/desktop/DesktopSession.h"
#include "tests/tray/TrayFixture.h"
#include "tray/WindowPlace.h"

#include <QFile>
#include <QProcess>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <csignal>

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
    // Dropped on a panel (outside the work area, on the screen): it stays there.
    const QList<QRect> screens{{0, 0, 1280, 1024}, {1280, -200, 800, 600}};
    EXPECT_EQ(tray::placeWindow(QPoint(1000, 1000), s, areas, 0, screens), QPoint(1000, 1000));
    EXPECT_EQ(tray::placeWindow(QPoint(1250, 1010), s, areas, 0, screens), QPoint(1220, 1002)) << "on the screen";
    EXPECT_EQ(tray::placeWindow(std::nullopt, s, areas, 0, screens), QPoint(1220, 972)) << "the default clear of it";
}

QString xprop(qulonglong window, const QString &property)
{
    QString out;
    desktop().run({"xprop", "-id", QString::number(window), property}, &out);
    return out;
}

// The benchmarks' figures of a process: none once it has ended, reaped or not, so that a
// benchmark can say which process went instead of printing zeros.
TEST(ProcessUsage, IsNoneOnceTheProcessHasEnded)
{
    QProcess sleeper;
    sleeper.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(sleeper.waitForStarted());
    const qint64 pid = sleeper.processId();
    const auto running = usageOf(pid);
    ASSERT_TRUE(running.has_value());
    EXPECT_GT(running->rssMb, 0);
    // Killed and not reaped yet: a zombie still has its /proc entry.
    ASSERT_EQ(::kill(pid_t(pid), SIGKILL), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        return !stat.open(QIODevice::ReadOnly) || stat.readAll().contains(") Z ");
    }, 5000));
    EXPECT_FALSE(usageOf(pid).has_value());
    sleeper.waitForFinished(5000);
    EXPECT_FALSE(usageOf(pid).has_value());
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

// A drag with a mouse button, a key held through it (empty: none), in four steps.
void drag(QPoint from, QPoint to, const QString &button, const QString &key)
{
    if (!key.isEmpty()) {
        ASSERT_EQ(desktop().xdotool({"keydown", key}), 0);
    }
    ASSERT_EQ(desktop().xdotool({"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", button}),
              0);
    for (int step = 1; step <= 4; ++step) {
        const QPoint p = from + (to - from) * step / 4;
        desktop().xdotool({"mousemove", QString::number(p.x()), QString::number(p.y())});
    }
    ASSERT_EQ(desktop().xdotool({"mouseup", button}), 0);
    if (!key.isEmpty()) {
        ASSERT_EQ(desktop().xdotool({"keyup", key}), 0);
    }
}

TEST(TrayWindow, ItsOwnDragAndTheWindowManagersMoveAreKeptForTheNextStart)
{
    const struct {
        const char *how;
        const char *button;
        const char *key;
    } cases[] = {
        {"a middle-button drag", "2", ""},
        {"openbox's Alt+drag", "1", "alt"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        TrayFixture f;
        ASSERT_TRUE(f.startTray());
        const QRect before = f.clockGeometry();
        const QPoint grab = before.center();
        drag(grab, grab - QPoint(400, 300), QString::fromLatin1(c.button), QString::fromLatin1(c.key));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return f.clockGeometry().topLeft() == before.topLeft() - QPoint(400, 300); }, 3000))
            << f.clockGeometry().x() << "," << f.clockGeometry().y();
        QTest::qWait(800);  // the place is kept once the drag has settled
        const QRect moved = f.clockGeometry();
        f.stopTray();
        ASSERT_TRUE(f.startTray());
        EXPECT_TRUE(QTest::qWaitFor([&] { return f.clockGeometry() == moved; }, 3000));
    }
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

// A window that reserves a strip along one edge of the screen, as a panel does, so that the
// window manager's work area changes while quorvel-tray runs. (Xvfb cannot resize its
// screen; the work area is the part of the screen layout that a desktop changes most.)
class ReservedStrip {
public:
    enum Edge { Right = 1, Bottom = 3 };  // their places in _NET_WM_STRUT
    ReservedStrip(Edge edge, int thickness)
    {
        m_window.setFlags(Qt::Window | Qt::FramelessWindowHint);
        m_window.setGeometry(0, 0, 8, 8);
        m_window.show();
        QStringList strut(12, QStringLiteral("0"));
        strut[edge] = QString::number(thickness);
        strut[edge == Right ? 7 : 11] = QString::number((edge == Right ? desktop().screenSize().height()
                                                                       : desktop().screenSize().width()) - 1);
        m_ok = QTest::qWaitForWindowExposed(&m_window) &&
               desktop().run({"xprop", "-id", QString::number(m_window.winId()), "-f", "_NET_WM_STRUT_PARTIAL", "32c",
                              "-set", "_NET_WM_STRUT_PARTIAL", strut.join(',')}) == 0;
    }
    bool ok() const { return m_ok; }

private:
    QWindow m_window;
    bool m_ok = false;
};

// The visible windows of quorvel-tray's own class (its tooltip, not the classed clock windows).
QStringList trayOwnWindows()
{
    QString out;
    desktop().xdotool({"search", "--onlyvisible", "--class", "^quorvel-tray$"}, &out);
    return out.split('\n', Qt::SkipEmptyParts);
}

TEST(TrayWindow, ItsTooltipShowsOnHoverOverTheClock)
{
    TrayFixture f;
    ASSERT_TRUE(f.startTray());
    const QRect clock = f.clockGeometry();
    desktop().xdotool({"mousemove", "10", "10"});
    const QStringList before = trayOwnWindows();
    desktop().xdotool({"mousemove", QString::number(clock.center().x()), QString::number(clock.center().y())});
    std::optional<QRect> tip;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        for (const QString &w : trayOwnWindows())
            if (!before.contains(w))
                tip = desktop().windowGeometry(w.toULongLong());
        return tip.has_value();
    }, 5000)) << "no tooltip window over a clock that never takes focus";
    if (tip)
        EXPECT_LT((tip->center() - clock.center()).manhattanLength(), 300) << "beside the clock";
}

TEST(TrayWindow, ADropOnThePanelStaysThereAcrossARestart)
{
    TrayFixture f;
    ASSERT_TRUE(f.startTray());
    const QRect work = desktop().workArea();
    const QRect before = f.clockGeometry();
    const QPoint grab = before.center();
    // Its top onto the top of tint2's strip below the work area, left of where it was.
    const QPoint to = grab + QPoint(-300, work.bottom() + 1 - before.top());
    drag(grab, to, QStringLiteral("2"), QString());
    const QPoint dropped = before.topLeft() + (to - grab);
    ASSERT_FALSE(work.intersects(QRect(dropped, before.size())));
    // Where it lands (openbox keeps a self-moved window's edge a pixel or two from a
    // strut), then kept once the drag has settled: over the panel, not pulled back into
    // the work area as a place off every screen would be.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.clockGeometry().x() == dropped.x(); }, 3000))
        << f.clockGeometry().x() << "," << f.clockGeometry().y();
    QTest::qWait(800);
    const QRect kept = f.clockGeometry();
    EXPECT_GT(kept.bottom(), work.bottom() + before.height() / 2) << kept.y() << ": not over the panel";
    f.stopTray();
    ASSERT_TRUE(f.startTray());
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.clockGeometry() == kept; }, 3000))
        << f.clockGeometry().x() << "," << f.clockGeometry().y();
}

TEST(TrayWindow, AChangedWorkAreaKeepsTheClockInItAndItsPlaceComesBackWithTheRoom)
{
    const QRect screen(QPoint(0, 0), desktop().screenSize());
    const struct {
        const char *how;
        ReservedStrip::Edge edge;
        std::optional<QPoint> remembered;  // from an earlier run; none: the default corner
    } cases[] = {
        {"the default corner, a taller panel below", ReservedStrip::Bottom, std::nullopt},
        {"a place near the right edge, a panel on the right", ReservedStrip::Right, QPoint(screen.width() - 90, 400)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        TrayFixture f;
        if (c.remembered) {
            ASSERT_TRUE(tray::StoredPlace().save(*c.remembered).ok());
        }
        ASSERT_TRUE(f.startTray());
        const QRect work = desktop().workArea();
        const QRect before = f.clockGeometry();
        ASSERT_TRUE(work.contains(before));
        {
            ReservedStrip strip(c.edge, 200);
            ASSERT_TRUE(strip.ok());
            ASSERT_TRUE(QTest::qWaitFor([&] { return desktop().workArea() != work; }, 5000)) << "no new work area";
            const QRect narrower = desktop().workArea();
            EXPECT_TRUE(QTest::qWaitFor([&] { return narrower.contains(f.clockGeometry()); }, 5000))
                << f.clockGeometry().x() << "," << f.clockGeometry().y();
            const QRect g = f.clockGeometry();
            if (c.edge == ReservedStrip::Bottom)
                EXPECT_EQ(g.bottomRight(), narrower.bottomRight()) << "still in the corner";
            else
                EXPECT_EQ(g.right(), narrower.right()) << "pulled in by the least";
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return desktop().workArea() == work; }, 5000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return f.clockGeometry() == before; }, 5000))
            << "back where it was: " << f.clockGeometry().x() << "," << f.clockGeometry().y();
    }
}

TEST(TrayWindow, ItsTrayIconSitsInThePanelsTray)
{
    TrayFixture f;
    ASSERT_TRUE(f.startTray());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f.trayIconGeometry().isEmpty(); }, 5000));
}

} // namespace
} // namespace quorvel::test
