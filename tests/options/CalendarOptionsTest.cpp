// Calendar option classes: defaults, the stored layout of sets and enumerations, and the
// two window setters that also run while loading.
#include "options/CalendarOptions.h"
#include "platform/desktop/SystemAppearance.h"
#include "tests/support/TestEnv.h"

#include <QGuiApplication>
#include <QPalette>
#include <gtest/gtest.h>

using namespace quorvel::options;
using namespace quorvel::platform;

namespace {
// System colours as the settings hold them: the palette's colour with alpha 255.
qint32 paletteColor(QPalette::ColorRole role) { return qint32(QGuiApplication::palette().color(role).rgb() | 0xFF000000u); }

// Gives nullopt when the key is absent, when the value is absent and when the value has no dword
// form. A comparison with a plain number therefore fails in each of these cases instead of
// crashing.
std::optional<quint32> storedDword(const QString &key, const QString &name)
{
    const auto k = Registry::current().openKey(HKEY_CURRENT_USER, key, KEY_READ);
    if (!k)
        return std::nullopt;
    const auto v = k->value(name);
    return v ? v->dwordValue() : std::nullopt;
}
} // namespace

TEST(CalendarOptions, Defaults)
{
    const auto o = TZintOptions::Create<TCalendarOptions>();
    EXPECT_EQ(o->MonthsInCal, TCalendarOptions::micCustom);
    EXPECT_EQ(o->MonthsBefore, 1);
    EXPECT_EQ(o->MonthsAfter, 1);
    EXPECT_EQ(o->MonthsInDisplayRow, 3);

    const TMonthCalOptions &m = *o->MonthCalendar;
    struct Case {
        const char *name;
        const TMonthCalElementOptions *element;
        // Colours are held as ARGB in a signed 32-bit field, so an opaque one is negative:
        // 0xFF800000 becomes -8388608. The casts here keep the bit pattern for the comparison.
        qint32 color;
    } elements[] = {
        {"caption", m.CaptionElement, qint32(0xFF800000u)},
        {"base", m.BaseElements, paletteColor(QPalette::ButtonText)},
        {"highlight", m.HighlightElements, qint32(0xFFFF0000u)},
        {"last month", m.LastMonthElements, paletteColor(QPalette::Dark)},
        {"today", m.TodayElement, paletteColor(QPalette::Light)},
        {"week number", m.WeekNumberElements, paletteColor(QPalette::Highlight)},
        {"day name", m.DayNameElements, paletteColor(QPalette::ButtonText)},
        {"background", m.BackgroundElement, paletteColor(QPalette::Button)},
    };
    for (const Case &c : elements) {
        EXPECT_EQ(c.element->Color, c.color) << c.name;
        EXPECT_TRUE(c.element->Visible) << c.name;
    }
    // The same colours by their system colour numbers, as a stored negative colour names them.
    const struct {
        const char *name;
        const TMonthCalElementOptions *element;
        quint32 index;
    } systemColors[] = {
        {"base", m.BaseElements, 18},          {"last month", m.LastMonthElements, 16},
        {"today", m.TodayElement, 20},         {"week number", m.WeekNumberElements, 29},
        {"day name", m.DayNameElements, 18},   {"background", m.BackgroundElement, 15},
    };
    // Setting the top bit marks the low bits as a system colour number: 18 becomes 0x80000012, a
    // negative qint32. The element must match both this colour and the palette role above, which
    // ties the two ways of naming a system colour together.
    for (const auto &c : systemColors)
        EXPECT_EQ(c.element->Color, argbFromColorRef(resolveColorRef(qint32(0x80000000u | c.index)))) << c.name;
    EXPECT_TRUE(m.MarkToday);
    EXPECT_EQ(m.WeeksLayout, TMonthCalOptions::wlHorizontal);
    // 96 is 32 + 64, that is bits 5 and 6 of the day mask.
    EXPECT_EQ(int(m.HighlightedDays), 96);
    EXPECT_EQ(m.WeekStartsOn, TMonthCalOptions::dowSunday);
    EXPECT_FALSE(m.Font->TypefaceName.isEmpty());
    EXPECT_GT(m.Font->FontSize, 0);

    const auto w = TZintOptions::Create<TCalendarWindowOptions>();
    EXPECT_EQ(w->LastYear, 0);
    EXPECT_EQ(w->LastMonth, 0);
    EXPECT_EQ(w->LastX, TCalendarWindowOptions::kNoPosition);
    EXPECT_EQ(w->LastY, TCalendarWindowOptions::kNoPosition);
    EXPECT_TRUE(w->StayOnTop);
    EXPECT_FALSE(w->RememberWindowPosition());
    EXPECT_FALSE(w->RememberSelectedMonth());
    EXPECT_TRUE(w->CloseWhenNotActive);

    const auto schema = TZintOptions::Create<TCalendarSchema>();
    ASSERT_TRUE(schema->IsReady());
    ASSERT_NE(schema->CurrentAs<TCalendarOptions>(), nullptr);
}

