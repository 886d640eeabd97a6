// The preferences window on a real X desktop (Xvfb, openbox, tint2), driven with xdotool:
// typing with auto-apply on reaches the store and the program within a second, Tab reaches
// every control of every page, and each page photographs as a person would see it.
#include "options/SettingsKeys.h"
#include "options/TextElementOptions.h"
#include "preferences/PreferencesWindow.h"
#include "preferences/TrayClockLayoutPage.h"
#include "options/ProgramOptions.h"
#include "settings/SettingsRoot.h"
#include "tests/preferences/PreferencesFixture.h"
#include "tests/support/desktop/DesktopSession.h"

#include <QAction>
#include <QApplication>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QStackedWidget>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QToolButton>

namespace quorvel::test {
namespace {

using preferences::PageId;
using preferences::TForm_Preferences;
using preferences::TFrame_TrayClockLayout;

class PreferencesDesktopTest : public PreferencesTest {
protected:
    void open(bool autoApply)
    {
        // Set before the window is constructed, so that it opens with the wanted mode.
        settings::Program().AdditionalProgramOptions->AutoApplyChanges = autoApply;
        preferences::PreferencesContext c = context();
        c.dataFolder = binDir();
        window = new TForm_Preferences(c, &notifications, &dialogs);
        window->show();
        // xdotool's keys go to whichever window is active on the desktop, so the tests may not
        // type before this one is.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window, 5000));
    }
    void TearDown() override
    {
        // The window has to go before the base class finalises the settings it works with. If a
        // test has already closed it, the pointer is null and the delete does nothing.
        delete window.data();
        PreferencesTest::TearDown();
    }
    void clickOn(QWidget *w)
    {
        // xdotool works in screen coordinates, hence the mapping from the widget's own. With
        // --sync it waits for the pointer to arrive before it clicks.
        const QPoint p = w->mapToGlobal(w->rect().center());
        ASSERT_EQ(desktop().xdotool({"mousemove", "--sync", QString::number(p.x()), QString::number(p.y()), "click", "1"}),
                  0);
    }
    // The controls a keyboard user must reach on the shown page and around it.
    QList<QWidget *> focusableControls() const
    {
        QList<QWidget *> list;
        // The result depends on what is visible at the moment of the call, so the page and its
        // group must be set first. Comparing window() leaves out children that are windows of
        // their own.
        for (QWidget *w : window->findChildren<QWidget *>())
            if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && w->window() == window.data()
                && !qobject_cast<QComboBox *>(w->parentWidget())  // an editable box's own field
                && !qobject_cast<QAbstractSpinBox *>(w->parentWidget()))  // a spin box's, whose focus it passes on
                list << w;
        return list;
    }

