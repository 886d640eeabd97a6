// The escape decoder and the placeholder formatter over arbitrary text: decoding never
// grows a text and fails only with its one error; a pattern filled with arguments of its
// own placeholder kinds always formats.
#include "strings/TextEscapes.h"
#include "strings/TextFormat.h"

#include <cstdlib>
#include <cstring>

using namespace quorvel;
using namespace quorvel::strings;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QString decoded = text;
    try {
        decoded = decodeEscapes(text);
        if (decoded.size() > text.size())
            std::abort();
    } catch (const EscapeError &e) {
        if (std::strcmp(e.what(), "Numeric constant too large.") != 0)
            std::abort();
    }
    QList<FormatArg> args;
    for (PlaceholderKind k : placeholderKinds(decoded)) {
        switch (k) {
        case PlaceholderKind::Integer: args << FormatArg(qint64(-1234567)); break;
        case PlaceholderKind::Float: args << FormatArg(-2.25e300); break;
        case PlaceholderKind::String: args << FormatArg(QStringLiteral("%d\\n")); break;
        }
    }
    try {
        (void)formatText(decoded, args);
    } catch (const std::invalid_argument &) {
        std::abort();
    }
    return 0;
}
