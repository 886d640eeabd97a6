// The Calendar, Internet Time and Program pages and their dialogs in the preferences window:
// with the shipped German file every one shows its texts.
#include "preferences/Form_ProxyOptions.h"
#include "preferences/Form_ServerOptions.h"
#include "preferences/PreferencesWindow.h"
#include "strings/Localization.h"
#include "tests/preferences/PreferencesFixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QTreeWidget>

namespace quorvel::test {
namespace {

using namespace quorvel::preferences;

class LocalisedPages : public PreferencesTest {
public:
    std::unique_ptr<TForm_Preferences> showWindow()
    {
        auto window = std::make_unique<TForm_Preferences>(context(), &notifications, &dialogs);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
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
    if (auto *c = qobject_cast<QComboBox *>(o))
        return c->itemText(0);
    return {};
}

TEST_F(LocalisedPages, WithTheGermanFileEveryPageShowsItsTexts)
{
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
}

} // namespace
} // namespace quorvel::test
