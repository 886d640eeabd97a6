#include "settings/SettingsRoot.h"

#include "options/CalendarOptions.h"
#include "options/ProgramOptions.h"
#include "options/SecretProperties.h"
#include "options/SyncOptions.h"
#include "options/TextElementOptions.h"
#include "options/TrayClockOptions.h"
#include "platform/Autorun.h"
#include "platform/LocaleFormat.h"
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

// Positions in the table below, for the typed accessors.
enum Slot { kProgram, kLayout, kTooltip, kClipboard, kCalendar, kDeskClock, kSync, kDefaults, kPosition, kSlotCount };

const SettingsObjectInfo kTable[kSlotCount] = {
    {"Program", &options::TProgramOptions::staticMetaObject, true},
    {"TrayClock\\LayoutSchema", &options::TTrayClockLayoutSchema::staticMetaObject, true},
    {"TrayClock\\TooltipSchema", &options::TTextElementSchema::staticMetaObject, true},
    {"CopyToClipboardSchema", &options::TTextElementSchema::staticMetaObject, true},
    {"CalendarSchema", &options::TCalendarSchema::staticMetaObject, true},
    {"DeskClockSchema", &options::TTextElementSchema::staticMetaObject, true},
    {"SyncEngine", &options::TSyncEngineOptions::staticMetaObject, true},
    // The hook library reports these; they are read when it says so.
    {"TrayClock\\Defaults", &options::TTrayClockDefaultOptions::staticMetaObject, false},
    {"TrayClock\\Position", &options::TTrayClockPositionOptions::staticMetaObject, false},
};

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

QString withoutTrailingBackslash(const QString &key) { return key.endsWith(QLatin1Char('\\')) ? key.chopped(1) : key; }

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

// The calendar's first day of the week is the locale's while no calendar schema is stored.
// A null store is one that does not exist.
void weekStartFromLocale(options::TCalendarSchema &schema, Registry *store)
{
    const QLocale locale = platform::LocaleFormatter::userDefaultLocale();
    if (locale.language() == QLocale::C
        || (store && store->keyExists(HKEY_CURRENT_USER, withoutTrailingBackslash(schema.RegistryKey()))))
        return;
    using Day = options::TMonthCalOptions::TDayOfTheWeek;
    schema.CurrentAs<options::TCalendarOptions>()->MonthCalendar->WeekStartsOn = Day(locale.firstDayOfWeek() - Qt::Monday);
}

// Loads the object unless there is no store to load it from.
std::unique_ptr<TZintOptions> createLoaded(const SettingsObjectInfo &info, bool storeExists, InitReport &report)
{
    const QString name = QString::fromLatin1(info.name);
    auto object = TZintOptions::CreateAt(info.cls, HKEY_CURRENT_USER, SettingsKey(name));
    if (info.loadedAtStart && storeExists)
        if (const options::LoadResult loaded = object->Load(); !loaded.ok())
            report.add(QStringLiteral("Settings \"%1\": %2").arg(name, loaded.joined()));
    return object;
}

} // namespace

std::span<const SettingsObjectInfo> SettingsObjectTable() { return kTable; }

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
        for (int i = 0; i < kSlotCount; ++i)
            r->objects[i] = createLoaded(kTable[i], store != nullptr, report);
        r->engine = std::make_unique<sync::TTimeSyncEngine>();
        r->engine->SetOptions(&r->at<options::TSyncEngineOptions>(kSync));
        if (writes)
            chooseLanguageFromLocale(r->at<options::TProgramOptions>(kProgram), report);
        weekStartFromLocale(r->at<options::TCalendarSchema>(kCalendar), store);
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

RegStatus SealSettingsSecrets()
{
    for (const QString &root : {kRootKey, kEarlierRootKey})
        for (const SettingsObjectInfo &info : kTable)
            if (const RegStatus st = options::SealStoredSecrets(info.cls, HKEY_CURRENT_USER,
                                                                root + QLatin1String(info.name) + QLatin1Char('\\'));
                !st.ok())
                return st;
    return RegStatus::success();
}

RegStatus DeleteSettingsKey(const QString &name)
{
    const RegStatus st = Registry::current().deleteTree(HKEY_CURRENT_USER, withoutTrailingBackslash(SettingsKey(name)));
    return st.code == platform::RegError::NotFound ? RegStatus::success() : st;
}

QStringList SettingsObjectNames()
{
    QStringList names;
    for (const SettingsObjectInfo &info : kTable)
        names << QString::fromLatin1(info.name);
    return names;
}

options::TZintOptions *SettingsObject(const QString &name)
{
    Root &r = root();
    for (int i = 0; i < kSlotCount; ++i)
        if (QString::fromLatin1(kTable[i].name).compare(name, Qt::CaseInsensitive) == 0)
            return r.objects[i].get();
    return nullptr;
}

} // namespace quorvel::settings
