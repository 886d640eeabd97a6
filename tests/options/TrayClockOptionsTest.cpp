// The tray clock layout and text element option sets: the defaults of fresh objects, the
// stored layout (value names and types) and what loads back; the text element helpers.
#include "options/TextElementOptions.h"
#include "options/TrayClockOptions.h"
#include "platform/desktop/SystemAppearance.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestEnv.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPalette>
#include <gtest/gtest.h>

using namespace quorvel::core;

namespace quorvel::test {
namespace {

using namespace quorvel::options;
using platform::REG_DWORD;
using platform::REG_SZ;

// The value of a property path ("Text.Font.FontSize") below an object.
QVariant valueAt(const TZintOptions &root, const QString &path)
{
    // The last part names the property and the parts before it name nested objects, so
    // "Text.Font.FontSize" goes through Text, then Font, and reads FontSize there. A nested object
    // that isn't found ends the walk and gives an invalid QVariant, which expectValue reports
    // together with the path.
    const QStringList parts = path.split(QLatin1Char('.'));
    const TZintOptions *o = &root;
    for (int i = 0; i + 1 < parts.size() && o; ++i)
        o = o->NestedObject(parts[i].toLatin1().constData());
    return o ? o->property(parts.last().toLatin1().constData()) : QVariant();
}

// Writes through QMetaProperty, whose result can be asserted. The function returns void because
// gtest's fatal assertions need that; a failure leaves only this function and the calling test
// runs on.
void setAt(TZintOptions &root, const QString &path, const QVariant &value)
{
    const QStringList parts = path.split(QLatin1Char('.'));
    TZintOptions *o = &root;
    for (int i = 0; i + 1 < parts.size(); ++i)
        o = o->NestedObject(parts[i].toLatin1().constData());
    ASSERT_NE(o, nullptr) << path.toStdString();
    // An unknown name gives index -1 and with it an invalid QMetaProperty. That one is no
    // enumeration and refuses the write, so a misspelt path ends in the assertion below.
    const QMetaProperty p = o->metaObject()->property(o->metaObject()->indexOfProperty(parts.last().toLatin1()));
    QVariant v = value;
    // The tables carry enumerations as plain numbers, so the number is converted to the property's
    // own enumeration type before the write. The comma operators make the three steps one
    // statement, all of them under the condition.
    if (p.isEnumType())
        v = QVariant(p.metaType(), nullptr), v.setValue(value.toInt()), v.convert(p.metaType());
    ASSERT_TRUE(p.write(o, v)) << path.toStdString();
}

// Strings compare as text, everything else (bools, enumerations, numbers) as integers.
void expectValue(const TZintOptions &root, const QString &path, const QVariant &expected)
{
    // Validity has to be asserted before the comparison: an invalid QVariant converts to an empty
    // string and to 0, and would pass for the many defaults that are empty, false or 0.
    const QVariant actual = valueAt(root, path);
    ASSERT_TRUE(actual.isValid()) << path.toStdString();
    if (expected.typeId() == QMetaType::QString)
        EXPECT_EQ(actual.toString().toStdString(), expected.toString().toStdString()) << path.toStdString();
    else
        EXPECT_EQ(actual.toLongLong(), expected.toLongLong()) << path.toStdString();
}

// One row of a table, used both for expected values and for edits to apply. The path is relative
// to the object, or to the group prefix put in front of it.
struct Expect {
    const char *path;
    QVariant value;
};

// A known palette, so that the order of the colour bytes is visible.
class KnownPalette {
public:
    KnownPalette() : m_saved(QGuiApplication::palette())
    {
        // Starting from the saved palette leaves the other roles as they were. Setting a role
        // without naming a colour group changes it for active, inactive and disabled alike.
        QPalette p = m_saved;
        p.setColor(QPalette::Button, QColor(0x12, 0x34, 0x56));
        p.setColor(QPalette::ButtonText, QColor(0xa0, 0xb0, 0xc0));
        QGuiApplication::setPalette(p);
    }
    // The palette is global to the application. Restoring it in the destructor also covers a test
    // that a fatal assertion ends early, so later tests don't inherit these colours.
    ~KnownPalette() { QGuiApplication::setPalette(m_saved); }

private:
    QPalette m_saved;
};

// These two constants repeat the colours set by KnownPalette and have to change together with
// them. As signed ints they are negative (kFace is -15584170), and the comparison in expectValue
// keeps the sign.
constexpr int kFace = int(0xFF123456u);  // alpha 255, red 0x12, green 0x34, blue 0x56
constexpr int kText = int(0xFFA0B0C0u);

TEST(TrayClockOptions, FreshObjectsCarryTheDefaults)
{
    ScopedUserDirs dirs;
    // Has to be in place before the first options object is created, because the colour defaults
    // expected below are the button colours of this palette.
    KnownPalette palette;
    const QFont caption = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    // The default size goes from points to whole pixels and back to whole points, so it can differ
    // from simply rounding the caption font's size. At 96 dpi, 10.4 points are 13.87 pixels,
    // rounded to 14; these are 10.5 points again, rounded to 11, not 10.
    const int points = int(std::lround(std::lround(caption.pointSizeF() * platform::screenDpiY() / 72.0) * 72.0 /
                                       platform::screenDpiY()));
    // Italic follows the system's caption font, but Bold is expected to be false even where that
    // font is bold.
    const std::vector<Expect> font = {
        {"TypefaceName", caption.family()}, {"FontSize", points}, {"Bold", false},
        {"Italic", caption.italic()},       {"Alignment", TFontOptions::taCenter}, {"TextColor", kText},
    };
    const std::vector<Expect> background = {
        {"BackgroundStyle", TTrayClockBackgroundOptions::bgsNone},
        {"SolidColor", kFace},
        {"GradientDirection", TTrayClockBackgroundOptions::gdHorizontal},
        {"GradientColor1", kFace},
        {"GradientColor2", kFace},
        {"PictureFilename", QString()},
        {"PicturePosition", TTrayClockBackgroundOptions::ppTile},
        {"UseSolidColorFill", false},
    };
    const std::vector<Expect> border = {
        {"BorderStyle", TTrayClockBorderOptions::bsNone}, {"GeneralVal", 0}, {"VerticalVal", 0}, {"HorizontalVal", 0},
        {"TopVal", 0}, {"BottomVal", 0}, {"LeftVal", 0}, {"RightVal", 0},
    };
    const std::vector<Expect> clock = {
        {"Visible", true}, {"EnableTimeZone", false}, {"TimeZoneName", QString()},
        {"FormatString", QStringLiteral("%longtime")}, {"Text.CustomizeFont", false},
        {"Text.CustomizeTextColor", false},
    };
    // The groups let one list of defaults serve wherever the same kind of object is nested. The
    // prefix is joined to each path, so "DefaultClock.Text.Font." and "FontSize" give
    // "DefaultClock.Text.Font.FontSize"; prefixes therefore end in a dot. The groups hold pointers
    // to the lists above, which must outlive this table. Rows in own carry their full path.
    struct Case {
        const QMetaObject *cls;
        std::vector<std::pair<QString, const std::vector<Expect> *>> groups;  // prefix, expectations
        std::vector<Expect> own;
    } cases[] = {
        {&TFontOptions::staticMetaObject, {{"", &font}}, {}},
        {&TTrayClockBackgroundOptions::staticMetaObject, {{"", &background}}, {}},
        {&TTrayClockBorderOptions::staticMetaObject, {{"", &border}}, {}},
        {&TClockLayoutOptions::staticMetaObject,
         {{"", &clock}, {"Text.Font.", &font}, {"Background.", &background}, {"InternalBorder.", &border}},
         {}},
        {&TTrayClockLayoutOptions::staticMetaObject,
         {{"ExternalBorder.", &border}, {"InternalBorder.", &border}, {"Background.", &background},
          {"DefaultClock.", &clock}, {"DefaultClock.Text.Font.", &font}},
         {{"ClocksMode", TTrayClockLayoutOptions::cmSingleClock}, {"CustomizeLayout", true}}},
        {&TTextItemOptions::staticMetaObject, {},
         {{"Visible", true}, {"EnableTimeZone", false}, {"TimeZoneName", QString()}, {"FormatString", QStringLiteral("%longdate")}}},
        {&TTextElementOptions::staticMetaObject, {},
         {{"ElementsMode", TTextElementOptions::emSingleElement}, {"DefaultTextItem.Visible", true},
          {"DefaultTextItem.FormatString", QStringLiteral("%longdate")}}},
        {&TTrayClockDefaultOptions::staticMetaObject, {{"DefaultFont.", &font}},
         {{"TrayClockThemed", false}, {"ThemedImageFullFilename", QString()}}},
        {&TTrayClockPositionOptions::staticMetaObject, {},
         {{"TrayClockPosition.Left", 0}, {"TrayClockPosition.Top", 0}, {"TrayClockPosition.Right", 0},
          {"TrayClockPosition.Bottom", 0}, {"TrayNotifyAreaPosition.Bottom", 0}}},
    };
    for (const Case &c : cases) {
        // The same paths occur in several classes, so the class name is needed to tell which one
        // failed.
        SCOPED_TRACE(c.cls->className());
        const auto o = TZintOptions::Create(c.cls);
        for (const auto &[prefix, group] : c.groups)
            for (const Expect &e : *group)
                expectValue(*o, prefix + QString::fromLatin1(e.path), e.value);
        for (const Expect &e : c.own)
            expectValue(*o, QString::fromLatin1(e.path), e.value);
    }
    // What the path tables can't express: a fresh list is empty but already knows the class of its
    // items, and a fresh schema already has a current object of the matching options class.
    auto layout = TZintOptions::Create<TTrayClockLayoutOptions>();
    EXPECT_EQ(layout->Clocks->Count(), 0);
    EXPECT_EQ(layout->Clocks->ItemClass(), &TClockLayoutOptions::staticMetaObject);
    EXPECT_EQ(TZintOptions::Create<TTextElementOptions>()->TextItems->ItemClass(), &TTextItemOptions::staticMetaObject);
    auto schema = TZintOptions::Create<TTrayClockLayoutSchema>();
    EXPECT_NE(schema->CurrentAs<TTrayClockLayoutOptions>(), nullptr);
    EXPECT_NE(TZintOptions::Create<TTextElementSchema>()->CurrentAs<TTextElementOptions>(), nullptr);
}

// Property order is the stored order and the settings pages' order.
TEST(TrayClockOptions, PropertiesInTheirOrder)
{
    struct Case {
        const QMetaObject *cls;
        QStringList names;
    } cases[] = {
        {&TFontOptions::staticMetaObject, {"TypefaceName", "FontSize", "Bold", "Italic", "Alignment", "TextColor"}},
        {&TTrayClockTextOptions::staticMetaObject, {"CustomizeFont", "CustomizeTextColor", "Font"}},
        {&TTrayClockBackgroundOptions::staticMetaObject,
         {"BackgroundStyle", "SolidColor", "GradientDirection", "GradientColor1", "GradientColor2", "PictureFilename",
          "PicturePosition", "UseSolidColorFill"}},
        {&TTrayClockBorderOptions::staticMetaObject,
         {"BorderStyle", "GeneralVal", "VerticalVal", "HorizontalVal", "TopVal", "BottomVal", "LeftVal", "RightVal"}},
        {&TClockLayoutOptions::staticMetaObject,
         {"Visible", "EnableTimeZone", "TimeZoneName", "Text", "Background", "InternalBorder", "FormatString"}},
        {&TTrayClockLayoutOptions::staticMetaObject,
         {"ExternalBorder", "InternalBorder", "Background", "ClocksMode", "DefaultClock", "Clocks", "CustomizeLayout"}},
        {&TTextItemOptions::staticMetaObject, {"Visible", "EnableTimeZone", "TimeZoneName", "FormatString"}},
        {&TTextElementOptions::staticMetaObject, {"ElementsMode", "DefaultTextItem", "TextItems"}},
        {&TTrayClockDefaultOptions::staticMetaObject, {"DefaultFont", "TrayClockThemed", "ThemedImageFullFilename"}},
        {&TWindowPositionOptions::staticMetaObject, {"Left", "Top", "Right", "Bottom"}},
        {&TTrayClockPositionOptions::staticMetaObject, {"TrayClockPosition", "TrayNotifyAreaPosition"}},
    };
    for (const Case &c : cases) {
        QStringList names;
        auto o = TZintOptions::Create(c.cls);
        // The callback returns 1 for each property, and the walk is expected to go on to the last
        // one. A nested object such as Text shows up under its own name only; its inner properties
        // are not part of the outer list.
        o->ForEachProperty(kPersistedKinds, true, [&](TZintOptions &, const QMetaProperty &p) {
            names << QString::fromLatin1(p.name());
            return 1;
        });
        // Comparing the joined names catches a missing, an additional and a misplaced property
        // alike, and a failure prints both complete lists.
        EXPECT_EQ(names.join(',').toStdString(), c.names.join(',').toStdString());
    }
}

// One value expected in the registry. The key is empty for the object itself, or a relative path
// with a closing backslash, as it is simply appended to the root.
struct Stored {
    const char *key;  // below the object's key
    const char *name;
    quint32 type;
    QVariant data;    // a dword or a string
};

void expectStored(const QString &root, const std::vector<Stored> &table)
{
    // Reads the registry directly and not through the options classes. A wrong name or type used
    // by both Save and Load would survive a round trip unnoticed, but not this check.
    for (const Stored &s : table) {
        const QString path = root + QString::fromLatin1(s.key);
        const auto key = platform::Registry::current().openKey(platform::HKEY_CURRENT_USER, path, platform::KEY_READ);
        ASSERT_TRUE(key) << path.toStdString();
        const auto v = key->value(QString::fromLatin1(s.name));
        ASSERT_TRUE(v) << path.toStdString() << s.name;
        EXPECT_EQ(v->type, s.type) << path.toStdString() << s.name;
        // The fallback is a number that none of the tables expects, so a value that can't be read
        // as a dword fails even where 0 is expected. Table data goes through a 64-bit integer,
        // which holds both negative ints and large unsigned values before the cast to 32 bits.
        if (s.type == REG_DWORD)
            EXPECT_EQ(v->dwordValue().value_or(0xdeadbeef), quint32(s.data.toLongLong())) << s.name;
        else
            EXPECT_EQ(v->text().toStdString(), s.data.toString().toStdString()) << s.name;
    }
}

TEST(TrayClockOptions, LayoutRoundTripsThroughTheRegistry)
{
    ScopedUserDirs dirs;
    const QString root = QStringLiteral("Software\\Quorvel\\TrayClock\\LayoutSchema\\Unsaved\\");
    auto layout = TZintOptions::CreateAt<TTrayClockLayoutOptions>(HKEY_CURRENT_USER, root);
    // The same table drives the edits and the check after loading. Values such as CustomizeLayout
    // false and LeftVal -3 differ from the fresh defaults, so a Load that changed nothing would be
    // noticed.
    const std::vector<Expect> edits = {
        {"ClocksMode", TTrayClockLayoutOptions::cmMultipleClock},
        {"CustomizeLayout", false},
        {"ExternalBorder.BorderStyle", TTrayClockBorderOptions::bsFullyDefined},
        {"ExternalBorder.LeftVal", -3},
        {"InternalBorder.BorderStyle", TTrayClockBorderOptions::bsVerticalAndHorizontalDefined},
        {"InternalBorder.VerticalVal", 2},
        {"Background.BackgroundStyle", TTrayClockBackgroundOptions::bgsGradientFill},
        {"Background.GradientDirection", TTrayClockBackgroundOptions::gdVertical},
        {"Background.GradientColor1", int(0x80FF0000u)},
        {"Background.PicturePosition", TTrayClockBackgroundOptions::ppStretch},
        {"Background.PictureFilename", QStringLiteral("/tmp/ä.png")},
        {"DefaultClock.Visible", false},
        {"DefaultClock.EnableTimeZone", true},
        {"DefaultClock.TimeZoneName", QStringLiteral("Tokyo Standard Time")},
        {"DefaultClock.FormatString", QStringLiteral("HH:mm~|~ddd")},
        {"DefaultClock.Text.CustomizeFont", true},
        {"DefaultClock.Text.Font.TypefaceName", QStringLiteral("DejaVu Serif")},
        {"DefaultClock.Text.Font.FontSize", 14},
        {"DefaultClock.Text.Font.Bold", true},
        {"DefaultClock.Text.Font.Alignment", TFontOptions::taRightJustify},
        {"DefaultClock.Text.Font.TextColor", int(0xFF0000FFu)},
    };
    for (const Expect &e : edits)
        setAt(*layout, QString::fromLatin1(e.path), e.value);
    // Only the format is set on these two clocks; everything else in them stays at its default.
    // The list takes over ownership of each clock.
    for (const char *format : {"HH:mm", "dd.MM."}) {
        auto clock = TZintOptions::Create<TClockLayoutOptions>();
        clock->FormatString = QString::fromLatin1(format);
        layout->Clocks->Add(std::move(clock));
    }
    ASSERT_TRUE(layout->Save().ok());

    // Pins the stored form, which existing settings depend on. Enumerations are stored as their
    // numbers, so renumbering an enumerator breaks this table: bsFullyDefined is 3, gdVertical 0,
    // taRightJustify 1. A negative number is stored as its two's complement, -3 as 0xFFFFFFFD.
    // Untouched properties are written too, such as UseSolidColorFill and the centred alignment
    // (2) of the second clock. A list stores its Count and puts each item under a key named by its
    // index from 0.
    expectStored(root, {
        {"", "ClocksMode", REG_DWORD, 1},
        {"", "CustomizeLayout", REG_DWORD, 0},
        {"ExternalBorder\\", "BorderStyle", REG_DWORD, 3},
        {"ExternalBorder\\", "LeftVal", REG_DWORD, 0xFFFFFFFDu},
        {"InternalBorder\\", "VerticalVal", REG_DWORD, 2},
        {"Background\\", "BackgroundStyle", REG_DWORD, 2},
        {"Background\\", "GradientDirection", REG_DWORD, 0},
        {"Background\\", "GradientColor1", REG_DWORD, 0x80FF0000u},
        {"Background\\", "PicturePosition", REG_DWORD, 2},
        {"Background\\", "PictureFilename", REG_SZ, QStringLiteral("/tmp/ä.png")},
        {"Background\\", "UseSolidColorFill", REG_DWORD, 0},
        {"DefaultClock\\", "Visible", REG_DWORD, 0},
        {"DefaultClock\\", "EnableTimeZone", REG_DWORD, 1},
        {"DefaultClock\\", "TimeZoneName", REG_SZ, QStringLiteral("Tokyo Standard Time")},
        {"DefaultClock\\", "FormatString", REG_SZ, QStringLiteral("HH:mm~|~ddd")},
        {"DefaultClock\\Text\\", "CustomizeFont", REG_DWORD, 1},
        {"DefaultClock\\Text\\Font\\", "TypefaceName", REG_SZ, QStringLiteral("DejaVu Serif")},
        {"DefaultClock\\Text\\Font\\", "FontSize", REG_DWORD, 14},
        {"DefaultClock\\Text\\Font\\", "Bold", REG_DWORD, 1},
        {"DefaultClock\\Text\\Font\\", "Alignment", REG_DWORD, 1},
        {"DefaultClock\\Text\\Font\\", "TextColor", REG_DWORD, 0xFF0000FFu},
        {"Clocks\\", "Count", REG_DWORD, 2},
        {"Clocks\\1\\", "FormatString", REG_SZ, QStringLiteral("dd.MM.")},
        {"Clocks\\1\\Text\\Font\\", "Alignment", REG_DWORD, 2},
    });

    // A second object on the same key, so that the values can only come from the registry and not
    // from the object that was saved.
    auto loaded = TZintOptions::CreateAt<TTrayClockLayoutOptions>(HKEY_CURRENT_USER, root);
    ASSERT_TRUE(loaded->Load().ok());
    for (const Expect &e : edits)
        expectValue(*loaded, QString::fromLatin1(e.path), e.value);
    // Asserted before the items are read, because the indexes 0 and 1 are valid only with two
    // clocks loaded.
    ASSERT_EQ(loaded->Clocks->Count(), 2);
    EXPECT_EQ(loaded->Clocks->Clock(0)->FormatString, "HH:mm");
    EXPECT_EQ(loaded->Clocks->Clock(1)->FormatString, "dd.MM.");
}

TEST(TrayClockOptions, TextElementDefaultsAndPositionsRoundTrip)
{
    ScopedUserDirs dirs;
    const QString elementKey = QStringLiteral("Software\\Quorvel\\DeskClockSchema\\Unsaved\\");
    auto element = TZintOptions::CreateAt<TTextElementOptions>(HKEY_CURRENT_USER, elementKey);
    element->SetElementsMode(TTextElementOptions::emMultipleElements);
    element->DefaultTextItem->Visible = false;
    auto item = TZintOptions::Create<TTextItemOptions>();
    item->EnableTimeZone = true;
    item->TimeZoneName = QStringLiteral("GMT Standard Time");
    item->FormatString = QStringLiteral("HH:mm");
    element->TextItems->Add(std::move(item));
    ASSERT_TRUE(element->Save().ok());

    const QString defaultsKey = QStringLiteral("Software\\Quorvel\\TrayClock\\Defaults\\");
    auto defaults = TZintOptions::CreateAt<TTrayClockDefaultOptions>(HKEY_CURRENT_USER, defaultsKey);
    defaults->TrayClockThemed = true;
    defaults->ThemedImageFullFilename = QStringLiteral("/usr/share/theme/clock.png");
    defaults->DefaultFont->Italic = true;
    ASSERT_TRUE(defaults->Save().ok());

    const QString positionKey = QStringLiteral("Software\\Quorvel\\TrayClock\\Position\\");
    auto position = TZintOptions::CreateAt<TTrayClockPositionOptions>(HKEY_CURRENT_USER, positionKey);
    position->TrayClockPosition->Top = 1040;
    position->TrayClockPosition->Bottom = 1070;
    // A negative coordinate has to survive the unsigned dword: it is stored as 0xFFFFFFFF and must
    // load as -1 again.
    position->TrayNotifyAreaPosition->Left = -1;
    ASSERT_TRUE(position->Save().ok());

    // DefaultTextItem's format was never set here, yet its default is expected in the registry:
    // Save writes defaults as well as changes.
    expectStored(elementKey, {
        {"", "ElementsMode", REG_DWORD, 1},
        {"DefaultTextItem\\", "Visible", REG_DWORD, 0},
        {"DefaultTextItem\\", "FormatString", REG_SZ, QStringLiteral("%longdate")},
        {"TextItems\\", "Count", REG_DWORD, 1},
        {"TextItems\\0\\", "EnableTimeZone", REG_DWORD, 1},
        {"TextItems\\0\\", "TimeZoneName", REG_SZ, QStringLiteral("GMT Standard Time")},
    });
    expectStored(defaultsKey, {{"", "TrayClockThemed", REG_DWORD, 1},
                               {"", "ThemedImageFullFilename", REG_SZ, QStringLiteral("/usr/share/theme/clock.png")},
                               {"DefaultFont\\", "Italic", REG_DWORD, 1}});
    expectStored(positionKey, {{"TrayClockPosition\\", "Top", REG_DWORD, 1040},
                               {"TrayClockPosition\\", "Bottom", REG_DWORD, 1070},
                               {"TrayNotifyAreaPosition\\", "Left", REG_DWORD, 0xFFFFFFFFu}});

    // Each of the three is loaded into a fresh object on the same key, whose own defaults (single
    // element, not themed, all positions 0) differ from what is checked.
    auto e2 = TZintOptions::CreateAt<TTextElementOptions>(HKEY_CURRENT_USER, elementKey);
    ASSERT_TRUE(e2->Load().ok());
    EXPECT_EQ(e2->ElementsMode(), TTextElementOptions::emMultipleElements);
    EXPECT_FALSE(e2->DefaultTextItem->Visible);
    ASSERT_EQ(e2->TextItems->Count(), 1);
    EXPECT_EQ(e2->TextItems->Item(0)->TimeZoneName, "GMT Standard Time");
    auto d2 = TZintOptions::CreateAt<TTrayClockDefaultOptions>(HKEY_CURRENT_USER, defaultsKey);
    ASSERT_TRUE(d2->Load().ok());
    EXPECT_TRUE(d2->TrayClockThemed);
    EXPECT_TRUE(d2->DefaultFont->Italic);
    auto p2 = TZintOptions::CreateAt<TTrayClockPositionOptions>(HKEY_CURRENT_USER, positionKey);
    ASSERT_TRUE(p2->Load().ok());
    EXPECT_EQ(p2->TrayClockPosition->Bottom - p2->TrayClockPosition->Top, 30);
    EXPECT_EQ(p2->TrayNotifyAreaPosition->Left, -1);
}

// Out-of-range stored enumerations and sizes keep the property's value.
TEST(TrayClockOptions, OutOfRangeStoredValuesAreRefused)
{
    ScopedUserDirs dirs;
    const QString root = QStringLiteral("Software\\Quorvel\\Damaged\\");
    const auto key = platform::Registry::current().createKey(platform::HKEY_CURRENT_USER, root, platform::KEY_ALL_ACCESS);
    ASSERT_TRUE(key);
    // Written as raw dwords, past the options classes. 7 is no alignment, 65536 is one more than a
    // ushort holds and would become 0 if it were merely cut off, and 2 is neither false nor true,
    // though a plain test for non-zero would take it as true.
    for (const auto &[name, value] : std::vector<std::pair<QString, quint32>>{
             {"Alignment", 7}, {"FontSize", 65536}, {"Bold", 2}})
        ASSERT_TRUE(key->setValue(platform::RegValue::dword(name, value)).ok());
    auto font = TZintOptions::CreateAt<TFontOptions>(HKEY_CURRENT_USER, root);
    // The default size depends on the system font and the screen, so it is remembered before Load
    // instead of being written down as a number.
    const ushort size = font->FontSize;
    font->Load();
    EXPECT_EQ(font->Alignment, TFontOptions::taCenter);
    EXPECT_EQ(font->FontSize, size);
    EXPECT_FALSE(font->Bold);
}

TEST(TrayClockOptions, PropertyWritesNotifyExceptTheElementsMode)
{
    auto element = TZintOptions::Create<TTextElementOptions>();
    auto font = TZintOptions::Create<TFontOptions>();
    int elementChanges = 0, fontChanges = 0;
    element->OnChange = [&](TZintOptions *) { ++elementChanges; };
    font->OnChange = [&](TZintOptions *) { ++fontChanges; };
    // The mode is changed both through the property system and through the setter, and neither may
    // call OnChange. Checking the new value in between shows that the count stays 0 although the
    // write took effect.
    element->setProperty("ElementsMode", QVariant::fromValue(TTextElementOptions::emMultipleElements));
    EXPECT_EQ(element->ElementsMode(), TTextElementOptions::emMultipleElements);
    element->SetElementsMode(TTextElementOptions::emSingleElement);
    EXPECT_EQ(elementChanges, 0);
    // Two writes of ordinary properties, two notifications: each write notifies once.
    font->setProperty("FontSize", 20);
    font->setProperty("Alignment", QVariant::fromValue(TFontOptions::taLeftJustify));
    EXPECT_EQ(fontChanges, 2);
    EXPECT_EQ(font->FontSize, 20);
}

// The columns are the sides after ApplyBorder has added to 10, 20, 30 and 40. The border's amounts
// are 1 to 7, all different, so each result shows which field was used. With vertical and
// horizontal amounts the sides become 10+2, 20+2, 30+3 and 40+3; fully defined, they become 10+4,
// 20+5, 30+6 and 40+7. The unknown style 7 adds nothing but still counts as success.
TEST(TrayClockOptions, ApplyBorderAddsByStyle)
{
    struct Case {
        TTrayClockBorderOptions::TTrayClockBorderStyle style;
        int top, bottom, left, right;
    } cases[] = {
        {TTrayClockBorderOptions::bsNone, 10, 20, 30, 40},
        {TTrayClockBorderOptions::bsEqual, 11, 21, 31, 41},
        {TTrayClockBorderOptions::bsVerticalAndHorizontalDefined, 12, 22, 33, 43},
        {TTrayClockBorderOptions::bsFullyDefined, 14, 25, 36, 47},
        {TTrayClockBorderOptions::TTrayClockBorderStyle(7), 10, 20, 30, 40},
    };
    auto border = TZintOptions::Create<TTrayClockBorderOptions>();
    border->GeneralVal = 1;
    border->VerticalVal = 2;
    border->HorizontalVal = 3;
    border->TopVal = 4;
    border->BottomVal = 5;
    border->LeftVal = 6;
    border->RightVal = 7;
    for (const Case &c : cases) {
        border->BorderStyle = c.style;
        // ApplyBorder changes its arguments in place, so each case needs new starting values. The
        // order is top, bottom, left, right.
        int t = 10, b = 20, l = 30, r = 40;
        EXPECT_TRUE(ApplyBorder(border.get(), t, b, l, r));
        EXPECT_EQ(std::vector<int>({t, b, l, r}), std::vector<int>({c.top, c.bottom, c.left, c.right})) << int(c.style);
    }
    // The sum stops at the largest int instead of overflowing: the maximum plus 5 stays the
    // maximum.
    int t = std::numeric_limits<int>::max(), b = 0, l = 0, r = 0;
    border->BorderStyle = TTrayClockBorderOptions::bsEqual;
    border->GeneralVal = 5;
    EXPECT_TRUE(ApplyBorder(border.get(), t, b, l, r));
    EXPECT_EQ(t, std::numeric_limits<int>::max());
    // Without a border there is nothing to apply, and the false result tells this apart from a
    // border that adds 0.
    EXPECT_FALSE(ApplyBorder(nullptr, t, b, l, r));
}

TEST(TextElement, ComposesTheShownItems)
{
    // 2026-01-15 12:34:56 UTC; Tokyo is UTC+9 all year.
    const UtcTime at = UtcTime::encode(2026, 1, 15, 12, 34, 56);
    // Makes local time equal to UTC, so items without a zone show 12:34:56 on every machine. The
    // items with the Tokyo zone show hour 12+9 = 21.
    test::ScopedEnv utc("TZ", "UTC");
    struct Item {
        bool visible;
        const char *zone;  // nullptr: no zone
        const char *format;
    };
    // In single mode the default item is shown even if hidden, and the list is ignored. In
    // multiple mode the visible items follow the default item, if that is visible, in list order.
    // A break goes in front of a text only if something has been composed already: in the last
    // case "" and "12" give "12", the next empty text adds a break, and "34" adds another, hence
    // two breaks in a row.
    struct Case {
        const char *name;
        TTextElementOptions::TElementsMode mode;
        Item defaultItem;
        std::vector<Item> items;
        const char *expected;
    } cases[] = {
        {"single shows the hidden default item", TTextElementOptions::emSingleElement, {false, nullptr, "HH:mm"},
         {{true, nullptr, "ss"}}, "12:34"},
        {"multiple without a hidden default", TTextElementOptions::emMultipleElements, {false, nullptr, "HH:mm"},
         {{true, nullptr, "ss"}, {false, nullptr, "yyyy"}, {true, "Tokyo Standard Time", "HH"}}, "56\r\n21"},
        {"multiple with the default first", TTextElementOptions::emMultipleElements, {true, nullptr, "HH"},
         {{true, nullptr, "mm"}}, "12\r\n34"},
        {"unknown or empty zone is local time", TTextElementOptions::emMultipleElements,
         {true, "Nowhere Standard Time", "HH"}, {{true, "", "HH"}}, "12\r\n12"},
        {"an empty first text takes no break", TTextElementOptions::emMultipleElements, {true, nullptr, ""},
         {{true, nullptr, "HH"}, {true, nullptr, ""}, {true, nullptr, "mm"}}, "12\r\n\r\n34"},
    };
    // A null zone switches the time zone off, while "" leaves it switched on with an empty name.
    // The two are different inputs, and the second has to fall back to local time.
    auto fill = [](TTextItemOptions &o, const Item &i) {
        o.Visible = i.visible;
        o.EnableTimeZone = i.zone != nullptr;
        o.TimeZoneName = QString::fromLatin1(i.zone ? i.zone : "");
        o.FormatString = QString::fromLatin1(i.format);
    };
    for (const Case &c : cases) {
        auto element = TZintOptions::Create<TTextElementOptions>();
        element->SetElementsMode(c.mode);
        fill(*element->DefaultTextItem, c.defaultItem);
        for (const Item &i : c.items) {
            auto item = TZintOptions::Create<TTextItemOptions>();
            fill(*item, i);
            element->TextItems->Add(std::move(item));
        }
        EXPECT_EQ(ComposeTextElement(*element, at).toStdString(), c.expected) << c.name;
    }
}

TEST(SystemAppearance, ArgbValuesAndThePlatformEncoding)
{
    // The value has alpha in the top byte, then red, green and blue: blue with alpha 128 is
    // 0x800000FF. A fully transparent colour keeps its other components, so the way back through
    // colorFromValue gives the same rgba.
    struct Case {
        QColor color;
        quint32 argb;
    } cases[] = {
        {QColor(255, 0, 0), 0xFFFF0000u},
        {QColor(0, 0, 255, 128), 0x800000FFu},
        {QColor(1, 2, 3, 0), 0x00010203u},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(quint32(platform::colorValue(c.color)), c.argb);
        EXPECT_EQ(platform::colorFromValue(qint32(c.argb)).rgba(), c.color.rgba());
    }
    // Red in the low byte of the platform encoding; ARGB takes it with alpha 255.
    EXPECT_EQ(quint32(platform::argbFromColorRef(0x00563412u)), 0xFF123456u);
    KnownPalette palette;
    // With the high bit set, the low part is an index into the system colours, and the result
    // comes from the palette set above, in the platform's byte order: button face 0x12, 0x34, 0x56
    // becomes 0x00563412.
    struct SystemCase {
        qint32 colorRef;
        quint32 resolved;
    } refs[] = {
        {qint32(0x80000000u | 15), 0x00563412u},  // button face by its index
        {qint32(0x80000000u | 18), 0x00C0B0A0u},  // button text
        {0x00010203, 0x00010203u},                // a plain colour stays
    };
    for (const SystemCase &c : refs)
        EXPECT_EQ(platform::resolveColorRef(c.colorRef), c.resolved) << c.colorRef;
    // Unlike resolveColorRef, this gives ARGB with alpha 255, the same values that fresh options
    // objects take as their colour defaults.
    EXPECT_EQ(platform::systemColorValue(platform::SystemColor::ButtonFace), kFace);
    EXPECT_EQ(platform::systemColorValue(platform::SystemColor::ButtonText), kText);
}

} // namespace
} // namespace quorvel::test
