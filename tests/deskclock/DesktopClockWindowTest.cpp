// The desktop clock window on a desktop of its own (openbox, a tint2 panel that reserves the
// bottom of the screen): its size for the clocks shown, its place, its menu and the state it
// keeps in the registry.
#include "deskclock/DesktopClockWindow.h"

#include "settings/SettingsRoot.h"
#include "strings/ActiveParts.h"
#include "strings/Localization.h"
#include "tests/support/StoredOptions.h"
#include "tests/support/TestEnv.h"
#include "tests/support/desktop/WindowFrame.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace quorvel {
namespace {

using namespace deskclock;
using options::TTextElementOptions;
using options::TTextItemOptions;
using options::TZintOptions;
using test::desktop;
using test::settles;

// The tests change the clocks in the working settings element and push them to the window with
// ShowDeskClock or ApplyDeskClockOptions, while the window's own flags are stored in and read from
// the registry. Each test gets user folders of its own and settings initialised afresh, so no
// stored state passes from one test to the next.
class DesktopClockWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The shipped skins, found as the user's own data.
        ASSERT_TRUE(QDir().mkpath(m_dirs.dataFolder() + QStringLiteral("/quorvel")));
        // The folder made above has to exist first, because a link does not create its parent. The
        // link is also what lets one test swap the shipped skins for a folder it may damage.
        ASSERT_TRUE(QFile::link(test::binDir() + QStringLiteral("/Images"),
                                m_dirs.dataFolder() + QStringLiteral("/quorvel/Images")));
        settings::InitializeSettings();
    }
    void TearDown() override
    {
        // The window goes before the settings, in reverse order of use. This also covers a test
        // that stopped at a failed ASSERT with its window still open; with no window open the call
        // is harmless, as the damaged skin cases show.
        CloseDeskClock();
        settings::FinalizeSettings();
    }

    // The result of the cast is dereferenced at once, so this is valid only after
    // InitializeSettings and while the current element is a text element.
    static TTextElementOptions &working() { return *settings::DeskClockSchema().CurrentAs<TTextElementOptions>(); }
    // The working element: the mode, the default item's visibility, list items' visibility.
    static void setClocks(TTextElementOptions::TElementsMode mode, bool defaultVisible, const std::vector<bool> &items)
    {
        working().SetElementsMode(mode);
        working().DefaultTextItem->Visible = defaultVisible;
        // Tests call this several times for one window; without the clearing, the items of the
        // earlier case would be counted too.
        working().TextItems->Clear();
        for (bool visible : items) {
            auto item = TZintOptions::Create<TTextItemOptions>();
            item->Visible = visible;
            item->FormatString = QStringLiteral("HH:mm");
            working().TextItems->Add(std::move(item));
        }
    }
    static void storeWindowOptions(const std::function<void(TDeskClockWindowOptions &)> &edit)
    {
        // Call this before show() when the window has to open with the edited values.
        test::storeOptions<TDeskClockWindowOptions>(kDeskClockWindowKey, edit);
    }
    static std::unique_ptr<TDeskClockWindowOptions> storedWindowOptions()
    {
        // Every call gives a new object, so a check compares what was stored and not what the open
        // window remembers.
        return test::storedOptions<TDeskClockWindowOptions>(kDeskClockWindowKey);
    }
    static TForm_DesktopClock &show()
    {
        // The message ShowDeskClock returns is dropped here; the test of damaged skins calls it
        // directly to read it. The returned reference ends with CloseDeskClock.
        ShowDeskClock();
        return test::framed(desktop(), DeskClockWindow());
    }
    static QRect frame(const QWidget &window) { return test::frameOf(desktop(), window.winId()); }
    static QPoint corner() { return test::defaultCorner(desktop()); }
    static QAction *item(const TForm_DesktopClock &window, const char *name)
    {
        // Found by object name, which stays the same in every language; an unknown name gives
        // null, and the callers dereference it unchecked.
        return window.popupMenu()->findChild<QAction *>(QLatin1String(name));
    }

    // As a member it is built before SetUp and destroyed after TearDown, so the folders outlast
    // the settings kept in them.
    test::ScopedUserDirs m_dirs;
};

