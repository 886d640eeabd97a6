// The Calendar, Internet Time and Program pages in the preferences window on a desktop of
// their own: with the shipped German file every page shows its texts, Tab reaches every
// control, and each page is photographed (QUORVEL_SCREENSHOT_DIR names where).
#include "preferences/Form_ProxyOptions.h"
#include "preferences/Form_ServerOptions.h"
#include "preferences/PreferencesWindow.h"
#include "strings/Localization.h"
#include "tests/preferences/PreferencesFixture.h"
#include "tests/support/desktop/DesktopSession.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

#include <set>

namespace quorvel::test {
namespace {

using namespace quorvel::preferences;

// The photo names in the Tab test are matched to these pages by position, so both lists must keep
// the same order.
constexpr PageId kPages[] = {PageId::Calendar, PageId::Sync, PageId::Program};

class PagesOnTheDesktop : public PreferencesTest {
public:
    std::unique_ptr<TForm_Preferences> showWindow()
    {
        auto window = std::make_unique<TForm_Preferences>(context(), &notifications, &dialogs);
        // The caller's unique_ptr owns the window, so closing it must not delete it as well.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot
        // stand in a function that returns one.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }
};

// The text a widget shows of itself.
QString shownText(QObject *o)
{
    if (auto *b = qobject_cast<QAbstractButton *>(o))
        return b->text();
    if (auto *l = qobject_cast<QLabel *>(o))
        return l->text();
    if (auto *a = qobject_cast<QAction *>(o))
        return a->text();
    // The first item stands for the whole box, so the expected texts for combo boxes below are
    // those of item 0, not of the current selection.
    if (auto *c = qobject_cast<QComboBox *>(o))
        return c->itemText(0);
    return {};
}

TEST_F(PagesOnTheDesktop, WithTheGermanFileEveryPageShowsItsTexts)
{
    // The language has to be in place before the window and dialogs are constructed, as their
    // texts are read without any later switch.
    ASSERT_TRUE(strings::LoadLanguageFile(sourceDir() + QStringLiteral("/resources/lang/German.lng")));
    auto window = showWindow();
    struct { PageId page; const char *object; const char *german; } const texts[] = {
        {PageId::Calendar, "lblMonthsInRow", "Monate pro Zeile"},
        {PageId::Calendar, "miMarkToday", "Heute markieren"},
        {PageId::Calendar, "miHighlightSunday", "Sonntag"},
        {PageId::Calendar, "cbCalendarElements", "Tage dieses Monats"},
        {PageId::Calendar, "cbCalendarType", "Ein Monat"},
        {PageId::Sync, "xlblServersList", "Serverliste"},
        {PageId::Sync, "btnProxyOptions", "Proxy-Optionen ..."},
        {PageId::Sync, "cbExactTimeSource", "SNTP-Internetserver verwenden"},
        {PageId::Sync, "miLogEvents", "Ereignisse protokollieren (empfohlen)"},
        {PageId::Program, "lblLanguages", "Sprache der Oberfläche"},
        {PageId::Program, "btnEditHotkey", "Tastenkürzel bearbeiten ..."},
        {PageId::Program, "cbSingleClickActions", "Nichts tun"},
        {PageId::Program, "miLoadOnStartup", "Beim Windows-Start laden"},
    };
    for (const auto &t : texts) {
        // A QObject search finds the menu actions in the table too, which a search for widgets
        // would miss.
        QObject *o = window->page(t.page)->findChild<QObject *>(QLatin1String(t.object));
        ASSERT_NE(o, nullptr) << t.object;
        EXPECT_EQ(shownText(o), QString::fromUtf8(t.german)) << t.object;
    }
    EXPECT_EQ(child<QTreeWidget>(window->page(PageId::Sync), "lvServers")->headerItem()->text(1),
              QStringLiteral("Adresse"));
    TForm_ProxyOptions proxy(*context().sync->ProxyOptions);
    EXPECT_EQ(proxy.windowTitle(), QStringLiteral("Proxyserver-Optionen"));
    EXPECT_EQ(child<QAbstractButton>(&proxy, "btnCancel")->text(), QStringLiteral("Abbrechen"));
    TForm_ServerOptions server(*context().sync->SNTPServers->Server(0));
    EXPECT_EQ(child<QAbstractButton>(&server, "chbServerIsActive")->text(), QStringLiteral("Diesen Server verwenden"));
    if (const QByteArray dir = qgetenv("QUORVEL_SCREENSHOT_DIR"); !dir.isEmpty()) {
        window->selectPage(PageId::Program);
        // Gives the newly selected page time to be painted before the desktop is captured.
        QTest::qWait(200);
        desktop().screenshot(QString::fromLocal8Bit(dir) + QStringLiteral("/preferences-program-de.png"));
    }
}

TEST_F(PagesOnTheDesktop, TabReachesEveryControlAndEachPageIsPhotographed)
{
    auto window = showWindow();
    const QByteArray dir = qgetenv("QUORVEL_SCREENSHOT_DIR");
    const char *const names[] = {"calendar", "sync", "program"};
    int n = 0;
    for (PageId id : kPages) {
        window->selectPage(id);
        QWidget *page = window->page(id);
        // Qt reports no focus widget while none of the application's windows is active, so the
        // window is activated before the focus is set and followed.
        QApplication::setActiveWindow(window.get());
        window->activateWindow();
        QTest::qWait(100);
        std::set<QWidget *> reached;
        // The walk starts at the widget that comes right after the page itself in the focus chain.
        QWidget *start = page->nextInFocusChain();
        start->setFocus(Qt::TabFocusReason);
        // A fixed 200 presses, with no check for having come round; the set absorbs widgets met
        // more than once. A page with more stops than that would need a higher number.
        for (int i = 0; i < 200; ++i) {
            // Noted before the key press, so the starting widget counts as well.
            if (QWidget *f = QApplication::focusWidget())
                reached.insert(f);
            // With no focus widget the key goes to the window, so the walk can go on from there.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(), Qt::Key_Tab);
        }
        for (QWidget *w : page->findChildren<QWidget *>()) {
            const bool control = qobject_cast<QAbstractButton *>(w) || qobject_cast<QComboBox *>(w)
                                 || qobject_cast<QLineEdit *>(w) || qobject_cast<QAbstractSpinBox *>(w)
                                 || qobject_cast<QTreeWidget *>(w);
            // Only the selected page's enabled controls have to be reached. A button inside a line
            // edit, such as one that clears it, is part of that edit and no stop of its own.
            if (!control || !w->isVisible() || !w->isEnabled() || qobject_cast<QLineEdit *>(w->parentWidget()))
                continue;
            if (qobject_cast<QComboBox *>(w->parentWidget()) || qobject_cast<QAbstractSpinBox *>(w->parentWidget()))
                continue;  // their line edit takes the focus for them
            // A control that passes its focus on is reached through its proxy. Without a proxy the
            // second lookup is for null, which is never inserted above, so it cannot make the
            // check pass.
            EXPECT_TRUE(reached.count(w) || reached.count(w->focusProxy())) << w->objectName().toStdString();
        }
        if (!dir.isEmpty()) {
            // The counter picks the name: on the first turn n is 0 and the file is
            // preferences-calendar.png.
            const QString file = QString::fromLocal8Bit(dir) + QStringLiteral("/preferences-%1.png").arg(names[n]);
            EXPECT_TRUE(desktop().screenshot(file));
        }
        ++n;
    }
}

} // namespace
} // namespace quorvel::test