    // Becomes null by itself when the window is destroyed. The tests use that to see that a key
    // has closed it, and TearDown relies on it to avoid a second delete.
    QPointer<TForm_Preferences> window;
};

TEST_F(PreferencesDesktopTest, TypingWithAutoApplyReachesTheStoreWithinASecond)
{
    open(true);
    window->selectPage(PageId::Tooltip);
    QLineEdit *edit = child<QLineEdit>(window->page(PageId::Tooltip), "edtFormatString");
    // Emptied first, so that what is typed afterwards is the whole text.
    edit->clear();
    clickOn(edit);
    // The click travels through the X server and arrives later; typing before the focus is there
    // would send the keys elsewhere.
    QTRY_VERIFY_WITH_TIMEOUT(edit->hasFocus(), 2000);
    ASSERT_EQ(desktop().xdotool({"type", "--delay", "20", "HH:mm"}), 0);
    // Each call creates a new schema object and loads it, so the answer comes from the store and
    // not from an object the window is editing.
    const auto stored = [] {
        auto schema = options::TZintOptions::CreateAt<options::TTextElementSchema>(
            options::HKEY_CURRENT_USER, options::SettingsKey(QStringLiteral("TrayClock\\TooltipSchema")));
        (void)schema->Load();
        return schema->CurrentAs<options::TTextElementOptions>()->DefaultTextItem->FormatString;
    };
    // The macro calls stored() again and again until it matches or the second is over.
    QTRY_COMPARE_WITH_TIMEOUT(stored(), QStringLiteral("HH:mm"), 1000);
    // One save for each of the five characters of "HH:mm". Emptying the field beforehand must not
    // add a sixth.
    EXPECT_EQ(notifications.saved.size(), 5);
    EXPECT_EQ(notifications.saved.last(), PageId::Tooltip);
}

TEST_F(PreferencesDesktopTest, TabReachesEveryControlOfEveryPage)
{
    open(false);
    // Every page, and the layout page once with each of its groups (all clock buttons shown).
    QList<std::pair<PageId, int>> views;
    // The -1 marks a view without a layout group. Pages that are null are left out.
    for (int i = 0; i < preferences::kPageCount; ++i)
        if (window->page(PageId(i)))
            views << std::pair{PageId(i), -1};
    auto *layout = qobject_cast<TFrame_TrayClockLayout *>(window->page(PageId::TrayClock));
    ASSERT_NE(layout, nullptr);
    child<QToolButton>(layout, "btnMultipleClockMode")->click();
    // Counts through the enumerators as integers, so the groups from liFormatString to liMargin
    // must keep consecutive values.
    for (int item = TFrame_TrayClockLayout::liFormatString; item <= TFrame_TrayClockLayout::liMargin; ++item)
        views << std::pair{PageId::TrayClock, item};
    for (const auto &[id, item] : views) {
        const int i = int(id);
        window->selectPage(id);
        if (item >= 0)
            layout->showLayoutItem(TFrame_TrayClockLayout::LayoutItem(item));
        // Lets the switch of page and group take effect before the visible controls are collected.
        QApplication::processEvents();
        const QList<QWidget *> controls = focusableControls();
        QSet<QWidget *> reached;
        // Collects each widget that gains the focus. The lambda refers to a set that lives for one
        // turn of the loop, so the connection must be cut before the turn ends.
        const QMetaObject::Connection watch = QObject::connect(
            qApp, &QApplication::focusChanged, [&reached](QWidget *, QWidget *now) { reached.insert(now); });
        window->activateWindow();
        QTRY_VERIFY(window->isActiveWindow());
        // Twice round, wherever the focus starts.
        QStringList keys{"key", "--delay", "15"};
        // Twelve controls give 24 Tabs, all sent in one xdotool call. The control focused at the
        // start causes no focus change until the Tabs come back to it, which the second round
        // makes sure of.
        for (int k = 0; k < 2 * controls.size(); ++k)
            keys << "Tab";
        ASSERT_EQ(desktop().xdotool(keys), 0);
        // Key events may still be on their way when xdotool returns; the watch stays connected
        // until they have been handled.
        QTest::qWait(200);
        QObject::disconnect(watch);
        for (QWidget *w : controls)
            EXPECT_TRUE(reached.contains(w)) << "page " << i << " group " << item << ": " << qPrintable(w->objectName()) << " ("
                                             << w->metaObject()->className() << ")";
    }
}

// The keys of a dialog: the first Tab after the side menu lands on the page's first control,
// every stop shows, Enter presses the default button (OK) and Esc is Cancel.
TEST_F(PreferencesDesktopTest, TabEnterAndEscAsInADialog)
{
    open(false);
    window->selectPage(PageId::Program);
    QWidget *page = window->page(PageId::Program);
    ASSERT_NE(page, nullptr);
    QWidget *lastSideButton = child<QToolButton>(window.data(), "TBXButton7");
    lastSideButton->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), lastSideButton);
    QList<QWidget *> stops;
    // One Tab per call with a short wait, because here the order of the stops matters and not just
    // which ones occur. The list keeps repeats, and null if nothing has the focus.
    for (int k = 0; k < 40; ++k) {
        ASSERT_EQ(desktop().xdotool({"key", "Tab"}), 0);
        QTest::qWait(30);
        stops << QApplication::focusWidget();
    }
    ASSERT_NE(stops[0], nullptr);
    EXPECT_TRUE(page->isAncestorOf(stops[0])) << "first stop: " << qPrintable(stops[0]->objectName()) << " ("
                                              << stops[0]->metaObject()->className() << ")";
    for (QWidget *w : stops) {
        ASSERT_NE(w, nullptr);
        // A widget can count as visible and still have no part showing, which the empty region
        // reveals. Scroll areas and stacks are refused as mere containers; that includes classes
        // derived from QAbstractScrollArea, such as trees and text editors.
        EXPECT_TRUE(w->isVisible() && !w->visibleRegion().isEmpty() && !qobject_cast<QAbstractScrollArea *>(w)
                    && !qobject_cast<QStackedWidget *>(w))
            << "an invisible stop: " << qPrintable(w->objectName()) << " (" << w->metaObject()->className() << ")";
    }

    // Enter takes the pending edit and closes; Esc drops it and closes.
    const auto stored = [] {
        auto schema = options::TZintOptions::CreateAt<options::TTextElementSchema>(
            options::HKEY_CURRENT_USER, options::SettingsKey(QStringLiteral("TrayClock\\TooltipSchema")));
        (void)schema->Load();
        return schema->CurrentAs<options::TTextElementOptions>()->DefaultTextItem->FormatString;
    };
    // The order matters, since the second case builds on the first. Return stores "HH:mm"; then
    // "ss" is typed and dropped by Escape, so the store must still hold "HH:mm".
    const struct {
        const char *key;
        const char *typed;
        const char *stored;
    } cases[] = {{"Return", "HH:mm", "HH:mm"}, {"Escape", "ss", "HH:mm"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        // The first case uses the window opened at the top. Return has destroyed it by the second,
        // which therefore opens a new one.
        if (!window)
            open(false);
        window->selectPage(PageId::Tooltip);
        QLineEdit *edit = child<QLineEdit>(window->page(PageId::Tooltip), "edtFormatString");
        window->activateWindow();
        edit->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(edit->hasFocus(), 2000);
        ASSERT_EQ(desktop().xdotool({"key", "ctrl+a", "BackSpace"}), 0);
        ASSERT_EQ(desktop().xdotool({"type", "--delay", "20", QString::fromLatin1(c.typed)}), 0);
        // Waits for all typed characters to arrive, so that the key that closes the window meets
        // the complete text.
        QTRY_COMPARE(edit->text(), QString::fromLatin1(c.typed));
        ASSERT_EQ(desktop().xdotool({"key", QString::fromLatin1(c.key)}), 0);
        // Null means that the window has been destroyed, not merely hidden.
        QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), 2000);
        EXPECT_EQ(stored(), QString::fromLatin1(c.stored));
    }
}

