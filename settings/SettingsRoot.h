// The settings root: where every process-wide option object lives in the registry, their
// creation and loading at start (with the move of the earlier product's settings), and
// their release at the end.
#pragma once

#include "options/SettingsKeys.h"
#include "platform/store/Registry.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <span>

namespace quorvel::options {
class TZintOptions;
class TProgramOptions;
class TTrayClockLayoutSchema;
class TTextElementSchema;
class TSyncEngineOptions;
class TTrayClockDefaultOptions;
class TTrayClockPositionOptions;
class TCalendarSchema;
} // namespace quorvel::options

namespace quorvel::sync {
class TTimeSyncEngine;
}

namespace quorvel::settings {

using options::kEarlierRootKey;
using options::kRootKey;
using options::SettingsKey;

// The autorun entry of the earlier product.
inline const QString kEarlierAutorunName = QStringLiteral("Moretta 2");

// The process-wide settings objects, in creation order.
struct SettingsObjectInfo {
    const char *name;          // the key below the root, e.g. "TrayClock\\LayoutSchema"
    const QMetaObject *cls;    // its option class
    bool loadedAtStart;        // false: read when the hook library reports it
};
std::span<const SettingsObjectInfo> SettingsObjectTable();

// What went wrong while the settings were set up: none of it stops the program (missing
// or damaged values load as defaults), but the user should learn of it.
using InitReport = platform::Report;

// Runs once; later calls only count (each needs its FinalizeSettings). Defaults that come
// from the system fonts and palette are the desktop's where the process installed the
// desktop platform, else the headless ones. What the user never chose follows the locale:
// with no stored Program\LanguageFile, the language file named for the language of
// LC_ALL/LC_MESSAGES/LANG (stored as the choice); with no stored calendar schema, the
// calendar's first day of the week.
//
// ReadOnly is for readers that look at the settings (quorvelctl): the store is read as it
// is, with nothing moved, seeded, chosen, sealed or created; a missing store means the
// defaults.
enum class InitMode { Full, ReadOnly };
InitReport InitializeSettings(InitMode mode = InitMode::Full);
// The counterpart: frees everything once the last caller finalises.
void FinalizeSettings();
bool SettingsInitialized();

// The process-wide objects, valid from the end of initialisation until finalisation.
options::TProgramOptions &Program();
options::TTrayClockLayoutSchema &TrayClockLayoutSchema();
options::TTextElementSchema &TooltipSchema();
options::TTextElementSchema &CopyToClipboardSchema();
options::TCalendarSchema &CalendarSchema();
options::TTextElementSchema &DeskClockSchema();
options::TSyncEngineOptions &SyncEngineOptions();
options::TTrayClockDefaultOptions &TrayClockDefaults();
options::TTrayClockPositionOptions &TrayClockPosition();
// The synchronisation engine, handed the "SyncEngine" options.
sync::TTimeSyncEngine &SyncEngine();

// Protects the secret values stored for every settings object, below this program's root
// and the earlier product's (options::SealStoredSecrets): the move at start, a .reg import
// and an export call it, so that no secret is kept or shown in plain text.
platform::RegStatus SealSettingsSecrets();

// Deletes a key below the root with its subkeys; a missing key is no error.
platform::RegStatus DeleteSettingsKey(const QString &name);

// The key names below the root of the process-wide objects, in creation order.
QStringList SettingsObjectNames();
// One of them by its key name (any case), read as InitMode::ReadOnly reads it and owned by
// the caller, with no settings root: for readers that look at one object (quorvelctl
// settings show). Null for an unknown name; load problems are added to report. Like the
// names, the table, SealSettingsSecrets and DeleteSettingsKey, it links none of the root.
std::unique_ptr<options::TZintOptions> ReadSettingsObject(const QString &name, InitReport &report);
// A process-wide object by its key name ("Program", "CalendarSchema", ...), or null.
options::TZintOptions *SettingsObject(const QString &name);

} // namespace quorvel::settings