TEST_F(DesktopClockWindowTest, OneCellPerClockShown)
{
    struct Case {
        const char *name;
        TTextElementOptions::TElementsMode mode;
        bool defaultVisible;
        std::vector<bool> items;
        int clocks;
    } cases[] = {
        {"multiple, default hidden, two shown", TTextElementOptions::emMultipleElements, false, {true, false, true}, 2},
        {"single shows the hidden default", TTextElementOptions::emSingleElement, false, {true, true}, 1},
        {"multiple with nothing shown", TTextElementOptions::emMultipleElements, false, {false}, 0},
    };
    // One visible clock opens the window, so that it exists and the cell can be measured before
    // the cases change its contents, down to none at all.
    setClocks(TTextElementOptions::emSingleElement, true, {});
    TForm_DesktopClock &window = show();
    const QSize cell = window.drawer().CellSize();
    // A drawer without a face reports a cell of -1 by -1, which is not valid; the drawer's own
    // error then explains the failure.
    ASSERT_TRUE(cell.isValid()) << qPrintable(window.drawer().Clock().LastError());
    for (const Case &c : cases) {
        setClocks(c.mode, c.defaultVisible, c.items);
        // The open window is resized, not opened again, so the reference stays good through all
        // the cases.
        ApplyDeskClockOptions();
        // The width counts cells and the height is always one cell. Items shown, hidden, shown
        // with a hidden default make 2 cells; single mode makes 1, however many list items are
        // visible; nothing visible makes 0 by 0, not an empty strip one cell high.
        const QSize expected = c.clocks ? QSize(c.clocks * cell.width(), cell.height()) : QSize(0, 0);
        EXPECT_EQ(window.drawer().ClientSize(), expected) << c.name;
        EXPECT_EQ(window.size(), expected) << c.name;
    }
}

TEST_F(DesktopClockWindowTest, PaintsEachClockInItsCellFromTheLeft)
{
    setClocks(TTextElementOptions::emMultipleElements, false, {true, true});
    TForm_DesktopClock &window = show();
    // Gives the event loop time for the first layout and paint before the window is grabbed.
    QTest::qWait(200);
    const QImage shown = window.grab().toImage();
    const int cellWidth = window.drawer().CellSize().width();
    ASSERT_EQ(shown.width(), 2 * cellWidth);
    // Each cell's centre holds a dial, unlike the window's plain background at its edge.
    const QColor background = shown.pixelColor(1, 1);
    // A point in the upper part of the dial: for a face 100 pixels high, y is 4 + 25 = 29. The
    // columns tested are the middles of the cells, at half a cell width and at one and a half.
    const int y = 4 + window.drawer().Clock().GetClockSize().height() / 4;
    for (int k = 0; k < 2; ++k)
        EXPECT_NE(shown.pixelColor(k * cellWidth + cellWidth / 2, y), background) << k;
}

TEST_F(DesktopClockWindowTest, TheScreenShowsTheHandsMoveEverySecond)
{
    TForm_DesktopClock &window = show();
    QTemporaryDir dir;
    // Takes the picture from the screen and not from the widget, so that it shows what was really
    // displayed, then cuts out the window's area so that changes elsewhere on the desktop do not
    // count. The lambda returns a value, which is why it uses EXPECT: ASSERT needs a void
    // function.
    const auto onScreen = [&](const QString &name) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(desktop().screenshot(path));
        return QImage(path).copy(QRect(window.mapToGlobal(QPoint(0, 0)), window.size()));
    };
    const QImage before = onScreen(QStringLiteral("before.png"));
    QTest::qWait(1500);  // at least one whole second later
    EXPECT_NE(onScreen(QStringLiteral("after.png")), before);
}

TEST_F(DesktopClockWindowTest, SitsInTheCornerOrAtTheInsetEdgeWhenTooWide)
{
    struct Case {
        int clocks;
        bool fits;
    } cases[] = {{1, true}, {2, true}, {8, false}};
    setClocks(TTextElementOptions::emSingleElement, true, {});
    TForm_DesktopClock &window = show();
    const QRect area = desktop().workArea();
    for (const Case &c : cases) {
        // Parentheses make a vector of that many visible items; braces would make a list of the
        // two values instead.
        setClocks(TTextElementOptions::emMultipleElements, false, std::vector<bool>(size_t(c.clocks), true));
        ApplyDeskClockOptions();
        // A window that fits ends at the corner. One that is too wide starts 10 pixels inside the
        // work area and runs on to the right; QRect::right() is left + width - 1, so a frame 900
        // wide in an area starting at 0 ends at 909.
        const int expectedRight = c.fits ? corner().x() : area.left() + 10 + frame(window).width() - 1;
        // The window manager moves the frame in its own time, so the place is polled. The checks
        // after it repeat the edges one by one to print the actual numbers when they differ.
        EXPECT_TRUE(settles([&] { return frame(window).right() == expectedRight && frame(window).bottom() == corner().y(); }))
            << c.clocks;
        EXPECT_EQ(frame(window).bottom(), corner().y()) << c.clocks;
        EXPECT_EQ(frame(window).left(), c.fits ? corner().x() - frame(window).width() + 1 : area.left() + 10) << c.clocks;
    }
}

