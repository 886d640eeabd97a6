// What every tool window does, on a desktop of its own (openbox, a tint2 panel that
// reserves the bottom of the screen): the default corner with the frame counted, the
// remembered position, stay on top, closing when another window is activated, its part in
// ActiveParts and its one process-wide reference.
#include "widgets/ToolWindow.h"

#include "deskclock/DeskClockWindowOptions.h"
#include "options/SettingsKeys.h"
#include "tests/support/StoredOptions.h"
#include "tests/support/TestEnv.h"
#include "tests/support/desktop/WindowFrame.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

// The desktop clock's window options have the five that every tool window keeps.
using TProbeWindowOptions = deskclock::TDeskClockWindowOptions;

using test::defaultCorner;
using test::desktop;
using test::settles;
using widgets::ToolWindow;

const QString kKey = options::SettingsKey(QStringLiteral("ProbeWindow"));

class ProbeWindow : public ToolWindow {
public:
    ProbeWindow()
        : ToolWindow(options::TZintOptions::CreateAt<TProbeWindowOptions>(options::HKEY_CURRENT_USER, kKey),
                     strings::apPreferences)
    {
        setObjectName(QStringLiteral("ProbeWindow"));
        m_menu = new QMenu(this);
        addWindowItems(m_menu, 19009, 19010, 19012);
        applyStayOnTop();
        reapplyOptions();
    }
    void reapplyOptions() override
    {
        setClientSize(QSize(240, 160));
        placeWindow();
    }
    QAction *item(const char *name) const { return m_menu->findChild<QAction *>(QLatin1String(name)); }
    // A new page of another size, as the calendar's paging makes.
    void newPage(const QSize &size) { setClientSize(size); }
    QMenu *menu() const { return m_menu; }

private:
    QMenu *m_menu;
};

class ToolWindowTest : public ::testing::Test {
protected:
    static std::unique_ptr<TProbeWindowOptions> stored() { return test::storedOptions<TProbeWindowOptions>(kKey); }
    ProbeWindow &open()
    {
        m_slot.open([](ProbeWindow &) {});
        return test::framed(desktop(), m_slot.window());
    }
    static QRect frame(const QWidget &window) { return test::frameOf(desktop(), window.winId()); }
    // Activates another window of this process through the window manager.
    static void activateAnother(QWidget &other)
    {
        other.setGeometry(100, 100, 200, 100);
        other.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
        desktop().xdotool({QStringLiteral("windowactivate"), QString::number(other.winId())});
    }
    void TearDown() override { m_slot.close(); }

    test::ScopedUserDirs m_dirs;
    widgets::WindowOf<ProbeWindow> m_slot;
};

TEST(ToolWindowCorner, BottomRightInsetOrTheInsetEdgeWhenTooLarge)
{
    struct Case {
        QSize frame;
        QPoint topLeft;
    } cases[] = {
        {{300, 200}, {1280 - 10 - 300, 994 - 10 - 200}},
        {{1260, 200}, {10, 994 - 10 - 200}},   // exactly the inset width: still the corner
        {{1261, 200}, {10, 994 - 10 - 200}},   // one pixel too wide: the inset left edge
        {{300, 975}, {1280 - 10 - 300, 10}},   // too high: the inset top edge
    };
    for (const Case &c : cases)
        EXPECT_EQ(ToolWindow::cornerPosition(QRect(0, 0, 1280, 994), c.frame), c.topLeft) << c.frame.width();
}

TEST(ToolWindowBeside, AboveABottomClockBelowATopOneInsideTheWorkArea)
{
    const QRect work(0, 0, 1280, 994);
    const QSize frame(200, 180);
    const struct {
        const char *where;
        QRect clock;
        QPoint topLeft;
    } cases[] = {
        {"bottom right", {1232, 972, 48, 22}, {1080, 782}},
        {"top right", {1232, 0, 48, 22}, {1080, 32}},
        {"bottom left: kept in", {0, 972, 48, 22}, {0, 782}},
        {"over a panel below", {600, 1000, 48, 22}, {448, 810}},
        {"a clock as tall as the room", {600, 0, 48, 990}, {448, 814}},
    };
    for (const auto &c : cases) {
        const QPoint at = ToolWindow::besidePosition(c.clock, work, frame);
        EXPECT_EQ(at, c.topLeft) << c.where;
        if (c.clock.height() < 500)
            EXPECT_FALSE(QRect(at, frame).intersects(c.clock)) << c.where;
        EXPECT_TRUE(work.contains(QRect(at, frame))) << c.where;
    }
}

