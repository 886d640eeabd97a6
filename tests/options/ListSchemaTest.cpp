// Lists, named lists and schemas: their operations, states, events, stored layout and
// read errors, on a real registry file.
#include "tests/support/samples/SampleOptions.h"
#include "tests/support/TestEnv.h"

#include <QFile>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace quorvel::test {
namespace {

using platform::Registry;
using platform::RegValue;

// Ends in a backslash so that subkey names can be appended directly, as in kKey + "Fonts\\".
const QString kKey = QStringLiteral("Software\\Quorvel\\Lists\\");

// Returns an owning pointer because the list's Add and AddNamed take over the item; callers here
// keep no pointer of their own.
std::unique_ptr<TSampleFont> font(const QString &name, int size = 8)
{
    auto f = TZintOptions::Create<TSampleFont>();
    f->FontName = name;
    f->Size = size;
    return f;
}

// Returns void because the ASSERT macros leave the function with a plain return. A failure here
// ends only this helper and marks the test as failed; the calling test runs on.
void put(const QString &key, const RegValue &v)
{
    const auto k = Registry::current().createKey(HKEY_CURRENT_USER, key, platform::KEY_WRITE);
    ASSERT_TRUE(k);
    ASSERT_TRUE(k->setValue(v));
}

// Items are dereferenced unchecked, so the list may hold only TSampleFont objects.
QStringList fontNames(const TZintOptionsList &l)
{
    QStringList names;
    for (int i = 0; i < l.Count(); ++i)
        names << l.ItemAs<TSampleFont>(i)->FontName;
    return names;
}

TEST(OptionsList, ItemsAddDeleteReplaceAndCopy)
{
    auto list = TZintOptions::Create<TSampleFontList>();
    EXPECT_EQ(list->Add(font("a")), 0);
    EXPECT_EQ(list->Add(font("b")), 1);
    EXPECT_EQ(list->Add(font("c")), 2);
    // Rejected items do not take up an index: after these two calls index 3 is still past the end.
    EXPECT_EQ(list->Add(TZintOptions::Create<TSampleOptions>()), -1);  // not of ItemClass
    EXPECT_EQ(list->Add(nullptr), -1);
    EXPECT_EQ(list->Items(3), nullptr);
    EXPECT_EQ(list->Items(-1), nullptr);
    EXPECT_EQ(list->IndexOf(list->Items(1)), 1);
    // Removing index 1 moves "c" down from 2 to 1. The second call names an index that does not
    // exist and is ignored, which leaves "a" and "c".
    list->Delete(1);
    list->Delete(7);
    EXPECT_EQ(fontNames(*list), (QStringList{"a", "c"}));
    int changes = 0;
    list->OnChange = [&](TZintOptions *) { ++changes; };
    // Replacing an item raises one change. The call with index 5 neither extends the list nor
    // notifies, so the counter stays at 1.
    list->SetItems(1, font("z"));
    list->SetItems(5, font("ignored"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(fontNames(*list), (QStringList{"a", "z"}));

    // CreateForClass gives a general list its item class at run time, where TSampleFontList has it
    // built in.
    auto copy = TZintOptionsList::CreateForClass(&TSampleFont::staticMetaObject);
    EXPECT_EQ(copy->ItemClass(), &TSampleFont::staticMetaObject);
    copy->Add(font("old"));
    copy->CopyFrom(*TZintOptions::Create<TZintOptionsList>());  // copying an empty list empties it
    EXPECT_EQ(copy->Count(), 0);
    auto typed = TZintOptions::Create<TSampleFontList>();
    // The source is a TSampleFontList holding "a" and "z"; the copy gets both items in the same
    // order.
    typed->CopyFrom(*list);
    EXPECT_EQ(fontNames(*typed), (QStringList{"a", "z"}));
    list->ResetToDefaults();  // SetDefaults clears a list
    EXPECT_EQ(list->Count(), 0);
}

TEST(OptionsList, NamedListKeepsNamesUniqueAndParallel)
{
    auto list = TNamedOptionsList::CreateForClass(&TSampleFont::staticMetaObject);
    EXPECT_EQ(list->AddNamed(font("1"), "One"), 0);
    EXPECT_EQ(list->AddNamed(font("2"), "Two"), 1);
    // A refused AddNamed must add neither the item nor the name. Of the six calls three succeed,
    // which gives Count 3 and the indices 0 to 2.
    EXPECT_EQ(list->AddNamed(font("x"), "One"), -1);   // taken
    EXPECT_EQ(list->AddNamed(font("x"), ""), -1);      // empty
    EXPECT_EQ(list->AddNamed(font("3"), "one"), 2);    // names are case-sensitive
    EXPECT_EQ(list->AddNamed(TZintOptions::Create<TSampleOptions>(), "Wrong"), -1);
    EXPECT_EQ(list->Count(), 3);
    EXPECT_EQ(list->IndexOfName("one"), 2);
    // An index out of range gives an empty string. That cannot be mistaken for a real name, since
    // AddNamed refuses empty ones.
    EXPECT_EQ(list->GetName(9), "");
    // Deleting through the list must remove the name at the same index too. Otherwise "One" would
    // now label the item "2", and later names would be off by one.
    list->Delete(0);
    EXPECT_EQ(list->Names(), (QStringList{"Two", "one"}));
    EXPECT_EQ(fontNames(*list), (QStringList{"2", "3"}));
    list->Clear();
    EXPECT_TRUE(list->Names().isEmpty());
}

TEST(OptionsList, NamedListSaveLayoutAndLoad)
{
    ScopedUserDirs dirs;
    auto list = TNamedOptionsList::CreateForClass(&TSampleFont::staticMetaObject);
    list->AddNamed(font("Mono", 11), "Small");
    list->AddNamed(font("Serif", 20), "Large");
    ASSERT_TRUE(list->SaveToRegistry(HKEY_CURRENT_USER, kKey).ok());
    const auto key = Registry::current().openKey(HKEY_CURRENT_USER, kKey, platform::KEY_READ);
    ASSERT_TRUE(key);
    // The layout has three parts: a dword "Count", one string value per item whose value name is
    // the index and whose text is the item's name, and one subkey per item, also named by the
    // index. A value and a subkey may both be called "0" without clashing.
    EXPECT_EQ(key->value("Count")->dwordValue(), 2u);
    EXPECT_EQ(key->value("0")->text(), "Small");
    EXPECT_EQ(key->value("1")->text(), "Large");
    EXPECT_EQ(key->subkeyNames(), (QStringList{"0", "1"}));

    auto back = TNamedOptionsList::CreateForClass(&TSampleFont::staticMetaObject);
    // An item is put in beforehand to show that loading replaces the content instead of appending
    // to it.
    back->AddNamed(font("gone"), "Gone");
    int changes = 0;
    back->OnChange = [&](TZintOptions *) { ++changes; };
    ASSERT_TRUE(back->LoadFromRegistry(HKEY_CURRENT_USER, kKey, true).ok());
    EXPECT_EQ(back->Names(), (QStringList{"Small", "Large"}));
    EXPECT_EQ(fontNames(*back), (QStringList{"Mono", "Serif"}));
    EXPECT_EQ(back->ItemAs<TSampleFont>(1)->Size, 20);
    EXPECT_EQ(changes, 2);  // once for the items, once for the names
}

TEST(OptionsList, ReadErrorsAreReportedAndNeverOverAllocate)
{
    ScopedUserDirs dirs;
    const struct {
        const char *what;
        // 0xFFFFFFFF is a marker of the table and is never written as a count.
        quint32 count;    // 0xFFFFFFFF: no "Count" value at all
        int items;        // item subkeys present
        int loaded;       // items after the load; -1: list left as it was
        bool aborted;
    } cases[] = {
        {"no Count", 0xFFFFFFFFu, 2, -1, true},
        {"Count larger than the items there", 4000000000u, 2, 2, false},
        {"Count matches", 2, 2, 2, false},
        {"Count smaller", 1, 2, 1, false},
    };
    for (const auto &c : cases) {
        // Clears what the previous case stored, because otherwise its "Count" and item subkeys
        // would still be there.
        Registry::current().deleteTree(HKEY_CURRENT_USER, "Software");
        const QString listKey = kKey + "Fonts\\";
        put(kKey, RegValue::dword("Width", 55));
        if (c.count != 0xFFFFFFFFu)
            put(listKey, RegValue::dword("Count", c.count));
        else
            put(listKey, RegValue::string("Unrelated", "x"));
        for (int i = 0; i < c.items; ++i)
            put(listKey + QString::number(i), RegValue::string("FontName", QString::number(i)));

        auto list = TZintOptions::Create<TSampleFontList>();
        list->Add(font("before"));
        const LoadResult r = list->LoadFromRegistry(HKEY_CURRENT_USER, listKey, true);
        // Success is expected when the count is at most the number of item subkeys. Both
        // 4000000000 and the 0xFFFFFFFF marker exceed 2, so those two cases must report an error.
        EXPECT_EQ(r.ok(), c.count == quint32(c.items) || c.count < quint32(c.items)) << c.what;
        EXPECT_EQ(r.aborted, c.aborted) << c.what;
        if (!r.ok()) {
            EXPECT_TRUE(r.messages.first().contains("Software\\Quorvel\\Lists\\Fonts")) << r.messages.first().toStdString();
        }
        // One item remains after an aborted load, namely the "before" added above. After the other
        // loads it is gone, and only the loaded items count.
        EXPECT_EQ(list->Count(), c.loaded < 0 ? 1 : c.loaded) << c.what;

        // As a property of an option object, the property's guard absorbs the error.
        auto owner = TZintOptions::CreateAt<TSampleOptions>(HKEY_CURRENT_USER, kKey);
        const LoadResult ro = owner->Load();
        EXPECT_FALSE(ro.aborted) << c.what;
        // The owner passes on the same messages but is not aborted itself, so one unreadable list
        // does not cost the user the other settings: Width still loads as 55.
        EXPECT_EQ(ro.messages, r.messages) << c.what;
        EXPECT_EQ(owner->Width, 55) << c.what;
    }
}

// A load that stops at a damaged item keeps the names parallel to the items it loaded;
// one that stops before touching the list keeps both as they were.
TEST(OptionsList, NamedListStaysParallelWhenItsLoadStops)
{
    ScopedUserDirs dirs;
    const struct {
        // The first case fails after one item has been loaded, the second before the list is
        // changed. Three names are in the list beforehand, so leftovers would be visible in either
        // case.
        const char *what;
        bool withCount;
        int items;          // items after the load
        QStringList names;  // names after the load
    } cases[] = {
        {"second item damaged", true, 1, {"x"}},
        {"no Count", false, 3, {"a", "b", "c"}},
    };
    for (const auto &c : cases) {
        Registry::current().deleteTree(HKEY_CURRENT_USER, "Software");
        if (c.withCount)
            put(kKey, RegValue::dword("Count", 2));
        put(kKey, RegValue::string("0", "x"));
        put(kKey, RegValue::string("1", "y"));
        // The items are themselves lists, so each subkey needs a "Count" of its own. Item 0 is a
        // valid empty list; item 1 has a key but no "Count", which aborts its load and with it the
        // outer one.
        put(kKey + "0", RegValue::dword("Count", 0));
        put(kKey + "1", RegValue::string("Unrelated", "no Count here"));

        auto list = TNamedOptionsList::CreateForClass(&TSampleFontList::staticMetaObject);
        for (const char *name : {"a", "b", "c"})
            ASSERT_GE(list->AddNamed(TZintOptions::Create<TSampleFontList>(), name), 0);
        const LoadResult r = list->LoadFromRegistry(HKEY_CURRENT_USER, kKey, true);
        EXPECT_TRUE(r.aborted) << c.what;
        EXPECT_EQ(list->Count(), c.items) << c.what;
        EXPECT_EQ(list->Names(), c.names) << c.what;
        // Adding once more shows whether names and items still line up. If one item had loaded but
        // the names a, b and c had stayed, the new item would get index 1 while its name was found
        // at 3.
        const int added = list->AddNamed(TZintOptions::Create<TSampleFontList>(), "new");
        EXPECT_EQ(list->IndexOfName("new"), added) << c.what;
        EXPECT_EQ(added, c.items) << c.what;
    }
}

// Collects the flag of each schema event in order: false when the working set is only marked
// unsaved, true when Current has been replaced. The handler captures this, so the recorder must
// stay alive and in place as long as the schema can raise events.
struct SchemaEvents {
    QList<bool> replaced;
    void attach(TOptionsSchema &s)
    {
        s.OnSchemaChange = [this](bool r) { replaced << r; };
    }
};

// The tests call this at each use instead of keeping a reference, so they do not depend on the
// Current object surviving a selection, reset or load. The result is dereferenced unchecked and
// needs a schema whose element class is TSampleOptions.
TSampleOptions &current(TOptionsSchema &s) { return *s.CurrentAs<TSampleOptions>(); }

TEST(OptionsSchema, StatesAndEvents)
{
    auto s = TZintOptions::Create<TSampleSchema>();
    ASSERT_TRUE(s->IsReady());
    EXPECT_EQ(s->ElementClass(), &TSampleOptions::staticMetaObject);
    EXPECT_EQ(current(*s).Width, 100);
    SchemaEvents ev;
    ev.attach(*s);

    // The second call finds the schema already unsaved and raises no further event, which is why
    // one false is expected.
    s->MarkUnsaved();
    s->MarkUnsaved();
    EXPECT_TRUE(s->Unsaved());
    EXPECT_EQ(ev.replaced, QList<bool>{false});  // once

    current(*s).Width = 1;
    // An empty name is refused, since an empty CurrentElementName means that no element is
    // selected.
    EXPECT_FALSE(s->SaveElement(""));
    // Saving under a name also selects that element and ends the unsaved state.
    EXPECT_TRUE(s->SaveElement("A"));
    EXPECT_FALSE(s->Unsaved());
    EXPECT_EQ(s->CurrentElementName(), "A");
    current(*s).Width = 2;
    EXPECT_TRUE(s->SaveElement("B"));
    current(*s).Width = 3;
    EXPECT_TRUE(s->SaveElement("A"));  // overwrites, adds none
    QStringList names;
    s->GetElementNames(names);
    EXPECT_EQ(names, (QStringList{"A", "B"}));
    // Overwriting keeps the element's place: "A" is still at index 0, now with Width 3 instead of
    // 1.
    EXPECT_EQ(s->Elements()->ItemAs<TSampleOptions>(0)->Width, 3);
    EXPECT_TRUE(s->ElementExists("B"));
    EXPECT_FALSE(s->ElementExists("b"));

    ev.replaced.clear();
    // A failed selection raises no event; the single true below comes from selecting "B".
    EXPECT_FALSE(s->SelectElement("nope"));
    EXPECT_TRUE(s->SelectElement("B"));
    // Current held Width 3 from the edit before; selecting "B" brings back the 2 that was saved
    // under that name.
    EXPECT_EQ(current(*s).Width, 2);
    EXPECT_NE(s->Current(), s->Elements()->Items(1));  // a copy
    EXPECT_EQ(ev.replaced, QList<bool>{true});

    // While unsaved, deleting removes no element but resets Current.
    s->MarkUnsaved();
    // Marking the set unsaved also drops the selected name, so "B" is no longer the target of a
    // delete.
    EXPECT_EQ(s->CurrentElementName(), "");
    current(*s).Width = 77;
    // The result is true although no element goes away: what is discarded is the unsaved set, and
    // Width returns from 77 to the default 100.
    EXPECT_TRUE(s->DeleteCurrentElement());
    s->GetElementNames(names);
    EXPECT_EQ(names, (QStringList{"A", "B"}));
    EXPECT_FALSE(s->Unsaved());
    EXPECT_EQ(current(*s).Width, 100);

    EXPECT_FALSE(s->DeleteCurrentElement());  // nothing selected
    EXPECT_TRUE(s->SelectElement("A"));
    EXPECT_TRUE(s->DeleteCurrentElement());
    s->GetElementNames(names);
    EXPECT_EQ(names, QStringList{"B"});
    EXPECT_EQ(s->CurrentElementName(), "");
    EXPECT_EQ(current(*s).Width, 100);

    auto copy = TZintOptions::Create<TSampleSchema>();
    s->SelectElement("B");
    // Assigning a schema carries over the elements and the selected name as well as Current, so
    // the copy has "B" selected with its Width of 2.
    copy->Assign(*s);
    EXPECT_EQ(copy->CurrentElementName(), "B");
    EXPECT_EQ(current(*copy).Width, 2);
    EXPECT_EQ(copy->Elements()->Count(), 1);
    EXPECT_FALSE(copy->AssignProperties(*TZintOptions::Create<TSampleOptions>()));
}

TEST(OptionsSchema, SaveAndLoadInEachState)
{
    ScopedUserDirs dirs;
    const QString key = QStringLiteral("Software\\Quorvel\\Schema\\");
    // The values also index the expect table below, so its rows must stay in this order. Selected
    // needs no step of its own, because saving "Second" leaves it selected.
    enum State { Empty, Selected, UnsavedEdits, Dangling };
    // The four passes share one store, and the order matters: Dangling runs after UnsavedEdits, so
    // its save must also remove the "Unsaved" subkey left by the pass before.
    for (const State state : {Empty, Selected, UnsavedEdits, Dangling}) {
        auto s = TZintOptions::CreateAt<TSampleSchema>(HKEY_CURRENT_USER, key);
        current(*s).Caption = "first";
        s->SaveElement("First");
        current(*s).Caption = "second";
        current(*s).Font->Size = 30;
        s->SaveElement("Second");
        if (state == Empty)
            s->ResetCurrent();
        if (state == UnsavedEdits) {
            s->MarkUnsaved();
            current(*s).Caption = "edited";
        }
        ASSERT_TRUE(s->Save().ok());
        if (state == Dangling) {
            // The name is changed in the store after the save, which leaves it pointing to an
            // element that was never saved.
            ASSERT_TRUE(Registry::current().openKey(HKEY_CURRENT_USER, key, platform::KEY_WRITE)
                            ->setValue(RegValue::string("CurrentElementName", "Missing")));
        }

        const auto k = Registry::current().openKey(HKEY_CURRENT_USER, key, platform::KEY_READ);
        EXPECT_EQ(k->value("Unsaved")->dwordValue(), state == UnsavedEdits ? 1u : 0u);
        EXPECT_EQ(Registry::current().keyExists(HKEY_CURRENT_USER, key + "Unsaved"), state == UnsavedEdits);
        EXPECT_EQ(k->value("SchemaElements\\Count"), std::nullopt);  // names are not paths
        EXPECT_EQ(Registry::current().openKey(HKEY_CURRENT_USER, key + "SchemaElements", platform::KEY_READ)
                      ->value("Count")->dwordValue(), 2u);

        auto back = TZintOptions::CreateAt<TSampleSchema>(HKEY_CURRENT_USER, key);
        SchemaEvents ev;
        ev.attach(*back);
        const LoadResult r = back->Load();
        ASSERT_TRUE(r.ok()) << state;
        EXPECT_EQ(ev.replaced.last(), true);
        QStringList names;
        back->GetElementNames(names);
        EXPECT_EQ(names, (QStringList{"First", "Second"})) << state;
        // A dangling name is kept as it was stored, but Current falls back to the defaults
        // ("Clock", size 10) and the load still counts as successful. With unsaved edits the font
        // size stays 30, since the working set was still a copy of "Second" when its caption was
        // edited.
        const struct {
            QString name, caption;
            bool unsaved;
            int fontSize;
        } expect[] = {
            {"", "Clock", false, 10},
            {"Second", "second", false, 30},
            {"", "edited", true, 30},
            {"Missing", "Clock", false, 10},
        };
        EXPECT_EQ(back->CurrentElementName(), expect[state].name) << state;
        EXPECT_EQ(back->Unsaved(), expect[state].unsaved) << state;
        EXPECT_EQ(current(*back).Caption, expect[state].caption) << state;
        EXPECT_EQ(current(*back).Font->Size, expect[state].fontSize) << state;
    }
}

TEST(OptionsSchema, ReadErrorsStopTheLoadAndAreReported)
{
    ScopedUserDirs dirs;
    const QString key = QStringLiteral("Software\\Quorvel\\Broken\\");
    const struct {
        const char *what;
        // Runs between the save and the load and removes one value that the schema needs for
        // reading.
        std::function<void()> damage;
        const char *names;
    } cases[] = {
        {"no Unsaved", [&] { Registry::current().openKey(HKEY_CURRENT_USER, key, platform::KEY_WRITE)->deleteValue("Unsaved"); }, "\"Unsaved\""},
        {"elements without Count", [&] { Registry::current().openKey(HKEY_CURRENT_USER, key + "SchemaElements", platform::KEY_WRITE)->deleteValue("Count"); }, "\"Count\""},
    };
    for (const auto &c : cases) {
        auto s = TZintOptions::CreateAt<TSampleSchema>(HKEY_CURRENT_USER, key);
        s->SaveElement("One");
        // The cases share a key. Saving again writes back the "Unsaved" value that the first case
        // deleted, so the second case fails only because of its own damage.
        ASSERT_TRUE(s->Save().ok());
        c.damage();
        auto back = TZintOptions::CreateAt<TSampleSchema>(HKEY_CURRENT_USER, key);
        SchemaEvents ev;
        ev.attach(*back);
        const LoadResult r = back->Load();
        ASSERT_FALSE(r.ok()) << c.what;
        EXPECT_TRUE(r.aborted) << c.what;
        EXPECT_TRUE(r.messages.first().contains(c.names)) << r.messages.first().toStdString();
        EXPECT_TRUE(r.messages.first().contains("Software\\Quorvel\\Broken")) << r.messages.first().toStdString();
        EXPECT_TRUE(ev.replaced.isEmpty()) << c.what;  // stopped before the end
        // A load that stopped must still leave a usable schema object behind.
        EXPECT_TRUE(back->IsReady());
    }
}

// A save that cannot commit is rolled back whole and says why.
TEST(OptionsSchema, FailedSaveIsReportedAndLeavesThePreviousContent)
{
    ScopedUserDirs dirs;
    const QString key = QStringLiteral("Software\\Quorvel\\Busy\\");
    auto s = TZintOptions::CreateAt<TSampleSchema>(HKEY_CURRENT_USER, key);
    current(*s).Caption = "old";
    s->SaveElement("Kept");
    ASSERT_TRUE(s->Save().ok());

    sqlite3 *other = nullptr;
    // Opens the registry file through a second SQLite connection, which stands for another program
    // using the store. BEGIN IMMEDIATE takes the write lock at once and holds it until the
    // ROLLBACK below, so the save in between cannot write.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(dirs.registryFile()).constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // A short wait keeps the test quick, since the save would otherwise wait for the lock. The
    // registry object is shared, so the timeout is set again once the lock is gone.
    Registry::current().setBusyTimeout(50);
    current(*s).Caption = "new";
    s->SaveElement("Added");
    const SaveResult st = s->Save();
    EXPECT_FALSE(st.ok());
    EXPECT_EQ(st.code, platform::RegError::Busy);
    EXPECT_TRUE(st.message.contains(dirs.registryFile())) << st.message.toStdString();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    Registry::current().setBusyTimeout(5000);

    auto back = TZintOptions::CreateAt<TSampleSchema>(HKEY_CURRENT_USER, key);
    ASSERT_TRUE(back->Load().ok());
    QStringList names;
    back->GetElementNames(names);
    // In memory there were already two elements and the caption "new". The store must show
    // neither: the failed save left no part of itself behind.
    EXPECT_EQ(names, QStringList{"Kept"});
    EXPECT_EQ(current(*back).Caption, "old");
}

} // namespace
} // namespace quorvel::test