// A damaged skin is told (which skin, what is wrong); with nothing to draw the window does not
// open, with a face it opens with what it can draw, and once mended a later request opens it.
TEST_F(DesktopClockWindowTest, ADamagedSkinIsToldAndTheMendedOneOpens)
{
    const QString shipped = test::binDir() + QStringLiteral("/Images");
    const QString images = m_dirs.dataFolder() + QStringLiteral("/quorvel/Images");
    // This removes the link alone; the shipped folder behind it stays whole, and the cases write
    // into a folder of their own.
    ASSERT_TRUE(QFile::remove(images));  // the user's own folder instead of the shipped one
    ASSERT_TRUE(QDir().mkpath(images));
    // Only the pictures are copied, because each case puts its own clock2.cfg in place.
    for (const QString &name : QDir(shipped).entryList({QStringLiteral("clock2_*.png")}))
        ASSERT_TRUE(QFile::copy(shipped + QLatin1Char('/') + name, images + QLatin1Char('/') + name));
    const QString skin = images + QStringLiteral("/clock2.cfg");
    const auto writeSkin = [&](const QByteArray &text) {
        QFile::remove(skin);
        QFile f(skin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    QFile original(shipped + QStringLiteral("/clock2.cfg"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray sound = original.readAll();
    // The order matters: the first case leaves a folder at the skin's path, which the second has
    // to remove before it can write a file there. The text is copied before each replace, since
    // replace changes the array in place and the last case needs the sound text.
    const struct {
        const char *name;
        std::function<void()> damage;
        const char *told;  // a part of the message
        // Independent of the message: a lost hour hand is reported, yet the window opens with the
        // rest.
        bool opens;
    } cases[] = {
        {"a folder for the file", [&] { QFile::remove(skin); QDir().mkpath(skin); }, "cannot be read", false},
        {"no face", [&] { QDir(skin).removeRecursively(); writeSkin(QByteArray(sound).replace("face=clock2_face.png", "face=gone.png")); },
         "has no face picture", false},
        {"no hour hand", [&] { writeSkin(QByteArray(sound).replace("h_hand=clock2_hour.png", "h_hand=lost.png")); },
         "lost.png", true},
        {"mended", [&] { writeSkin(sound); }, nullptr, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.damage();
        const QString told = ShowDeskClock();
        if (c.told) {
            EXPECT_TRUE(told.contains(skin)) << told.toStdString();
            EXPECT_TRUE(told.contains(QLatin1String(c.told))) << told.toStdString();
        } else {
            EXPECT_EQ(told, QString());
        }
        ASSERT_EQ(DeskClockWindow() != nullptr, c.opens);
        if (c.opens) {
            TForm_DesktopClock &window = test::framed(desktop(), DeskClockWindow());
            EXPECT_FALSE(window.size().isEmpty());
            EXPECT_TRUE(window.isVisible());
        }
        // The next case has to open the window anew, so that its skin is read from disk again.
        CloseDeskClock();
    }
}

TEST_F(DesktopClockWindowTest, MenuItemsShowAndStoreTheWindowOptions)
{
    // Stored before the window opens, with one flag off and one on, so that the check marks must
    // follow the stored values and cannot all be the same default.
    storeWindowOptions([](TDeskClockWindowOptions &w) {
        w.StayOnTop = false;
        w.CloseWhenNotActive = true;
    });
    TForm_DesktopClock &window = show();
    // Name and check mark go into one text, such as "miCloseWhenNotActive=1", so a single
    // comparison covers the order, the number and the state of the items.
    QStringList order;
    for (const QAction *a : window.popupMenu()->actions())
        order << a->objectName() + QLatin1Char('=') + QString::number(a->isChecked());
    EXPECT_EQ(order, QStringList({"miStayOnTop=0", "miRememberWindowPosition=0", "miCloseWhenNotActive=1"}));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Desktop Clock"));
    EXPECT_EQ(item(window, "miStayOnTop")->text(), QStringLiteral("Stay on Top"));
    EXPECT_FALSE(test::netWmState(desktop(), window.winId()).contains("_NET_WM_STATE_ABOVE"));

    // The option is stored by the time trigger() returns, so it is checked at once; the window's
    // state passes through the window manager and is polled.
    item(window, "miStayOnTop")->trigger();
    EXPECT_TRUE(storedWindowOptions()->StayOnTop);
    EXPECT_TRUE(settles([&] { return test::netWmState(desktop(), window.winId()).contains("_NET_WM_STATE_ABOVE"); }));
    item(window, "miCloseWhenNotActive")->trigger();
    EXPECT_FALSE(storedWindowOptions()->CloseWhenNotActive);
    item(window, "miRememberWindowPosition")->trigger();
    EXPECT_TRUE(storedWindowOptions()->RememberWindowPosition());
}

TEST_F(DesktopClockWindowTest, CaptionsComeFromTheLanguageFile)
{
    // Loaded before the window is created; the test does not cover a change of language while it
    // is open.
    ASSERT_TRUE(strings::LoadLanguageFile(test::binDir() + QStringLiteral("/German.lng")));
    TForm_DesktopClock &window = show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Desktop-Uhr"));
    EXPECT_EQ(item(window, "miRememberWindowPosition")->text(), QStringLiteral("Fensterposition merken"));
}

} // namespace
} // namespace quorvel