TEST_F(ToolWindowTest, SitsInTheCornerWithItsFrameAndRemembersWhereItWasLeft)
{
    ProbeWindow &window = open();
    EXPECT_TRUE(settles([&] { return frame(window).bottomRight() == defaultCorner(desktop()); }));
    EXPECT_EQ(frame(window).bottomRight(), defaultCorner(desktop()));
    EXPECT_GT(frame(window).height(), window.height());  // a title bar

    window.item("miRememberWindowPosition")->trigger();
    EXPECT_TRUE(stored()->RememberWindowPosition());
    const QPoint corner = frame(window).topLeft();
    ASSERT_EQ(desktop().xdotool({QStringLiteral("windowmove"), QString::number(window.winId()), QStringLiteral("300"),
                                 QStringLiteral("260")}),
              0);
    // Moved by the user, and the window has learnt where.
    ASSERT_TRUE(settles([&] { return frame(window).topLeft() != corner && window.pos() == frame(window).topLeft(); }));
    const QPoint left = window.pos();
    m_slot.close();
    EXPECT_EQ(stored()->LastX, left.x());
    EXPECT_EQ(stored()->LastY, left.y());

    ProbeWindow &again = open();
    EXPECT_TRUE(settles([&] { return frame(again).topLeft() == left; }));
    EXPECT_EQ(frame(again).topLeft(), left);
    again.item("miRememberWindowPosition")->trigger();  // off: forgotten, back to the corner
    EXPECT_EQ(stored()->LastX, TProbeWindowOptions::kNoPosition);
    EXPECT_TRUE(settles([&] { return frame(again).bottomRight() == defaultCorner(desktop()); }));
    EXPECT_EQ(frame(again).bottomRight(), defaultCorner(desktop()));
}

// A page of another size never places the window again: it keeps the edge it is anchored to
// (bottom-right in the corner, top-left where the user left it), inside the work area.
TEST_F(ToolWindowTest, ANewPageKeepsItsAnchoredEdgeInsideTheWorkArea)
{
    ProbeWindow &window = open();
    ASSERT_TRUE(settles([&] { return frame(window).bottomRight() == defaultCorner(desktop()); }));
    window.newPage(QSize(300, 220));
    EXPECT_TRUE(settles([&] { return frame(window).width() > 300 && frame(window).bottomRight() == defaultCorner(desktop()); }))
        << "in the corner the bottom-right edge holds";

    const QRect area = desktop().workArea();
    const int moveX = area.right() - 320, moveY = 200;
    ASSERT_EQ(desktop().xdotool({QStringLiteral("windowmove"), QString::number(window.winId()), QString::number(moveX),
                                 QString::number(moveY)}),
              0);
    ASSERT_TRUE(settles([&] { return frame(window).bottomRight() != defaultCorner(desktop()) && window.pos() == frame(window).topLeft(); }));
    QTest::qWait(200);
    const QPoint moved = frame(window).topLeft();
    window.newPage(QSize(200, 150));
    EXPECT_TRUE(settles([&] { return frame(window).width() < 300; }));
    QTest::qWait(300);
    EXPECT_EQ(frame(window).topLeft(), moved) << "where the user left it, the top-left edge holds";
    window.newPage(QSize(600, 150));
    EXPECT_TRUE(settles([&] { return frame(window).width() > 600; }));
    QTest::qWait(300);
    EXPECT_EQ(frame(window).right(), area.right()) << "kept inside the work area";
    EXPECT_EQ(frame(window).top(), moved.y());
}

TEST_F(ToolWindowTest, StaysOnTopAsTheItemSays)
{
    ProbeWindow &window = open();
    const auto above = [&] { return test::netWmState(desktop(), window.winId()).contains("_NET_WM_STATE_ABOVE"); };
    EXPECT_TRUE(settles(above));
    window.item("miStayOnTop")->trigger();
    EXPECT_TRUE(settles([&] { return !above(); }));
    EXPECT_FALSE(stored()->StayOnTop);
    EXPECT_TRUE(window.isVisible());  // the flag changed on the shown window
    window.item("miStayOnTop")->trigger();
    EXPECT_TRUE(settles(above));
}

