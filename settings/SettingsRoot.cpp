#include "settings/SettingsRoot.h"
#include "settings/SettingsObjects.h"

#include "options/CalendarOptions.h"
#include "options/ProgramOptions.h"
#include "options/SyncOptions.h"
#include "options/TextElementOptions.h"
#include "options/TrayClockOptions.h"
#include "platform/system/Autorun.h"
#include "platform/locale/LocaleFormat.h"
#include "strings/Localization.h"
#include "sync/TimeSyncEngine.h"

#include <memory>
#include <stdexcept>

namespace quorvel::settings {

using options::TZintOptions;
using detail::withoutTrailingBackslash;
using platform::HKEY_CURRENT_USER;
using platform::Registry;
using platform::RegStatus;

namespace {

// Positions in SettingsObjectTable(), for the typed accessors.
enum Slot { kProgram, kLayout, kTooltip, kClipboard, kCalendar, kDeskClock, kSync, kDefaults, kPosition, kSlotCount };

struct Root {
    std::unique_ptr<TZintOptions> objects[kSlotCount];  // in table order
    std::unique_ptr<sync::TTimeSyncEngine> engine;

    template <class T>
    T &at(Slot slot) const
    {
        T *object = qobject_cast<T *>(objects[slot].get());
        if (!object)
            throw std::logic_error(std::string("the settings table does not hold a ") + T::staticMetaObject.className());
        return *object;
    }
};

// The settings root is process-wide by nature: one per program, like the registry.
std::unique_ptr<Root> g_root;
int g_nesting = 0;

Root &root()
{
    if (!g_root)
        throw std::logic_error("the settings are used before InitializeSettings or after FinalizeSettings");
    return *g_root;
}

// Copies a key tree value by value, the way the registry moves a key. A key too deep to
// be made below the new root stops the copy with the reason.
RegStatus copyTree(Registry &store, const QString &from, const QString &to)
{
    qsizetype sourceRoot = -1;  // the length of the source root's stored path, once met
    return store.visitTree(HKEY_CURRENT_USER, from, platform::KEY_READ, [&](const platform::RegKey &source) {
        if (sourceRoot < 0)
            sourceRoot = source.path().size();
        RegStatus st;
        const QString path = to + source.path().mid(sourceRoot);
        const auto target = store.createKey(HKEY_CURRENT_USER, path, platform::KEY_ALL_ACCESS, &st);
        if (!target)
            return st;
        const auto values = source.values(&st);
        for (auto v = values.begin(); st.ok() && v != values.end(); ++v)
            st = target->setValue(*v);
        return st;
    });
}

// Step 1: the earlier product's settings move to this program's root when it has none;
// its autorun entry becomes this program's.
void migrateEarlierProduct(InitReport &report)
{
    Registry &store = Registry::current();
    const QString root = withoutTrailingBackslash(kRootKey);
    const QString earlier = withoutTrailingBackslash(kEarlierRootKey);
    if (!store.keyExists(HKEY_CURRENT_USER, root) && store.keyExists(HKEY_CURRENT_USER, earlier)) {
        // One transaction: a move that fails half-way leaves both trees as they were, and
        // the earlier product's plain-text secrets arrive protected.
        Registry::Transaction tx(store, Registry::Transaction::Write);
        RegStatus st = tx.status();
        if (st.ok())
            st = copyTree(store, earlier, root);
        if (st.ok())
            st = store.deleteTree(HKEY_CURRENT_USER, earlier);
        if (st.ok())
            st = SealSettingsSecrets();
        if (st.ok())
            st = tx.commit();
        if (!st.ok())
            report.add(QStringLiteral("The earlier settings could not be moved: %1").arg(st.message));
    }
    if (platform::autorunEntryExists(kEarlierAutorunName)) {
        // The old entry goes only once the new one stands, so the user keeps starting up.
        const platform::AutorunResult on = options::TProgramOptions::SetAutorun(true);
        report.add(on.ok() ? platform::removeAutorunEntry(kEarlierAutorunName) : on);
    }
}

// Whether the store holds the value; one that cannot be read counts as held, so that
// nothing the user may have chosen is replaced.
bool valueStored(const QString &key, const QString &name)
{
    RegStatus st;
    std::optional<platform::RegValue> value;
    if (const auto k = Registry::current().openKey(HKEY_CURRENT_USER, key, platform::KEY_READ, &st))
        value = k->value(name, &st);
    return value || st.code != platform::RegError::NotFound;
}

// A first start follows the locale in what the user never chose. The language: while no
// LanguageFile value is stored (an empty one is the default language, chosen), the one
// of the messages' locale when there is a file for it; that choice is stored.
void chooseLanguageFromLocale(options::TProgramOptions &program, InitReport &report)
{
    const QString key = withoutTrailingBackslash(program.RegistryKey());
    const QString valueName = QStringLiteral("LanguageFile");
    if (valueStored(key, valueName))
        return;
    const std::optional<QString> language = strings::languageForLocale(platform::LocaleFormatter::userMessagesLocale());
    if (!language)
        return;
    program.LanguageFile = *language;
    RegStatus st;
    if (const auto k = Registry::current().createKey(HKEY_CURRENT_USER, key, platform::KEY_ALL_ACCESS, &st))
        st = k->setValue(platform::RegValue::string(valueName, *language));
    if (!st.ok())
        report.add(QStringLiteral("The language \"%1\" could not be stored: %2").arg(*language, st.message));
}

} // namespace

InitReport InitializeSettings(InitMode mode)
{
    InitReport report;
    if (g_nesting++ > 0)
        return report;
    const bool writes = mode == InitMode::Full;
    try {
        if (writes)
            migrateEarlierProduct(report);
        strings::InitDefaultStrings();
        if (writes)
            if (const options::SaveResult seeded = options::SeedDefaultServerLists(HKEY_CURRENT_USER, SettingsKey(QStringLiteral("SyncEngine")));
                !seeded.ok())
                report.add(QStringLiteral("The default time servers could not be stored: %1").arg(seeded.message));

        // Opening a missing store would make it: a reader takes the defaults instead.
        Registry *store = writes ? &Registry::current() : Registry::currentIfExists();
        auto r = std::make_unique<Root>();
        const std::span<const SettingsObjectInfo> table = SettingsObjectTable();
        if (table.size() != kSlotCount)
            throw std::logic_error("the settings table and the root's slots differ");
        for (int i = 0; i < kSlotCount; ++i)
            r->objects[i] = detail::createSettingsObject(table[size_t(i)], mode, store, report);
        r->engine = std::make_unique<sync::TTimeSyncEngine>();
        r->engine->SetOptions(&r->at<options::TSyncEngineOptions>(kSync));
        if (writes)
            chooseLanguageFromLocale(r->at<options::TProgramOptions>(kProgram), report);
        g_root = std::move(r);

        const QString &language = g_root->at<options::TProgramOptions>(kProgram).LanguageFile;
        if (!language.isEmpty())
            report.absorb(strings::LoadLanguageFile(strings::LanguageFilePath(language)));
    } catch (...) {
        g_root.reset();
        strings::FreeStrings();
        g_nesting = 0;
        throw;
    }
    return report;
}

void FinalizeSettings()
{
    if (g_nesting == 0 || --g_nesting > 0)
        return;
    if (g_root) {
        Root &r = *g_root;
        // The program options last, since freeing them unregisters the hotkeys; then the
        // engine, which aborts a run and waits for its worker.
        for (int i = kSlotCount - 1; i > kProgram; --i)
            r.objects[i].reset();
        r.objects[kProgram].reset();
        r.engine.reset();
        g_root.reset();
    }
    strings::FreeStrings();
}

bool SettingsInitialized() { return g_root != nullptr; }

options::TProgramOptions &Program() { return root().at<options::TProgramOptions>(kProgram); }
options::TTrayClockLayoutSchema &TrayClockLayoutSchema() { return root().at<options::TTrayClockLayoutSchema>(kLayout); }
options::TTextElementSchema &TooltipSchema() { return root().at<options::TTextElementSchema>(kTooltip); }
options::TTextElementSchema &CopyToClipboardSchema() { return root().at<options::TTextElementSchema>(kClipboard); }
options::TCalendarSchema &CalendarSchema() { return root().at<options::TCalendarSchema>(kCalendar); }
options::TTextElementSchema &DeskClockSchema() { return root().at<options::TTextElementSchema>(kDeskClock); }
options::TSyncEngineOptions &SyncEngineOptions() { return root().at<options::TSyncEngineOptions>(kSync); }
options::TTrayClockDefaultOptions &TrayClockDefaults() { return root().at<options::TTrayClockDefaultOptions>(kDefaults); }
options::TTrayClockPositionOptions &TrayClockPosition() { return root().at<options::TTrayClockPositionOptions>(kPosition); }
sync::TTimeSyncEngine &SyncEngine() { return *root().engine; }

options::TZintOptions *SettingsObject(const QString &name)
{
    Root &r = root();
    for (int i = 0; i < kSlotCount; ++i)
        if (QString::fromLatin1(SettingsObjectTable()[size_t(i)].name).compare(name, Qt::CaseInsensitive) == 0)
            return r.objects[i].get();
    return nullptr;
}

} // namespace quorvel::settings