TEST_F(PreferencesDesktopTest, EveryPagePhotographs)
{
    open(false);
    window->move(60, 40);
    const QString folder = qEnvironmentVariable("QUORVEL_SCREENSHOT_DIR");
    struct View {
        PageId page;
        int layoutItem;  // the layout page's group, -1 for the others
        QString name;
    };
    QList<View> views;
    // Indexed by the numeric value of PageId, so the order must follow that enumeration and a new
    // page needs a name here.
    const char *names[] = {"tray-clock", "tooltip", "copy-to-clipboard", "calendar", "desktop-clock", "sync", "program"};
    for (int i = 0; i < preferences::kPageCount; ++i)
        if (window->page(PageId(i)))
            views << View{PageId(i), -1, QLatin1String(names[i])};
    const char *groups[] = {"text", "background", "margin"};
    // Group g is entry g + 1 of the layout box: g = 1 chooses entry 2 and is saved as
    // tray-clock-background. Entry 0 gets no view of its own here.
    for (int g = 0; g < 3; ++g)
        views << View{PageId::TrayClock, g + 1, QStringLiteral("tray-clock-%1").arg(QLatin1String(groups[g]))};
    auto *layout = qobject_cast<TFrame_TrayClockLayout *>(window->page(PageId::TrayClock));
    ASSERT_NE(layout, nullptr);
    // The layout page with two clocks, a gradient and equal margins, as a user sets it up.
    child<QToolButton>(layout, "btnMultipleClockMode")->click();
    child<QToolButton>(layout, "btnAddClock")->click();
    choose(child<QComboBox>(layout, "cbBackgroundStyles"), 2);
    // The scripted colour dialog hands these out from the front: the first goes to
    // btnGradientColor1, the second to btnGradientColor2. They must be queued before the actions
    // are triggered, as an empty queue fails the test.
    dialogs.colors = {QColor(0xDD, 0xEE, 0xFF), QColor(0x60, 0x90, 0xD0)};
    for (const char *name : {"btnGradientColor1", "btnGradientColor2"})
        child<QToolButton>(layout, name)->findChild<QAction *>("miMoreColors")->trigger();
    choose(child<QComboBox>(layout, "cbMarginStyles"), 1);
    QTemporaryDir dir;
    for (const View &view : views) {
        window->selectPage(view.page);
        if (view.layoutItem >= 0)
            choose(child<QComboBox>(layout, "cbLayoutItems"), view.layoutItem);
        // Time for the page to be painted before the capture.
        QTest::qWait(300);
        const QString shot = dir.filePath(QStringLiteral("shot.png"));
        ASSERT_TRUE(desktop().screenshot(shot));
        // The capture shows the desktop, so it is cut down to the window with its title bar and
        // borders. The position is read anew for each view.
        const QRect frame = window->frameGeometry();
        const QImage page = QImage(shot).copy(frame);
        // A drawn window has many colours; a blank one has one.
        QSet<QRgb> colours;
        // Every third pixel in both directions is enough: a frame of 600 by 450 gives 200 by 150,
        // or 30,000 samples.
        for (int y = 0; y < page.height(); y += 3)
            for (int x = 0; x < page.width(); x += 3)
                colours.insert(page.pixel(x, y));
        EXPECT_GT(colours.size(), 20) << qPrintable(view.name);
        // The cropped picture is kept only when a folder is named; the capture itself lies in a
        // temporary folder and is overwritten by each view.
        if (!folder.isEmpty())
            page.save(QDir(folder).filePath(QStringLiteral("preferences-%1.png").arg(view.name)));
    }
}

} // namespace
} // namespace quorvel::test
