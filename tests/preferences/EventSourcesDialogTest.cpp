// The calendar page's event sources dialog: opened from the page, a source added and edited
// through its fields, the list stored on Ok (and kept on Cancel), and the subscriptions'
// refresh against python3's http.server, telling a failed one.
#include "events/EventSources.h"
#include "options/EventSourceOptions.h"
#include "preferences/Form_EventSources.h"
#include "preferences/Frame_CalendarOptions.h"
#include "tests/events/EventsFixtures.h"
#include "tests/preferences/PageTestSupport.h"
#include "tests/preferences/PreferencesFixture.h"
#include "tests/support/StoredOptions.h"
#include "tests/support/peers/Peers.h"
#include "tests/sync/PeerSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using options::TEventSourcesOptions;
using preferences::TForm_EventSources;

// Fills the event sources dialog through its own controls and checks what becomes of the list. One
// test opens it from the calendar page and follows the list into the registry on Ok and past a
// Cancel; the other builds the dialog directly over a list in memory and refreshes a subscription
// from a local HTTP server. Both add their source with addSource(), which gives the location as
// the queued answer to Browse, be it a path or a URL.
class EventSourcesDialogTest : public test::PreferencesTest {
protected:
    static std::unique_ptr<TEventSourcesOptions> stored()
    {
        return test::storedOptions<TEventSourcesOptions>(options::kEventSourcesKey);
    }
    // Adds a source through the dialog's own controls.
    void addSource(QDialog &dialog, const QString &location, bool holidays)
    {
        // Add comes first, because the fields edit the selected source and the name field is
        // disabled when the list is empty.
        test::child<QPushButton>(&dialog, "btnAddEventSource")->click();
        auto *name = test::child<QLineEdit>(&dialog, "edtSourceName");
        // Selected so that the typing replaces whatever name the new source starts with.
        name->selectAll();
        QTest::keyClicks(name, "Feasts");
        dialogs.files.push_back(location);
        test::child<QPushButton>(&dialog, "btnBrowseSource")->click();
        if (holidays)
            test::child<QCheckBox>(&dialog, "chbSourceHolidays")->click();
    }
};

} // namespace

TEST_F(EventSourcesDialogTest, TheCalendarPageOpensItAndOkStoresTheList)
{
    preferences::TFrame_CalendarOptions page(context());
    const QString file = test::eventsFixturePath("holidays.ics");
    // The click does not return while the modal dialog is open; the second function works on it
    // meanwhile and has to end in accept() or reject().
    test::withModalDialog([&] { test::child<QPushButton>(&page, "btnEventSources")->click(); },
                          [&](QDialog &dialog) {
                              EXPECT_EQ(dialog.windowTitle(), "Event Sources");
                              addSource(dialog, file, true);
                              EXPECT_EQ(test::child<QListWidget>(&dialog, "lbEventSources")->item(0)->text(), "Feasts");
                              dialog.accept();
                          });
    auto list = stored();
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->Source(0)->SourceName, "Feasts");
    EXPECT_EQ(list->Source(0)->Location, file);
    EXPECT_TRUE(list->Source(0)->Holidays);
    // Nothing in the test touches this setting, so a newly added source has to be enabled from the
    // start.
    EXPECT_TRUE(list->Source(0)->Enabled);

    // Cancel keeps what was stored; Remove takes the selected source out.
    test::withModalDialog([&] { test::child<QPushButton>(&page, "btnEventSources")->click(); },
                          [&](QDialog &dialog) {
                              // No row is selected first: the dialog has to open with its only
                              // source already selected.
                              test::child<QPushButton>(&dialog, "btnRemoveEventSource")->click();
                              EXPECT_EQ(test::child<QListWidget>(&dialog, "lbEventSources")->count(), 0);
                              EXPECT_FALSE(test::child<QLineEdit>(&dialog, "edtSourceName")->isEnabled());
                              dialog.reject();
                          });
    EXPECT_EQ(stored()->Count(), 1);
}

TEST_F(EventSourcesDialogTest, RefreshFetchesTheSubscriptionsAndTellsAFailure)
{
    // Held in an optional so that the server can be stopped halfway through, by reset(), while the
    // dialog lives on.
    std::optional<test::HttpFilePeer> http(std::in_place);
    START_OR_SKIP(*http);
    ASSERT_TRUE(http->serve("holidays.ics", test::eventsFixture("holidays.ics")));
    const QString url = http->baseUrl() + "/holidays.ics";
    auto sources = options::TZintOptions::Create<TEventSourcesOptions>();
    // The dialog works on this list, which is declared before it and so outlives it.
    TForm_EventSources dialog(*sources, &dialogs);
    addSource(dialog, url, true);
    auto *status = test::child<QLabel>(&dialog, "lblRefreshStatus");

    test::child<QPushButton>(&dialog, "btnRefreshSources")->click();
    // The refresh runs in the background, so the wait keeps the event loop going for up to 30
    // seconds. Being idle is not enough by itself, as that also holds before a refresh; a status
    // text has to be there too.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.refreshing() && !status->text().isEmpty(); }, 30000));
    EXPECT_EQ(status->text(), "The subscriptions are up to date.");
    EXPECT_TRUE(QFile::exists(events::cacheFile(url)));
    EXPECT_EQ(http->requests("/holidays.ics"), 1);

    // With the server gone, the same URL now fails.
    http.reset();
    test::child<QPushButton>(&dialog, "btnRefreshSources")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.refreshing() && !status->text().isEmpty(); }, 30000));
    // Only the start is compared; the reason in the brackets is left open.
    EXPECT_TRUE(status->text().startsWith("Feasts: refresh failed (")) << status->text().toStdString();
    // A failed refresh leaves the copy fetched earlier in place.
    EXPECT_TRUE(QFile::exists(events::cacheFile(url)));
}

} // namespace quorvel
