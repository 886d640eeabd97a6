// What a page stores for a number typed at the ends of its range: a table of texts against
// the stored value for the proxy port and the font sizes. A text outside the range stores
// nothing; the value before it stays.
#include "options/CalendarOptions.h"
#include "options/ProgramOptions.h"
#include "options/TrayClockOptions.h"
#include "preferences/Frame_CalendarOptions.h"
#include "preferences/Frame_ProgramOptions.h"
#include "preferences/TrayClockLayoutPage.h"
#include "tests/preferences/PreferencesFixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <optional>

namespace quorvel::test {
namespace {

using namespace quorvel::options;
using namespace quorvel::preferences;

constexpr int kBefore = 12;

struct Row {
    const char *typed;
    std::optional<int> stored;  // none: the value before stays
};

// The field a user types in: the named line edit, or the one inside a box or spin box.
QLineEdit *fieldOf(QWidget *page, const char *name)
{
    QWidget *w = child<QWidget>(page, name);
    auto *edit = qobject_cast<QLineEdit *>(w);
    return edit ? edit : w->findChild<QLineEdit *>();
}

// The whole text at once, as a paste puts it, in place of what the field showed.
void enter(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    edit->insert(text);
}

class InputBounds : public PreferencesTest {
protected:
    // Sets the value before, then types each row's text; value() is what the page keeps.
    void check(QWidget *page, const char *field, const std::vector<Row> &rows, const std::function<int()> &value)
    {
        QLineEdit *edit = fieldOf(page, field);
        ASSERT_NE(edit, nullptr) << field;
        for (const Row &row : rows) {
            SCOPED_TRACE(std::string(field) + " \"" + row.typed + "\"");
            enter(edit, QString::number(kBefore));
            ASSERT_EQ(value(), kBefore);
            enter(edit, QString::fromLatin1(row.typed));
            EXPECT_EQ(value(), row.stored.value_or(kBefore));
        }
    }
};

} // namespace

TEST_F(InputBounds, TheProxyPortStoresOneTo65535)
{
    TFrame_ProgramOptions page(context());
    page.load();
    child<QCheckBox>(&page, "chbUseHTTPProxy")->click();
    const auto stored = [] {
        auto s = TZintOptions::CreateAt<TProgramOptions>(HKEY_CURRENT_USER, SettingsKey(QStringLiteral("Program")));
        EXPECT_TRUE(s->Load().ok());
        return s->WebUpdateOptions->HTTPProxyPort;
    };
    check(&page, "edtHTTPProxyPort", {{"0", std::nullopt}, {"1", 1}, {"65535", 65535}, {"65536", std::nullopt}},
          [&] { return int(stored()); });
}

TEST_F(InputBounds, FontSizesStoreNeitherZeroNorMoreThanAFontCanHave)
{
    const std::vector<Row> rows = {{"0", std::nullopt}, {"1", 1}, {"65536", std::nullopt}};
    TFrame_TrayClockLayout tray(context());
    tray.load();
    check(&tray, "cbFontSize", rows, [&] { return int(tray.clock()->Text->Font->FontSize); });
    TFrame_CalendarOptions calendar(context());
    calendar.load();
    check(&calendar, "cbFontSize", rows, [&] {
        return int(static_cast<TCalendarSchema *>(calendar.editSchema())->CurrentAs<TCalendarOptions>()->MonthCalendar->Font->FontSize);
    });
}

} // namespace quorvel::test
