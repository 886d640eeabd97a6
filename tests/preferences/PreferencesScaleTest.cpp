// The preferences window at a scale factor (QT_SCALE_FACTOR, set per run) on the private
// desktop: it opens inside the work area, its pages scrolling where the window had to shrink,
// also when the place remembered lies off the screen; its previews and icons are drawn at the
// pixel ratio.
#include "calendar/CalendarWindow.h"
#include "options/ProgramOptions.h"
#include "options/SettingsKeys.h"
#include "preferences/PreferencesWindow.h"
#include "preferences/PreviewBox.h"
#include "preferences/TrayClockLayoutPage.h"
#include "settings/SettingsRoot.h"
#include "tests/preferences/PreferencesFixture.h"
#include "tests/support/StoredOptions.h"
#include "tests/support/desktop/DesktopSession.h"
#include "tests/support/desktop/WindowFrame.h"
#include "trayclock/ClockPreview.h"
#include "trayclock/TrayClockDrawer.h"

#include <QDir>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QTest>

namespace quorvel::test {
namespace {

using preferences::PageId;
using preferences::TForm_Preferences;

// These tests open the preferences window and the calendar at the factor the process was started
// with and hold their geometry and pixels against what that factor calls for. For the pixels, a
// widget is grabbed, the same content is drawn directly at the device pixel ratio, and the two
// images must be equal; an enlarged 1x picture serves as the counter-example that must differ. A
// test that needs the preferences window stores its options first, builds the window into the
// QPointer member, shows it and passes it through framed() before measuring. The window is freed
// through that member, by the test itself or by TearDown.
class PreferencesScaleTest : public PreferencesTest {
protected:
    void TearDown() override
    {
        // The window was given pointers to the fixture's dialogs and notifications and a context
        // of the settings root, so it goes before the base fixture takes its part down. After a
        // test that has freed the window itself the pointer is null, and deleting null does
        // nothing.
        delete window.data();
        PreferencesTest::TearDown();
    }
    QPointer<TForm_Preferences> window;
};

TEST_F(PreferencesScaleTest, TheWindowOpensInsideTheWorkArea)
{
    // The second row starts left of and above the screen and reaches to x = -300 + 2000 = 1700 and
    // y = -200 + 1500 = 1300, so it has to be both moved and fitted. In the first row the numbers
    // are only fillers, as nothing is to be remembered.
    const struct {
        const char *name;
        bool remembered;
        int x, y, w, h;
    } cases[] = {
        {"centred", false, 0, 0, 0, 0},
        {"remembered off the screen", true, -300, -200, 2000, 1500},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The case reaches the window through the stored options, so it has to be written before
        // the window is built.
        storeOptions<options::TPreferencesWindowOptions>(options::SettingsKey(QStringLiteral("PreferencesWindow")),
                                                         [&](options::TPreferencesWindowOptions &o) {
                                                             // The flag is set before the numbers because
                                                             // switching it off resets LastX
                                                             // (ProgramOptionsPageTest checks this); in the other
                                                             // order the row's own value could be lost.
                                                             o.SetRememberWindowState(c.remembered);
                                                             o.LastX = c.x, o.LastY = c.y, o.LastW = c.w, o.LastH = c.h;
                                                         });
        preferences::PreferencesContext context = this->context();
        context.dataFolder = binDir();
        window = new TForm_Preferences(context, &notifications, &dialogs);
        window->show();
        framed(desktop(), window.data());
        const QRect frame = frameOf(desktop(), window->winId());
        const QRect area = desktop().workArea();
        // contains() wants the whole rectangle inside, so a frame that passes any one edge of the
        // work area fails, even when most of it is on screen.
        EXPECT_TRUE(area.contains(frame)) << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                          << frame.height() << " outside " << area.width() << "x" << area.height();
        // Every page is reachable: larger than its area, it scrolls.
        for (int page = 0; page < preferences::kPageCount; ++page) {
            window->selectPage(PageId(page));
            QWidget *p = window->page(PageId(page));
            // QScrollArea puts its widget under its viewport, so the scroll area is the page's
            // grandparent. A container added between the two would make the cast give null, which
            // the ASSERT stops before the pointer is used. Within this loop the name hides the
            // work area above.
            auto *area = qobject_cast<QScrollArea *>(p->parentWidget()->parentWidget());
            ASSERT_NE(area, nullptr);
            // Runs the event loop for a moment so that the layout of the page just selected
            // settles and its scroll bar can appear before it is looked at.
            QTest::qWait(20);
            // Only a page whose minimum height exceeds the viewport has to scroll: one that needs
            // 600 in a viewport of 400 must show the bar, one that needs 300 is not checked.
            if (p->minimumSizeHint().height() > area->viewport()->height())
                EXPECT_TRUE(area->verticalScrollBar()->isVisible()) << page;
        }
        // Pictures are written only when the variable names a folder. The factor and the case are
        // part of the name, so a run at 1.5 writes preferences-scale-1.5-remembered.png and does
        // not overwrite the picture of another factor.
        if (const QString folder = qEnvironmentVariable("QUORVEL_SCREENSHOT_DIR"); !folder.isEmpty()) {
            window->selectPage(PageId::TrayClock);
            QTest::qWait(100);
            desktop().screenshot(QDir(folder).filePath(QStringLiteral("preferences-scale-%1-%2.png")
                                                           .arg(qEnvironmentVariable("QT_SCALE_FACTOR"))
                                                           .arg(c.remembered ? "remembered" : "centred")));
        }
        // Each case needs a window built after its own options were stored. Deleting also empties
        // the QPointer, which the next round assigns again.
        delete window.data();
    }
}

// The calendar window paints its page at the screen's pixel ratio, not at 1x enlarged.
TEST_F(PreferencesScaleTest, TheCalendarPaintsAtThePixelRatio)
{
    calendar::ShowCalendar();
    calendar::TForm_Calendar &window = framed(desktop(), calendar::CalendarWindow());
    EXPECT_TRUE(desktop().workArea().contains(frameOf(desktop(), window.winId())));
    const qreal ratio = window.devicePixelRatioF();
    EXPECT_EQ(ratio, qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
    // Both images are brought to one format because QImage's comparison treats images of different
    // formats as different, whatever their pixels. grab() already renders at the widget's own
    // pixel ratio.
    const QImage shown = window.paintBox()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // Drawn with the window's own drawer and layout, so a difference points to the painting and
    // not to other options. The cast is there because the window hands its drawer out as const.
    const QImage page = calendar::RenderPage(const_cast<calendar::TMonthCalendarDrawer &>(window.drawer()), window.pageLayout(),
                                             QDate::currentDate(), ratio).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(shown.size(), page.size());
    EXPECT_TRUE(shown == page) << "the page on screen is not the page drawn at " << ratio;
    if (const QString folder = qEnvironmentVariable("QUORVEL_SCREENSHOT_DIR"); !folder.isEmpty())
        desktop().screenshot(QDir(folder).filePath(QStringLiteral("calendar-scale-%1.png").arg(ratio)));
    // TearDown frees only the preferences window, so the calendar is closed here. The checks above
    // are EXPECTs, which let the test run on to this line after a failure.
    calendar::CloseCalendar();
}

// The tray clock page's preview is painted at the screen's pixel ratio: the drawer's own
// picture at that ratio, not its 1x picture enlarged.
TEST_F(PreferencesScaleTest, TheTrayClockPreviewPaintsAtThePixelRatio)
{
    preferences::PreferencesContext context = this->context();
    context.dataFolder = binDir();
    window = new TForm_Preferences(context, &notifications, &dialogs);
    window->show();
    framed(desktop(), window.data());
    window->selectPage(PageId::TrayClock);
    auto *page = qobject_cast<preferences::TFrame_TrayClockLayout *>(window->page(PageId::TrayClock));
    ASSERT_NE(page, nullptr);
    // A text that does not change with the time, so the screen and the drawing agree.
    page->layout()->DefaultClock->FormatString = QStringLiteral("'12:34 Ag'");
    // The format was set on the layout object and not through a widget, so the page has to be told
    // of the change before its preview can be compared.
    page->MarkModified(true);
    page->setPreviewEnabled(true);
    QTest::qWait(50);

    preferences::PreviewBox *box = page->previewBox();
    const qreal ratio = box->devicePixelRatioF();
    EXPECT_EQ(ratio, qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
    const QImage shown = box->grab().toImage().convertToFormat(QImage::Format_ARGB32);

    // A drawer of the test's own, prepared from the page's layout and the same default font, gives
    // the expected picture independently of the one on the page.
    trayclock::TTrayClockDrawer drawer;
    drawer.Prepare(page->layout(), context.trayClockDefaults->DefaultFont);
    ASSERT_TRUE(drawer.Ready());
    const int height = trayclock::TrayClockHeight(*context.trayClockPosition);
    const QImage themed = trayclock::LoadThemedClockImage(*context.trayClockDefaults);
    QImage sharp = preferences::ratioImage(box->size(), ratio);
    trayclock::PaintTrayClockPreview(sharp, drawer, height, themed);
    // At a fractional ratio the pixel size need not be whole: 333 x 1.5 is 499.5, which two
    // roundings can turn into 499 and 500. Unequal sizes alone would make the comparison fail, so
    // the drawing is cut to the size of the grabbed picture.
    const QImage expected = sharp.copy(QRect(QPoint(), shown.size()));
    EXPECT_TRUE(shown == expected) << "the preview on screen is not the layout drawn at " << ratio;

    QImage plain(box->size(), QImage::Format_ARGB32);
    trayclock::PaintTrayClockPreview(plain, drawer, height, themed);
    // The counter-example goes through the same cut as the expected picture, so that it differs by
    // its pixels and not by its size. At a ratio of 1 nothing would be enlarged, so the check has
    // a meaning only at another factor.
    const QImage enlarged = plain.scaled(sharp.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                .copy(QRect(QPoint(), shown.size()));
    EXPECT_FALSE(shown == enlarged) << "the preview is the 1x picture enlarged";
    if (const QString folder = qEnvironmentVariable("QUORVEL_SCREENSHOT_DIR"); !folder.isEmpty())
        shown.save(QDir(folder).filePath(QStringLiteral("trayclock-preview-scale-%1.png").arg(ratio)));
}

// The side menu's icons are drawn for the screen's pixel ratio: from a scalable icon theme,
// sharper than their 1x picture enlarged; without the theme, the style's pictures still fill
// the icon's pixels at that ratio.
TEST_F(PreferencesScaleTest, TheSideMenuIconsAreDrawnAtThePixelRatio)
{
    // The theme name belongs to the whole process; it is kept here and set again at the end, so
    // that later tests find the desktop's own theme.
    const QString desktopTheme = QIcon::themeName();
    const struct {
        const char *theme;
        bool scalable;
    } cases[] = {{"breeze", true}, {"quorvel-no-such-theme", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.theme);
        QIcon::setThemeName(QString::fromLatin1(c.theme));
        preferences::PreferencesContext context = this->context();
        context.dataFolder = binDir();
        window = new TForm_Preferences(context, &notifications, &dialogs);
        window->show();
        framed(desktop(), window.data());
        const qreal ratio = window->devicePixelRatioF();
        // The side menu's buttons are numbered from 1, while the page ids start at 0: TBXButton1
        // stands for the first page.
        for (int i = 1; i <= preferences::kPageCount; ++i) {
            auto *button = window->findChild<QToolButton *>(QStringLiteral("TBXButton%1").arg(i));
            ASSERT_NE(button, nullptr) << i;
            const QSize size = button->iconSize();
            const QImage shown = button->icon().pixmap(size, ratio).toImage().convertToFormat(QImage::Format_ARGB32);
            // pixmap() may return fewer pixels than asked for when an icon has no larger picture.
            // An icon of 24 x 24 at 1.5 must come as 36 x 36, so one that stayed at 24 fails.
            EXPECT_EQ(shown.size(), (QSizeF(size) * ratio).toSize()) << i;
            if (!c.scalable)
                continue;
            // Sharpness is asked only of the scalable theme, whose icons can be drawn anew at any
            // size: their 1x picture, smoothly enlarged to the same pixels, must not match.
            const QImage enlarged = button->icon().pixmap(size, 1).toImage().convertToFormat(QImage::Format_ARGB32)
                                        .scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            EXPECT_FALSE(shown == enlarged) << i << ": the 1x picture enlarged";
        }
        delete window.data();
    }
    QIcon::setThemeName(desktopTheme);
}

} // namespace
} // namespace quorvel::test
