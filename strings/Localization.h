// The process-wide localisation table: every text that code shows is fetched by id.
// Filled at start from the built-in "DefStrings" resource, then overridden from the
// chosen language file ("<data folder>/<language>.lng"). Qt Core only: the walk that
// applies form resources to widgets lives with the windows (widgets/ComponentLocalization.h).
#pragma once

#include "platform/Status.h"
#include "strings/TextEscapes.h"
#include "strings/TextFormat.h"

#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace quorvel::core {
class IniFile;
}

namespace quorvel::strings {

struct TLocalizedString {
    qint32 id = 0;
    QString text;  // as stored: escapes are decoded when the text is fetched
};

// Discards any table, creates one from the "DefStrings" resource and clears
// LanguageFileLoaded. Throws ResourceError when the resource is missing.
void InitDefaultStrings();

// What loading a language file met. The user should learn of each problem; none of them
// undoes the file's valid lines.
// The messages: "FILE:LINE: invalid UTF-8", or why the file could not be read (missing,
// not a regular file, larger than kMaxLanguageFileBytes).
struct LanguageFileResult : platform::Report {
    bool loaded = false;  // false only when there is no table
    explicit operator bool() const { return loaded; }
};

inline constexpr qint64 kMaxLanguageFileBytes = 16 << 20;

// Merges the "Common" section of the INI file at fullPath (UTF-8, or UTF-16 with a
// byte-order mark) into the table and sets LanguageFileLoaded, even when the file cannot
// be read or has no such section (the defaults then stay in force).
LanguageFileResult LoadLanguageFile(const QString &fullPath);

// Merges the "Common" section of ini: keys are decimal ids (others and ids below 1 are
// skipped), empty values and values whose line was not valid text keep the text in force.
// Returns the number of texts merged.
int MergeCommonSection(const core::IniFile &ini);

// The text with that id after escape decoding, or "" when there is none. A translation
// that cannot be decoded, or whose placeholders differ in number or kind from those of the
// built-in text, is not used: the built-in text is, and the problem is logged once.
QString GetLocalizedString(int id);

// What a translation of id gives: its decoded text, or why the built-in text is used
// instead ("Numeric constant too large. ...", placeholders that differ).
struct TextCheck {
    QString decoded;
    std::optional<QString> problem;
};
TextCheck checkTranslation(int id, const QString &translation);

// Why the table's text of id is not the one shown, or nothing.
std::optional<QString> TextProblem(int id);

// Replaces the text of id or appends it; false when there is no table.
bool SetLocalizedString(int id, const QString &text);

// Frees the table and clears LanguageFileLoaded.
void FreeStrings();

bool LanguageFileLoaded();
// Whether the texts in force are written right to left: as the loaded language file's
// "RightToLeft" key in its "Common" section says ("1"; a file without it is left to right),
// else as the default locale's script is written.
bool LanguageRightToLeft();
// Whether a table exists (between InitDefaultStrings and FreeStrings).
bool StringsInitialised();
// The table in its order (empty when there is none).
QList<TLocalizedString> LocalizedStrings();

// The built-in text of id (before any language file), or nothing.
std::optional<QString> DefaultLocalizedString(int id);

// The text of id (as GetLocalizedString gives it) with its placeholders filled. Throws
// std::invalid_argument when the arguments do not fit that text (a fault of the caller).
QString FormatLocalizedList(int id, const QList<FormatArg> &args);
template <typename... Args>
QString FormatLocalized(int id, const Args &...args)
{
    return FormatLocalizedList(id, QList<FormatArg>{FormatArg(args)...});
}

// The entries of the language choice: text 21002 ("<Default Language>") first, then the
// name without extension of every "*.lng" file in the folders, in folder order and each
// folder's directory order; a name found again in a later folder is not listed again.
QStringList LanguageList(const QStringList &folders);
QStringList LanguageList(const QString &folder);
// The same for the language folders (platform::dataSearchPath(): the user's first).
QStringList LanguageList();

// The language of LanguageList whose name is the locale's language in English
// (QLocale::languageToString: "German" for de_DE), case aside; nothing for the C locale or
// a language without a file.
std::optional<QString> languageForLocale(const QLocale &locale);

// The file that a LanguageFile setting names: the first of the language folders that has
// it, else the program's data folder + name + ".lng".
QString LanguageFilePath(const QString &languageFile);

} // namespace quorvel::strings
