#include "strings/Localization.h"

#include "core/IniFile.h"
#include "platform/system/DataFolder.h"
#include "resources/Resources.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QSet>
#include <memory>

using namespace quorvel::resources;

using namespace quorvel::core;

namespace quorvel::strings {

Q_LOGGING_CATEGORY(lcStrings, "quorvel.strings", QtWarningMsg)

namespace {

const QString kCommon = QStringLiteral("Common");
const QString kRightToLeftKey = QStringLiteral("RightToLeft");

struct StringTable {
    QList<TLocalizedString> entries;   // file order, ids unique
    QHash<qint32, qsizetype> index;    // id -> position in entries
    QHash<qint32, QString> builtIn;    // the "DefStrings" texts, for checking translations
    QSet<qint32> reported;             // ids whose unused translation has been logged
    std::optional<bool> rightToLeft;   // what the language file's RightToLeft key says
};

// The one table of the process, as the shell's lifecycle defines it.
std::unique_ptr<StringTable> g_table;
bool g_languageFileLoaded = false;

// A decimal id; -1 when the text is not a decimal number.
int parseId(const QString &text)
{
    bool ok = false;
    const int id = text.toInt(&ok, 10);
    return ok ? id : -1;
}

// The "*.lng" files of a folder (any case of the extension), in directory order.
QFileInfoList languageFiles(const QString &folder)
{
    return QDir(folder).entryInfoList({QStringLiteral("*.lng")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
}

const QString *rawText(int id)
{
    if (!g_table)
        return nullptr;
    const auto it = g_table->index.constFind(id);
    return it == g_table->index.cend() ? nullptr : &g_table->entries[*it].text;
}

QString placeholderKindsText(const QList<PlaceholderKind> &kinds)
{
    if (kinds.isEmpty())
        return QStringLiteral("none");
    QStringList names;
    for (PlaceholderKind k : kinds)
        names << (k == PlaceholderKind::Integer ? QStringLiteral("number")
                  : k == PlaceholderKind::String ? QStringLiteral("text")
                                                 : QStringLiteral("decimal"));
    return names.join(QStringLiteral(", "));
}

// The built-in texts are ours: one that cannot be decoded is shown as written.
QString decodedBuiltIn(const std::optional<QString> &builtIn)
{
    if (!builtIn)
        return QString();
    try {
        return decodeEscapes(*builtIn);
    } catch (const EscapeError &) {
        return *builtIn;
    }
}

// The text of id that is shown: the table's, unless it cannot be decoded or its
// placeholders differ from the built-in text's; then the built-in text, logged once.
QString textInForce(int id)
{
    const QString *current = rawText(id);
    if (!current)
        return QString();
    const std::optional<QString> builtIn = DefaultLocalizedString(id);
    if (builtIn && *current == *builtIn)
        return decodedBuiltIn(builtIn);
    const TextCheck check = checkTranslation(id, *current);
    if (!check.problem)
        return check.decoded;
    if (!g_table->reported.contains(id)) {
        g_table->reported.insert(id);
        qCWarning(lcStrings, "text %d: %s", id, qUtf8Printable(*check.problem));
    }
    return decodedBuiltIn(builtIn);
}

} // namespace

TextCheck checkTranslation(int id, const QString &translation)
{
    TextCheck check;
    try {
        check.decoded = decodeEscapes(translation);
    } catch (const EscapeError &e) {
        check.problem = QStringLiteral("%1 The built-in text is used.").arg(QString::fromUtf8(e.what()));
        return check;
    }
    const std::optional<QString> builtIn = DefaultLocalizedString(id);
    if (!builtIn)
        return check;
    const QList<PlaceholderKind> wanted = placeholderKinds(decodedBuiltIn(builtIn));
    const QList<PlaceholderKind> given = placeholderKinds(check.decoded);
    if (given != wanted)
        check.problem = QStringLiteral("its placeholders (%1) differ from the built-in text's (%2), so the built-in text is used")
                            .arg(placeholderKindsText(given), placeholderKindsText(wanted));
    return check;
}

std::optional<QString> TextProblem(int id)
{
    const QString *current = rawText(id);
    if (!current || *current == DefaultLocalizedString(id))
        return std::nullopt;
    return checkTranslation(id, *current).problem;
}

void InitDefaultStrings()
{
    g_table.reset();
    g_languageFileLoaded = false;
    const IniFile defaults = IniFile::parse(resourceText(QStringLiteral("DefStrings")));
    g_table = std::make_unique<StringTable>();
    MergeCommonSection(defaults);
    for (const TLocalizedString &s : g_table->entries)
        g_table->builtIn.insert(s.id, s.text);
}

int MergeCommonSection(const IniFile &ini)
{
    if (!g_table || !ini.hasSection(kCommon))
        return 0;
    int merged = 0;
    for (const IniFile::Entry &e : ini.entries(kCommon)) {
        const int id = parseId(e.key);
        // A key written twice reads as its first value, as every lookup by key does.
        const IniFile::Entry *first = ini.findEntry(kCommon, e.key);
        if (id <= 0 || !first->valid || first->value.isEmpty())
            continue;
        SetLocalizedString(id, first->value);
        ++merged;
    }
    return merged;
}

LanguageFileResult LoadLanguageFile(const QString &fullPath)
{
    LanguageFileResult result;
    if (!g_table)
        return result;
    if (const platform::Result<IniFile> ini = IniFile::load(fullPath, kMaxLanguageFileBytes)) {
        result.messages = ini->encodingProblems(fullPath);
        MergeCommonSection(*ini);
        // A language written right to left says so; a file without the key is left to right.
        const IniFile::Entry *rtl = ini->findEntry(kCommon, kRightToLeftKey);
        g_table->rightToLeft = rtl && rtl->valid && rtl->value.trimmed() == QLatin1String("1");
    } else {
        result.add(ini.status());
    }
    g_languageFileLoaded = true;
    result.loaded = true;
    return result;
}

QString GetLocalizedString(int id) { return textInForce(id); }

bool SetLocalizedString(int id, const QString &text)
{
    if (!g_table)
        return false;
    const auto it = g_table->index.constFind(id);
    if (it != g_table->index.cend()) {
        g_table->entries[*it].text = text;
    } else {
        g_table->index.insert(id, g_table->entries.size());
        g_table->entries.append(TLocalizedString{id, text});
    }
    return true;
}

void FreeStrings()
{
    g_table.reset();
    g_languageFileLoaded = false;
}

bool LanguageFileLoaded() { return g_languageFileLoaded; }

bool LanguageRightToLeft()
{
    if (g_languageFileLoaded && g_table && g_table->rightToLeft)
        return *g_table->rightToLeft;
    return QLocale().textDirection() == Qt::RightToLeft;
}
bool StringsInitialised() { return bool(g_table); }
QList<TLocalizedString> LocalizedStrings() { return g_table ? g_table->entries : QList<TLocalizedString>{}; }

std::optional<QString> DefaultLocalizedString(int id)
{
    if (!g_table)
        return std::nullopt;
    const auto it = g_table->builtIn.constFind(id);
    return it == g_table->builtIn.cend() ? std::nullopt : std::optional<QString>(*it);
}

QString FormatLocalizedList(int id, const QList<FormatArg> &args)
{
    // The text in force has the built-in text's placeholders (or there is none), and they
    // are compared after decoding, so an escape such as "\x25" cannot bring in another.
    return formatText(textInForce(id), args);
}

QStringList LanguageList(const QStringList &folders)
{
    QStringList list{GetLocalizedString(21002)};
    QSet<QString> seen;
    for (const QString &folder : folders)
        for (const QFileInfo &file : languageFiles(folder))
            if (const QString name = file.completeBaseName(); !seen.contains(name)) {
                seen.insert(name);
                list << name;
            }
    return list;
}

QStringList LanguageList(const QString &folder) { return LanguageList(QStringList{folder}); }
QStringList LanguageList() { return LanguageList(platform::dataSearchPath()); }

std::optional<QString> languageForLocale(const QLocale &locale)
{
    if (locale.language() == QLocale::C)
        return std::nullopt;
    const QString language = QLocale::languageToString(locale.language());
    const QStringList names = LanguageList();
    // The first entry is the default language's own text, not a file.
    for (qsizetype i = 1; i < names.size(); ++i)
        if (names[i].compare(language, Qt::CaseInsensitive) == 0)
            return names[i];
    return std::nullopt;
}

QString LanguageFilePath(const QString &languageFile)
{
    // The setting names a language, not a path: a stored "../x" stays inside the folders.
    const QString name = QFileInfo(languageFile).fileName();
    for (const QString &folder : platform::dataSearchPath())
        for (const QFileInfo &file : languageFiles(folder))
            if (file.completeBaseName() == name)
                return file.filePath();
    return QDir(platform::dataFolder()).filePath(name + QStringLiteral(".lng"));
}

} // namespace quorvel::strings
