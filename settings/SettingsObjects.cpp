// The table of the process-wide settings objects and what works on their stored form without
// the settings root: names, a read of one object, the sealing of their secrets, deletion.
// It is apart from SettingsRoot.cpp so that quorvelctl reads settings without linking the
// root's engine (and with it libcurl).
#include "settings/SettingsObjects.h"

#include "options/CalendarOptions.h"
#include "options/ProgramOptions.h"
#include "options/SecretProperties.h"
#include "options/SyncOptions.h"
#include "options/TextElementOptions.h"
#include "options/TrayClockOptions.h"
#include "platform/locale/LocaleFormat.h"

namespace quorvel::settings {

using options::TZintOptions;
using detail::withoutTrailingBackslash;
using platform::HKEY_CURRENT_USER;
using platform::Registry;
using platform::RegStatus;

namespace {

const SettingsObjectInfo kTable[] = {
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

// The calendar's first day of the week is the locale's while no calendar schema is stored.
void weekStartFromLocale(options::TCalendarSchema &schema, Registry *store)
{
    const QLocale locale = platform::LocaleFormatter::userDefaultLocale();
    if (locale.language() == QLocale::C
        || (store && store->keyExists(HKEY_CURRENT_USER, withoutTrailingBackslash(schema.RegistryKey()))))
        return;
    using Day = options::TMonthCalOptions::TDayOfTheWeek;
    schema.CurrentAs<options::TCalendarOptions>()->MonthCalendar->WeekStartsOn = Day(locale.firstDayOfWeek() - Qt::Monday);
}

} // namespace

namespace detail {

std::unique_ptr<TZintOptions> createSettingsObject(const SettingsObjectInfo &info, InitMode mode, Registry *store,
                                                   InitReport &report)
{
    const QString name = QString::fromLatin1(info.name);
    auto object = TZintOptions::CreateAt(info.cls, HKEY_CURRENT_USER, SettingsKey(name));
    if (info.loadedAtStart && store) {
        const options::LoadResult loaded = mode == InitMode::Full
            ? object->Load()
            : object->LoadFromRegistry(object->RootKey(), object->RegistryKey(), true);
        if (!loaded.ok())
            report.add(QStringLiteral("Settings \"%1\": %2").arg(name, loaded.joined()));
    }
    if (auto *calendar = qobject_cast<options::TCalendarSchema *>(object.get()))
        weekStartFromLocale(*calendar, store);
    return object;
}

} // namespace detail

std::span<const SettingsObjectInfo> SettingsObjectTable() { return kTable; }

QStringList SettingsObjectNames()
{
    QStringList names;
    for (const SettingsObjectInfo &info : kTable)
        names << QString::fromLatin1(info.name);
    return names;
}

std::unique_ptr<TZintOptions> ReadSettingsObject(const QString &name, InitReport &report)
{
    for (const SettingsObjectInfo &info : kTable)
        if (QString::fromLatin1(info.name).compare(name, Qt::CaseInsensitive) == 0)
            return detail::createSettingsObject(info, InitMode::ReadOnly, Registry::currentIfExists(), report);
    return nullptr;
}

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

} // namespace quorvel::settings