TEST_F(ToolWindowTest, ClosesWhenAnotherWindowIsActivatedButNotForItsMenu)
{
    test::storeOptions<TProbeWindowOptions>(kKey, [](TProbeWindowOptions &w) { w.CloseWhenNotActive = true; });
    ProbeWindow &window = open();
    EXPECT_TRUE(strings::ActiveParts().contains(strings::apPreferences));
    ASSERT_TRUE(settles([&] { return window.isActiveWindow(); }));
    window.menu()->popup(window.mapToGlobal(QPoint(20, 20)));
    QTest::qWait(300);
    EXPECT_EQ(m_slot.window(), &window);
    window.menu()->hide();

    QWidget other;
    activateAnother(other);
    EXPECT_TRUE(settles([&] { return !m_slot.window(); }));
    EXPECT_FALSE(strings::ActiveParts().contains(strings::apPreferences));
}

// The window manager's move grab takes the activation for the drag, and a menu opened with
// the right button takes it while it is open: neither closes the window.
TEST_F(ToolWindowTest, ADragByItsTitleOrItsOpenMenuDoesNotCloseIt)
{
    test::storeOptions<TProbeWindowOptions>(kKey, [](TProbeWindowOptions &w) { w.CloseWhenNotActive = true; });
    ProbeWindow &window = open();
    ASSERT_TRUE(settles([&] { return window.isActiveWindow(); }));
    const auto xdo = [](const QStringList &args) { desktop().xdotool(args); };
    const QRect before = frame(window);
    QPoint at(before.center().x(), before.top() + 8);  // on the title bar
    xdo({"mousemove", QString::number(at.x()), QString::number(at.y())});
    xdo({"mousedown", "1"});
    for (int step = 0; step < 12; ++step) {
        at -= QPoint(10, 8);
        xdo({"mousemove", QString::number(at.x()), QString::number(at.y())});
        QTest::qWait(60);
    }
    QTest::qWait(600);  // held still, the button down
    ASSERT_EQ(m_slot.window(), &window) << "closed during the drag";
    xdo({"mouseup", "1"});
    QTest::qWait(600);
    ASSERT_EQ(m_slot.window(), &window) << "closed after the drag";
    EXPECT_NE(frame(window).topLeft(), before.topLeft()) << "the drag moved it";

    QObject::connect(&window, &QWidget::customContextMenuRequested, window.menu(),
            [&](const QPoint &p) { window.menu()->popup(window.mapToGlobal(p)); });
    window.setContextMenuPolicy(Qt::CustomContextMenu);
    const QPoint inside = frame(window).center();
    xdo({"mousemove", QString::number(inside.x()), QString::number(inside.y())});
    xdo({"click", "3"});
    ASSERT_TRUE(settles([&] { return window.menu()->isVisible(); }));
    QTest::qWait(800);
    EXPECT_EQ(m_slot.window(), &window) << "closed while its menu was open";
    xdo({"key", "Escape"});
    EXPECT_TRUE(settles([&] { return !window.menu()->isVisible(); }));
    QTest::qWait(500);
    EXPECT_EQ(m_slot.window(), &window) << "closed when its menu closed";
}

TEST_F(ToolWindowTest, StaysOpenWhenNotActiveIfTold)
{
    test::storeOptions<TProbeWindowOptions>(kKey, [](TProbeWindowOptions &w) { w.CloseWhenNotActive = false; });
    ProbeWindow &window = open();
    ASSERT_TRUE(settles([&] { return window.isActiveWindow(); }));
    QWidget other;
    activateAnother(other);
    ASSERT_TRUE(settles([&] { return !window.isActiveWindow(); }));
    QTest::qWait(200);
    EXPECT_EQ(m_slot.window(), &window);
}

TEST_F(ToolWindowTest, OneWindowPerSlotAndClosingItNeverEndsTheProgram)
{
    ProbeWindow &window = open();
    m_slot.open([](ProbeWindow &) { ADD_FAILURE() << "made a second window"; });
    EXPECT_EQ(m_slot.window(), &window);
    // The program's own window is hidden: a closed tool window must not end its event loop.
    QApplication::setQuitOnLastWindowClosed(true);
    QTimer::singleShot(0, &window, &QWidget::close);
    QTimer::singleShot(500, [] { QCoreApplication::exit(7); });  // 0 would be the quit of the last window
    EXPECT_EQ(QApplication::exec(), 7);
    EXPECT_FALSE(m_slot.window());
}

} // namespace
} // namespace quorvel

