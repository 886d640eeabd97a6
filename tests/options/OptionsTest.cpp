// Option objects on a real registry file: construction, iteration, copying, reset,
// notifications, and the stored layout with its load rules.
#include "options/PropertyValues.h"
#include "tests/support/samples/SampleOptions.h"
#include "tests/support/TestEnv.h"

#include <QtEndian>

#include <cstring>
#include <gtest/gtest.h>

namespace quorvel::test {
namespace {

using platform::Registry;
using platform::RegValue;

// The trailing backslash lets the cases append subkey names such as "Font\\" directly.
const QString kKey = QStringLiteral("Software\\Quorvel\\Test\\");

// Lists the property names in the order ForEachProperty reaches them. The callback returns 1 to go
// on and 0 to stop, and the name is added before that test, so stopAfter 3 yields three names. The
// default of -1 never equals the size and lets the walk run to its end.
QStringList visited(TZintOptions &o, quint32 mask, bool onlyOptions = true, int stopAfter = -1)
{
    QStringList names;
    o.ForEachProperty(mask, onlyOptions, [&](TZintOptions &, const QMetaProperty &p) {
        names << p.name();
        return names.size() == stopAfter ? 0 : 1;
    });
    return names;
}

// Returns the whole value, not just its content, so that a comparison covers the registry type
// too. A missing key and a missing value both give nullopt.
std::optional<RegValue> stored(const QString &key, const QString &name)
{
    const auto k = Registry::current().openKey(HKEY_CURRENT_USER, key, platform::KEY_READ);
    return k ? k->value(name) : std::nullopt;
}

// Builds the stored form of a floating-point property: eight bytes, least significant first,
// whatever the byte order of the machine. For 1.5 the bits are 0x3FF8000000000000, so the bytes
// are six zeros, then F8 and 3F. Copying with memcpy reads the bits without breaking the aliasing
// rules.
QByteArray doubleBytes(double d)
{
    quint64 bits;
    std::memcpy(&bits, &d, 8);
    QByteArray b(8, Qt::Uninitialized);
    qToLittleEndian(bits, b.data());
    return b;
}

// The assertions return only from this helper, so after a failure the caller goes on with the
// value missing.
void put(const QString &key, const RegValue &v)
{
    const auto k = Registry::current().createKey(HKEY_CURRENT_USER, key, platform::KEY_WRITE);
    ASSERT_TRUE(k);
    ASSERT_TRUE(k->setValue(v));
}

TEST(Options, CreateBuildsNestedObjectsBeforeDefaults)
{
    ScopedUserDirs dirs;
    auto o = TZintOptions::Create<TSampleOptions>();
    ASSERT_NE(o->Font, nullptr);
    EXPECT_EQ(o->Font->FontName, "Arial");      // the nested class's own default
    EXPECT_EQ(o->Font->Size, 10);               // overridden by the owner's SetDefaults
    EXPECT_EQ(o->Font->Name(), "Font");
    EXPECT_EQ(o->Font->Owner(), o.get());
    EXPECT_EQ(o->Owner(), nullptr);
    // Iteration counts Helper as a class property, but Create builds only those whose type is an
    // option class, so the pointer stays null and must be checked before use.
    EXPECT_EQ(o->Helper, nullptr);              // not an option class
    EXPECT_EQ(o->Width, 100);
    EXPECT_TRUE(o->NotificationsEnabled);
    EXPECT_FALSE(o->OnChange);
    EXPECT_EQ(o->RootKey(), HKEY_LOCAL_MACHINE);
    EXPECT_EQ(o->RegistryKey(), "\\SOFTWARE\\ZintOptions\\TSampleOptions\\");
    EXPECT_EQ(o->Fonts->ItemClass(), &TSampleFont::staticMetaObject);
    EXPECT_EQ(o->Fonts->Count(), 0);

    // Creating through a meta-object returns the base class pointer. The qobject_cast proves the
    // real class first, which is what permits the static_cast on the next line.
    auto any = TZintOptions::Create(&TSampleOptionsEx::staticMetaObject);
    ASSERT_TRUE(qobject_cast<TSampleOptionsEx *>(any.get()));
    EXPECT_EQ(static_cast<TSampleOptionsEx &>(*any).Extra, 9);
    EXPECT_THROW(TZintOptions::Create<TNoConstructorOptions>(), std::logic_error);
    EXPECT_THROW(TZintOptions::Create(&QObject::staticMetaObject), std::logic_error);
}

TEST(Options, KeysPassDownTheTree)
{
    // The key is given without a final backslash; the object adds one, so that nested keys can be
    // formed by appending the property name and another backslash.
    auto o = TZintOptions::CreateAt<TSampleOptions>(HKEY_CURRENT_USER, "Software\\Q\\Clock");
    EXPECT_EQ(o->RootKey(), HKEY_CURRENT_USER);
    EXPECT_EQ(o->RegistryKey(), "Software\\Q\\Clock\\");
    EXPECT_EQ(o->Font->RootKey(), HKEY_CURRENT_USER);
    EXPECT_EQ(o->Font->RegistryKey(), "Software\\Q\\Clock\\Font\\");
    EXPECT_EQ(o->Fonts->RegistryKey(), "Software\\Q\\Clock\\Fonts\\");
    // Changing the root on the owner must reach the nested objects too, or one tree would be saved
    // under two roots.
    o->SetRootKey(HKEY_LOCAL_MACHINE);
    EXPECT_EQ(o->Font->RootKey(), HKEY_LOCAL_MACHINE);
}

TEST(Options, PropertyKindsAndIterationOrder)
{
    auto o = TZintOptions::Create<TSampleOptions>();
    // Bool and enum properties share one kind, as do int, unsigned and short. Code that needs the
    // exact type or range cannot rely on the kind alone.
    const struct {
        const char *name;
        TTypeKind kind;
    } kinds[] = {
        {"Width", tkInteger}, {"Color", tkInteger}, {"Visible", tkEnumeration}, {"Align", tkEnumeration},
        {"Days", tkSet}, {"Letter", tkChar}, {"Small", tkInteger}, {"Ratio", tkFloat},
        {"Caption", tkLString}, {"Big", tkInt64}, {"Font", tkClass}, {"Fonts", tkClass}, {"Helper", tkClass},
        {"objectName", tkLString},
    };
    for (const auto &k : kinds) {
        const QMetaProperty p = o->metaObject()->property(o->metaObject()->indexOfProperty(k.name));
        EXPECT_EQ(propertyKind(p), k.kind) << k.name;
    }
    const QStringList simple = {"Width", "Color", "Visible", "Align", "Days", "Letter", "Small", "Ratio", "Caption", "Big"};
    // Properties come in declaration order. Big is visited under this mask although Save writes no
    // value for it, so being visited does not mean being stored.
    EXPECT_EQ(visited(*o, kPersistedKinds), (simple + QStringList{"Font", "Fonts"}));
    EXPECT_EQ(visited(*o, kSimpleKinds), simple);
    EXPECT_EQ(visited(*o, kClassKinds), (QStringList{"Font", "Fonts"}));
    // With onlyOptions off, class properties that are not options are visited as well. Helper is
    // null here, so such a visitor cannot count on an object being there.
    EXPECT_EQ(visited(*o, kClassKinds, false), (QStringList{"Font", "Fonts", "Helper"}));
    // A mask has one bit for each kind, at the position given by the kind's enumerator.
    EXPECT_EQ(visited(*o, 1u << tkFloat), QStringList{"Ratio"});
    EXPECT_EQ(visited(*o, kPersistedKinds, true, 3), (QStringList{"Width", "Color", "Visible"}));  // stops at 0

    auto ex = TZintOptions::Create<TSampleOptionsEx>();
    EXPECT_EQ(visited(*ex, kSimpleKinds), (simple + QStringList{"Extra"}));  // inherited first
}

TEST(Options, AssignCopiesThisLevelAndCopyFromTheWholeTree)
{
    auto src = TZintOptions::Create<TSampleOptionsEx>();
    src->Width = 7;
    src->Align = TSampleOptions::saRight;
    src->Days = TSampleOptions::sdSaturday | TSampleOptions::sdSunday;
    src->Caption = "copied";
    src->Font->Size = 33;
    src->Fonts->Add(TZintOptions::Create<TSampleFont>());
    src->Fonts->ItemAs<TSampleFont>(0)->FontName = "Mono";

    auto dst = TZintOptions::Create<TSampleOptions>();
    int changes = 0;
    // Counts only notifications whose sender is the outer object, so a change reported under a
    // nested object's name would not raise the number.
    dst->OnChange = [&](TZintOptions *sender) { changes += sender == dst.get(); };
    dst->Assign(*src);  // a descendant is a valid source
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(dst->Width, 7);
    EXPECT_EQ(dst->Align, TSampleOptions::saRight);
    EXPECT_EQ(dst->Days, src->Days);
    EXPECT_EQ(dst->Caption, "copied");
    // The source has size 33 and one font in its list. Assign leaves both alone, and only CopyFrom
    // below carries them over.
    EXPECT_EQ(dst->Font->Size, 10);       // nested objects are not this level
    EXPECT_EQ(dst->Fonts->Count(), 0);

    dst->CopyFrom(*src);
    // Copying the whole tree still gives the owner's listener one notification, not one for each
    // nested object.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(dst->Font->Size, 33);
    ASSERT_EQ(dst->Fonts->Count(), 1);
    EXPECT_EQ(dst->Fonts->ItemAs<TSampleFont>(0)->FontName, "Mono");
    EXPECT_NE(dst->Fonts->Items(0), src->Fonts->Items(0));  // a copy, not a shared item

    // The other way round the classes do not match.
    auto ex = TZintOptions::Create<TSampleOptionsEx>();
    // A descendant may be the source for its base class but not the reverse, since the base object
    // has no Extra to copy. AssignProperties reports this as false; Assign turns the same mismatch
    // into an exception.
    EXPECT_FALSE(ex->AssignProperties(*dst));
    EXPECT_THROW(ex->Assign(*dst), EAssignError);
    // CopyFrom neither throws nor copies part of the properties here: Width stays at its default
    // 100, although the source holds 7.
    ex->CopyFrom(*dst);
    EXPECT_EQ(ex->Width, 100);
    auto font = TZintOptions::Create<TSampleFont>();
    EXPECT_THROW(font->Assign(*dst), EAssignError);
}

TEST(Options, ResetRestoresDefaultsAndNotificationsAreGated)
{
    auto o = TZintOptions::Create<TSampleOptions>();
    o->Width = 1;
    o->Font->Size = 1;
    o->Font->FontName = "x";
    int changes = 0;
    o->OnChange = [&](TZintOptions *) { ++changes; };
    o->ResetToDefaults();
    // ResetToDefaults is silent. Reset, called further down, restores the defaults and then
    // notifies, which brings the counter to 1.
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(o->Width, 100);
    // The font class on its own defaults to size 8. If the nested reset ran last, the result would
    // be 8 instead of the owner's 10.
    EXPECT_EQ(o->Font->Size, 10);  // the owner's SetDefaults runs after the nested one's
    EXPECT_EQ(o->Font->FontName, "Arial");
    o->Reset();
    EXPECT_EQ(changes, 1);
    o->NotificationsEnabled = false;
    o->Reset();
    // With notifications off, even a direct call of Changed does not reach the listener.
    o->Changed();
    EXPECT_EQ(changes, 1);
}

TEST(Options, SaveWritesOneTypedValuePerPropertyAndNestedKeys)
{
    ScopedUserDirs dirs;
    auto o = TZintOptions::CreateAt<TSampleOptions>(HKEY_CURRENT_USER, kKey);
    o->Days = TSampleOptions::sdSaturday | TSampleOptions::sdSunday;
    // A value above 127 is chosen because char may be signed. It must be stored as 0xE9, without
    // sign extension to 0xFFFFFFE9, whereas the short -5 is stored sign-extended as 0xFFFFFFFB.
    o->Letter = char(0xE9);
    o->Fonts->Add(TZintOptions::Create<TSampleFont>());
    const SaveResult st = o->Save();
    ASSERT_TRUE(st.ok()) << st.message.toStdString();
    const struct {
        // Subkey relative to kKey; empty for the object's own values. List items lie one level
        // deeper, under their index.
        const char *key;
        const char *name;
        RegValue value;
    } cases[] = {
        {"", "Width", RegValue::dword("Width", 100)},
        {"", "Color", RegValue::dword("Color", 0xFF000000u)},
        {"", "Visible", RegValue::dword("Visible", 1)},
        {"", "Align", RegValue::dword("Align", 1)},
        {"", "Days", RegValue::dword("Days", 96)},
        {"", "Letter", RegValue::dword("Letter", 0xE9)},
        {"", "Small", RegValue::dword("Small", 0xFFFFFFFBu)},
        {"", "Ratio", RegValue::binary("Ratio", doubleBytes(1.5))},
        {"", "Caption", RegValue::string("Caption", "Clock")},
        {"Font\\", "Size", RegValue::dword("Size", 10)},
        {"Font\\", "FontName", RegValue::string("FontName", "Arial")},
        {"Fonts\\", "Count", RegValue::dword("Count", 1)},
        {"Fonts\\0\\", "Size", RegValue::dword("Size", 8)},
    };
    for (const auto &c : cases) {
        const auto v = stored(kKey + c.key, c.name);
        // Must be an ASSERT, because the next line dereferences the value.
        ASSERT_TRUE(v) << c.key << c.name;
        EXPECT_EQ(*v, c.value) << c.key << c.name;
    }
    EXPECT_FALSE(stored(kKey, "Big"));  // 64-bit integers are not persisted
    EXPECT_FALSE(stored(kKey, "Helper"));
    EXPECT_FALSE(stored(kKey, "objectName"));
}

TEST(Options, LoadReadsOverDefaultsAndKeepsWhatItCannotRead)
{
    ScopedUserDirs dirs;
    using O = TSampleOptions;
    const struct {
        const char *what;
        QString key;
        RegValue value;
        // Tells whether the loaded object is right. Where a value is refused, the check compares
        // with the default from SetDefaults: Width 100, Ratio 1.5, Small -5, Letter 'q', Caption
        // "Clock".
        std::function<bool(const O &)> check;
    } cases[] = {
        {"dword into int", kKey, RegValue::dword("Width", 7), [](const O &o) { return o.Width == 7; }},
        {"digits in REG_SZ are not an int", kKey, RegValue::string("Width", "123"), [](const O &o) { return o.Width == 100; }},
        {"absent int keeps default", kKey, RegValue::dword("Other", 1), [](const O &o) { return o.Width == 100; }},
        {"absent string reads empty", kKey, RegValue::dword("Other", 1), [](const O &o) { return o.Caption.isEmpty(); }},
        {"string of wrong type kept", kKey, RegValue::dword("Caption", 5), [](const O &o) { return o.Caption == "Clock"; }},
        {"expand string reads", kKey, RegValue::string("Caption", "%X%", platform::REG_EXPAND_SZ), [](const O &o) { return o.Caption == "%X%"; }},
        {"names are case-insensitive", kKey, RegValue::dword("WIDTH", 8), [](const O &o) { return o.Width == 8; }},
        {"float of 8 bytes", kKey, RegValue::binary("Ratio", doubleBytes(2.25)), [](const O &o) { return o.Ratio == 2.25; }},
        {"float of 4 bytes kept", kKey, RegValue::binary("Ratio", QByteArray(4, '\1')), [](const O &o) { return o.Ratio == 1.5; }},
        {"float as dword kept", kKey, RegValue::dword("Ratio", 2), [](const O &o) { return o.Ratio == 1.5; }},
        {"enum ordinal", kKey, RegValue::dword("Align", 2), [](const O &o) { return o.Align == O::saRight; }},
        {"enum ordinal outside type kept", kKey, RegValue::dword("Align", 3), [](const O &o) { return o.Align == O::saCenter; }},
        {"set mask", kKey, RegValue::dword("Days", 96), [](const O &o) { return o.Days == (O::sdSaturday | O::sdSunday); }},
        {"set bits outside type kept", kKey, RegValue::dword("Days", 0x81), [](const O &o) { return o.Days == O::sdMonday; }},
        {"bool 0", kKey, RegValue::dword("Visible", 0), [](const O &o) { return !o.Visible; }},
        {"bool 2 kept", kKey, RegValue::dword("Visible", 2), [](const O &o) { return o.Visible; }},
        {"short in range", kKey, RegValue::dword("Small", 0xFFFF8000u), [](const O &o) { return o.Small == -32768; }},
        {"short out of range kept", kKey, RegValue::dword("Small", 0x8000), [](const O &o) { return o.Small == -5; }},
        {"char", kKey, RegValue::dword("Letter", 0x41), [](const O &o) { return o.Letter == 'A'; }},
        {"char out of range kept", kKey, RegValue::dword("Letter", 0x100), [](const O &o) { return o.Letter == 'q'; }},
        {"unsigned full range", kKey, RegValue::dword("Color", 0xFFFFFFFFu), [](const O &o) { return o.Color == 0xFFFFFFFFu; }},
        {"nested object from its subkey", kKey + "Font\\", RegValue::dword("Size", 12), [](const O &o) { return o.Font->Size == 12 && o.Width == 100; }},
    };
    // Refusal depends on the type. An enum ordinal, bool, short or char out of range is dropped
    // whole and the default stays: 0x8000 is 32768, one more than a short can hold, while
    // 0xFFFF8000 is -32768 and fits. A set keeps its valid bits, so 0x81 loses bit 7 and loads as
    // Monday alone. An absent string is the exception among absent values: it reads as empty
    // instead of keeping its default.
    for (const auto &c : cases) {
        Registry::current().deleteTree(HKEY_CURRENT_USER, "Software");  // each case on its own
        put(c.key, c.value);
        auto o = TZintOptions::CreateAt<O>(HKEY_CURRENT_USER, kKey);
        int changes = 0;
        o->OnChange = [&](TZintOptions *) { ++changes; };
        const LoadResult r = o->Load();
        // A value that cannot be used is skipped without an error, so these loads all succeed.
        EXPECT_TRUE(r.ok()) << c.what;
        EXPECT_TRUE(c.check(*o)) << c.what;
        // One notification comes for the load as a whole, even when no property took a new value.
        EXPECT_EQ(changes, 1) << c.what;
        EXPECT_TRUE(o->NotificationsEnabled) << c.what;
    }
}

TEST(Options, MissingKeyChangesNothing)
{
    ScopedUserDirs dirs;
    auto o = TZintOptions::CreateAt<TSampleOptions>(HKEY_CURRENT_USER, "Software\\Nowhere\\");
    // An existing key without "Caption" would empty this string, so a text other than the default
    // shows that a missing key is left out of that rule.
    o->Caption = "mine";
    EXPECT_TRUE(o->Load().ok());
    EXPECT_EQ(o->Caption, "mine");  // not emptied: the key is not there at all
}

TEST(Options, PlainSaveKeepsStrayValuesListSaveLeavesNoStaleItems)
{
    ScopedUserDirs dirs;
    // An option object's save writes its own values and leaves others in the same key alone, so
    // this value must survive both saves.
    put(kKey, RegValue::string("Stray", "left alone"));
    auto o = TZintOptions::CreateAt<TSampleOptions>(HKEY_CURRENT_USER, kKey);
    for (int i = 0; i < 5; ++i)
        o->Fonts->Add(TZintOptions::Create<TSampleFont>());
    ASSERT_TRUE(o->Save().ok());
    // The higher index goes first. Deleting 3 first would move the last item down to 3, and
    // Delete(4) would then hit nothing and leave four items.
    o->Fonts->Delete(4);
    o->Fonts->Delete(3);
    ASSERT_TRUE(o->Save().ok());
    EXPECT_EQ(stored(kKey, "Stray")->text(), "left alone");
    const auto fonts = Registry::current().openKey(HKEY_CURRENT_USER, kKey + "Fonts", platform::KEY_READ);
    ASSERT_TRUE(fonts);
    // The first save wrote subkeys 0 to 4. The second must remove 3 and 4, not merely lower
    // "Count" to 3.
    EXPECT_EQ(fonts->subkeyNames(), (QStringList{"0", "1", "2"}));
    EXPECT_EQ(fonts->value("Count")->dwordValue(), 3u);

    auto back = TZintOptions::CreateAt<TSampleOptions>(HKEY_CURRENT_USER, kKey);
    ASSERT_TRUE(back->Load().ok());
    EXPECT_EQ(back->Fonts->Count(), 3);
}

TEST(Options, CorruptStoreIsReportedAndNeitherLoadNorSaveTouchIt)
{
    ScopedUserDirs dirs;
    // 1500 bytes of text without an SQLite header, so the file exists but cannot be opened as a
    // database.
    const QByteArray junk = QByteArray("not a database ").repeated(100);
    QFile f(dirs.registryFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(junk);
    f.close();
    auto o = TZintOptions::CreateAt<TSampleOptions>(HKEY_CURRENT_USER, kKey);
    // Differs from the default 100, so the check after the load shows that the object was neither
    // changed nor reset.
    o->Width = 5;
    const LoadResult r = o->Load();
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(r.messages.first().contains(dirs.registryFile())) << r.messages.first().toStdString();
    EXPECT_EQ(o->Width, 5);
    const SaveResult s = o->Save();
    EXPECT_FALSE(s.ok());
    // Both messages name the file, which tells the user what to repair or restore.
    EXPECT_TRUE(s.message.contains(dirs.registryFile()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Compares the file byte for byte: a failed save must not replace the damaged store with a new
    // one, because its content might still be recoverable.
    EXPECT_EQ(f.readAll(), junk);
}

} // namespace
} // namespace quorvel::test
