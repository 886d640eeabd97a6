// The INI reader over arbitrary bytes, and those bytes merged as a language file: no
// crash, and a merged text either decodes or reports its escape error, while a caller
// that passes the arguments of the built-in text always gets a formatted text.
#include "core/IniFile.h"
#include "strings/Localization.h"

#include <cstdlib>
using namespace quorvel::core;

using namespace quorvel;
using namespace quorvel::strings;

namespace {

QList<FormatArg> argumentsFor(const QList<PlaceholderKind> &kinds)
{
    QList<FormatArg> args;
    for (PlaceholderKind k : kinds) {
        switch (k) {
        case PlaceholderKind::Integer: args << FormatArg(-42); break;
        case PlaceholderKind::Float: args << FormatArg(1.5); break;
        case PlaceholderKind::String: args << FormatArg("x"); break;
        }
    }
    return args;
}

void checkMergedTexts(const IniFile &ini)
{
    for (const IniFile::Entry &e : ini.entries("Common")) {
        bool ok = false;
        const int id = e.key.toInt(&ok);
        if (!ok || id <= 0)
            continue;
        try {
            (void)GetLocalizedString(id);
            if (const std::optional<QString> builtIn = DefaultLocalizedString(id))
                (void)FormatLocalizedList(id, argumentsFor(placeholderKinds(decodeEscapes(*builtIn))));
        } catch (const EscapeError &) {
            // a translation with a code above 255: reported, as it must be
        } catch (const std::invalid_argument &) {
            std::abort();  // the built-in text's own arguments were refused
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const IniFile ini = IniFile::parse(bytes);
    for (const QString &section : ini.sectionNames()) {
        for (const IniFile::Entry &e : ini.entries(section)) {
            (void)ini.find(section, e.key);
            (void)ini.intValue(section, e.key, 0);
            (void)ini.boolValue(section, e.key, false);
        }
    }
    InitDefaultStrings();
    MergeCommonSection(ini);
    checkMergedTexts(ini);
    FreeStrings();
    return 0;
}