TEST(CalendarOptions, StoredLayoutAndRoundTrip)
{
    // Declared before the option objects so that it is destroyed after them.
    quorvel::test::ScopedUserDirs dirs;
    auto schema = TZintOptions::CreateAt<TCalendarSchema>(HKEY_CURRENT_USER, kCalendarSchemaKey);
    TCalendarOptions &o = *schema->CurrentAs<TCalendarOptions>();
    // The values set here differ from the defaults (micCustom, 3 per row, horizontal weeks, mask
    // 96), so a property that is not written or not read back shows up as its default after the
    // load.
    o.MonthsInCal = TCalendarOptions::micQuarter;
    o.MonthsInDisplayRow = 2;
    o.MonthCalendar->WeeksLayout = TMonthCalOptions::wlVertical;
    o.MonthCalendar->HighlightedDays = TMonthCalOptions::TDaysOfTheWeek(TMonthCalOptions::dbFriday);
    o.MonthCalendar->DayNameElements->Color = qint32(0xFF123456u);
    o.MonthCalendar->Font->TypefaceName = QStringLiteral("DejaVu Serif");
    schema->MarkUnsaved();  // the working set is stored only while it is no saved preset
    ASSERT_TRUE(schema->Save().ok());

    // A second object is needed: it starts from the defaults and can get the edited values only
    // through the store.
    auto loaded = TZintOptions::CreateAt<TCalendarSchema>(HKEY_CURRENT_USER, kCalendarSchemaKey);
    ASSERT_TRUE(loaded->Load().ok());
    const TCalendarOptions &l = *loaded->CurrentAs<TCalendarOptions>();
    EXPECT_EQ(l.MonthsInCal, TCalendarOptions::micQuarter);
    EXPECT_EQ(l.MonthsInDisplayRow, 2);
    EXPECT_EQ(l.MonthCalendar->WeeksLayout, TMonthCalOptions::wlVertical);
    EXPECT_EQ(int(l.MonthCalendar->HighlightedDays), int(TMonthCalOptions::dbFriday));
    EXPECT_EQ(l.MonthCalendar->DayNameElements->Color, qint32(0xFF123456u));
    EXPECT_EQ(l.MonthCalendar->Font->TypefaceName, QStringLiteral("DejaVu Serif"));

    // Sets are bit masks and enumerations ordinals.
    auto m = TZintOptions::CreateAt<TMonthCalOptions>(HKEY_CURRENT_USER, "Software\\Quorvel\\Test\\");
    ASSERT_TRUE(m->Save().ok());
    EXPECT_EQ(storedDword("Software\\Quorvel\\Test", "HighlightedDays"), 96u);
    EXPECT_EQ(storedDword("Software\\Quorvel\\Test", "WeekStartsOn"), 6u);
    // A nested element is a subkey named after its property, and the signed colour is stored as
    // the same 32 bits read unsigned.
    EXPECT_EQ(storedDword("Software\\Quorvel\\Test\\CaptionElement", "Color"), 0xFF800000u);
}

