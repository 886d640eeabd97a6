#include "settings/SettingsRoot.h"

#include "options/CalendarOptions.h"
#include "options/ProgramOptions.h"
#include "options/SyncOptions.h"
#include "options/TextElementOptions.h"
#include "options/TrayClockOptions.h"
#include "platform/Autorun.h"
#include "strings/Localization.h"
#include "sync/TimeSyncEngine.h"

#include <memory>
#include <stdexcept>

namespace quorvel::settings {

using options::TZintOptions;
using platform::HKEY_CURRENT_USER;
using platform::Registry;
using platform::RegStatus;

namespace {

// The process-wide objects, in creation order.
struct Root {
    std::unique_ptr<options::TProgramOptions> program;
    std::unique_ptr<options::TTrayClockLayoutSchema> layout;
    std::unique_ptr<options::TTextElementSchema> tooltip;
    std::unique_ptr<options::TTextElementSchema> clipboard;
    std::unique_ptr<options::TCalendarSchema> calendar;
    std::unique_ptr<options::TTextElementSchema> deskClock;
    std::unique_ptr<options::TSyncEngineOptions> sync;
    std::unique_ptr<options::TTrayClockDefaultOptions> defaults;
    std::unique_ptr<options::TTrayClockPositionOptions> position;
    std::unique_ptr<sync::TTimeSyncEngine> engine;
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

QString withoutTrailingBackslash(const QString &key) { return key.endsWith(QLatin1Char('\\')) ? key.chopped(1) : key; }

// Copies a key tree value by value, the way the registry moves a key.
RegStatus copyTree(Registry &store, const QString &from, const QString &to)
{
    RegStatus st;
    const auto source = store.openKey(HKEY_CURRENT_USER, from, platform::KEY_READ, &st);
    if (!source)
        return st;
    const auto target = store.createKey(HKEY_CURRENT_USER, to, platform::KEY_ALL_ACCESS, &st);
    if (!target)
        return st;
    const auto values = source->values(&st);
    if (!st.ok())
        return st;
    for (const auto &v : values)
        if (st = target->setValue(v); !st.ok())
            return st;
    const QStringList subkeys = source->subkeyNames(&st);
    if (!st.ok())
        return st;
    for (const QString &name : subkeys)
        if (st = copyTree(store, from + QLatin1Char('\\') + name, to + QLatin1Char('\\') + name); !st.ok())
            return st;
    return st;
}

// Step 1: the earlier product's settings move to this program's root when it has none;
// its autorun entry becomes this program's.
void migrateEarlierProduct(InitReport &report)
{
    Registry &store = Registry::current();
    const QString root = withoutTrailingBackslash(kRootKey);
    const QString earlier = withoutTrailingBackslash(kEarlierRootKey);
    if (!store.keyExists(HKEY_CURRENT_USER, root) && store.keyExists(HKEY_CURRENT_USER, earlier)) {
        // One transaction: a move that fails half-way leaves both trees as they were.
        Registry::Transaction tx(store, Registry::Transaction::Write);
        RegStatus st = tx.status();
        if (st.ok())
            st = copyTree(store, earlier, root);
        if (st.ok())
            st = store.deleteTree(HKEY_CURRENT_USER, earlier);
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

template <class T>
std::unique_ptr<T> createLoaded(const QString &name, bool load, InitReport &report)
{
    auto object = TZintOptions::CreateAt<T>(HKEY_CURRENT_USER, SettingsKey(name));
    if (load)
        if (const options::LoadResult loaded = object->Load(); !loaded.ok())
            report.add(QStringLiteral("Settings \"%1\": %2").arg(name, loaded.joined()));
    return object;
}

} // namespace

QString SettingsKey(const QString &name) { return kRootKey + name + QLatin1Char('\\'); }

InitReport InitializeSettings()
{
    InitReport report;
    if (g_nesting++ > 0)
        return report;
    try {
        migrateEarlierProduct(report);
        strings::InitDefaultStrings();
        if (const options::SaveResult seeded = options::SeedDefaultServerLists(HKEY_CURRENT_USER, SettingsKey(QStringLiteral("SyncEngine")));
            !seeded.ok())
            report.add(QStringLiteral("The default time servers could not be stored: %1").arg(seeded.message));

        auto r = std::make_unique<Root>();
        r->program = createLoaded<options::TProgramOptions>(QStringLiteral("Program"), true, report);
        r->layout = createLoaded<options::TTrayClockLayoutSchema>(QStringLiteral("TrayClock\\LayoutSchema"), true, report);
        r->tooltip = createLoaded<options::TTextElementSchema>(QStringLiteral("TrayClock\\TooltipSchema"), true, report);
        r->clipboard = createLoaded<options::TTextElementSchema>(QStringLiteral("CopyToClipboardSchema"), true, report);
        r->calendar = createLoaded<options::TCalendarSchema>(QStringLiteral("CalendarSchema"), true, report);
        r->deskClock = createLoaded<options::TTextElementSchema>(QStringLiteral("DeskClockSchema"), true, report);
        r->sync = createLoaded<options::TSyncEngineOptions>(QStringLiteral("SyncEngine"), true, report);
        // The hook library reports these; they are read when it says so.
        r->defaults = createLoaded<options::TTrayClockDefaultOptions>(QStringLiteral("TrayClock\\Defaults"), false, report);
        r->position = createLoaded<options::TTrayClockPositionOptions>(QStringLiteral("TrayClock\\Position"), false, report);
        r->engine = std::make_unique<sync::TTimeSyncEngine>();
        r->engine->SetOptions(r->sync.get());
        g_root = std::move(r);

        if (!g_root->program->LanguageFile.isEmpty())
            strings::LoadLanguageFile(strings::LanguageFilePath(g_root->program->LanguageFile));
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
        r.defaults.reset();
        r.position.reset();
        r.layout.reset();
        r.tooltip.reset();
        r.clipboard.reset();
        r.calendar.reset();
        r.deskClock.reset();
        r.sync.reset();
        r.program.reset();  // unregisters its hotkeys
        r.engine.reset();   // aborts a run and waits for its worker
        g_root.reset();
    }
    strings::FreeStrings();
}

bool SettingsInitialized() { return g_root != nullptr; }

options::TProgramOptions &Program() { return *root().program; }
options::TTrayClockLayoutSchema &TrayClockLayoutSchema() { return *root().layout; }
options::TTextElementSchema &TooltipSchema() { return *root().tooltip; }
options::TTextElementSchema &CopyToClipboardSchema() { return *root().clipboard; }
options::TCalendarSchema &CalendarSchema() { return *root().calendar; }
options::TTextElementSchema &DeskClockSchema() { return *root().deskClock; }
options::TSyncEngineOptions &SyncEngineOptions() { return *root().sync; }
options::TTrayClockDefaultOptions &TrayClockDefaults() { return *root().defaults; }
options::TTrayClockPositionOptions &TrayClockPosition() { return *root().position; }
sync::TTimeSyncEngine &SyncEngine() { return *root().engine; }

RegStatus DeleteSettingsKey(const QString &name)
{
    const RegStatus st = Registry::current().deleteTree(HKEY_CURRENT_USER, withoutTrailingBackslash(SettingsKey(name)));
    return st.code == platform::RegError::NotFound ? RegStatus::success() : st;
}

QStringList SettingsObjectNames()
{
    return {QStringLiteral("Program"),          QStringLiteral("TrayClock\\LayoutSchema"),
            QStringLiteral("TrayClock\\TooltipSchema"), QStringLiteral("CopyToClipboardSchema"),
            QStringLiteral("CalendarSchema"),   QStringLiteral("DeskClockSchema"),
            QStringLiteral("SyncEngine"),       QStringLiteral("TrayClock\\Defaults"),
            QStringLiteral("TrayClock\\Position")};
}

options::TZintOptions *SettingsObject(const QString &name)
{
    Root &r = root();
    options::TZintOptions *const objects[] = {r.program.get(),  r.layout.get(), r.tooltip.get(),
                                r.clipboard.get(), r.calendar.get(), r.deskClock.get(),
                                r.sync.get(),     r.defaults.get(), r.position.get()};
    const QStringList names = SettingsObjectNames();
    for (qsizetype i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return objects[i];
    return nullptr;
}

} // namespace quorvel::settings