// Each flag governs its own pair: the position flag LastX and LastY, the month flag LastYear and
// LastMonth. With a flag loaded as 0, the pair ends at its "nothing remembered" value even though
// the store holds numbers for it.
TEST(CalendarOptions, WindowSettersRunWhileLoading)
{
    struct Case {
        // The first two fields are what is stored for the flags; the others are what the object
        // must hold after the load.
        quint32 rememberPosition, rememberMonth;
        int x, y;
        int year, month;
    } cases[] = {
        {0, 0, TCalendarWindowOptions::kNoPosition, TCalendarWindowOptions::kNoPosition, 0, 0},
        {1, 0, 100, 200, 0, 0},
        {0, 1, TCalendarWindowOptions::kNoPosition, TCalendarWindowOptions::kNoPosition, 2026, 3},
        {1, 1, 100, 200, 2026, 3},
    };
    for (const Case &c : cases) {
        quorvel::test::ScopedUserDirs dirs;
        const auto key = Registry::current().createKey(HKEY_CURRENT_USER, kCalendarWindowKey, KEY_ALL_ACCESS);
        ASSERT_TRUE(key);
        // The same year, month and position are stored in every case, so only the flags can make
        // the results differ. In the row {0, 1}, LastX is stored as 100 but ends at kNoPosition,
        // while 2026 and 3 are kept.
        for (const RegValue &v : {RegValue::dword("LastYear", 2026), RegValue::dword("LastMonth", 3),
                                  RegValue::dword("LastX", 100), RegValue::dword("LastY", 200),
                                  RegValue::dword("RememberWindowPosition", c.rememberPosition),
                                  RegValue::dword("RememberSelectedMonth", c.rememberMonth)})
            ASSERT_TRUE(key->setValue(v).ok());
        auto w = TZintOptions::CreateAt<TCalendarWindowOptions>(HKEY_CURRENT_USER, kCalendarWindowKey);
        ASSERT_TRUE(w->Load().ok());
        EXPECT_EQ(w->LastX, c.x) << c.rememberPosition;
        EXPECT_EQ(w->LastY, c.y) << c.rememberPosition;
        EXPECT_EQ(w->LastYear, c.year) << c.rememberMonth;
        EXPECT_EQ(w->LastMonth, c.month) << c.rememberMonth;
    }
}

// Colours from the desktop theme: on in a new store; a block that an earlier build stored,
// without the value, keeps painting its stored colours; what is stored is read back; and the
// value is one more that a reader not knowing it passes over.
TEST(CalendarOptions, ColoursFromTheThemeAreOnForANewStoreOnly)
{
    quorvel::test::ScopedUserDirs dirs;
    // The unsaved working set is stored under the schema's "Unsaved" subkey, and the month
    // calendar below it under its property name.
    const QString block = kCalendarSchemaKey + QStringLiteral("Unsaved\\MonthCalendar");
    auto fresh = TZintOptions::CreateAt<TCalendarSchema>(HKEY_CURRENT_USER, kCalendarSchemaKey);
    // Nothing is stored yet, and loading from an absent key succeeds and leaves the defaults, so
    // the flag is still on.
    ASSERT_TRUE(fresh->Load().ok());
    EXPECT_TRUE(fresh->CurrentAs<TCalendarOptions>()->MonthCalendar->ColorsFromTheme);

    fresh->CurrentAs<TCalendarOptions>()->MonthCalendar->CaptionElement->Color = qint32(0xFF00A000u);
    // Without this call the edited working set would not be written, and the block that the rest
    // of the test edits by hand would not exist.
    fresh->MarkUnsaved();
    ASSERT_TRUE(fresh->Save().ok());
    EXPECT_EQ(storedDword(block, "ColorsFromTheme"), 1u);

    const auto key = Registry::current().openKey(HKEY_CURRENT_USER, block, KEY_ALL_ACCESS);
    ASSERT_TRUE(key);
    // The unknown value stays in the block for all three loads below, each of which must still
    // succeed.
    ASSERT_TRUE(key->setValue(RegValue::dword("SettingOfALaterBuild", 7)).ok());
    // nullopt stands for an absent value and comes first, while the 1 written by the save above is
    // still there to delete. An absent value in an existing block loads as false, although a newly
    // created object has true: that difference is what separates an older block from a new store.
    for (const auto &[stored, expected] : {std::pair<std::optional<quint32>, bool>{std::nullopt, false}, {0u, false}, {1u, true}}) {
        if (stored)
            ASSERT_TRUE(key->setValue(RegValue::dword("ColorsFromTheme", *stored)).ok());
        else
            ASSERT_TRUE(key->deleteValue("ColorsFromTheme").ok());
        auto loaded = TZintOptions::CreateAt<TCalendarSchema>(HKEY_CURRENT_USER, kCalendarSchemaKey);
        ASSERT_TRUE(loaded->Load().ok());
        const TMonthCalOptions &m = *loaded->CurrentAs<TCalendarOptions>()->MonthCalendar;
        EXPECT_EQ(m.ColorsFromTheme, expected) << (stored ? int(*stored) : -1);
        // The stored caption colour is read back unchanged whichever way the flag is set, so
        // turning the flag on does not overwrite the user's own colours.
        EXPECT_EQ(m.CaptionElement->Color, qint32(0xFF00A000u));
    }
}
