// The ".reg" reader on arbitrary bytes: it never crashes, and whatever it accepts is
// written back into text that reads as the same document.
#include "platform/store/RegFile.h"

#include <cstdint>
#include <cstdlib>

using namespace quorvel::platform;

static bool sameDocument(const RegFileDocument &a, const RegFileDocument &b)
{
    if (a.keys.size() != b.keys.size())
        return false;
    for (size_t i = 0; i < a.keys.size(); ++i) {
        const RegFileKey &x = a.keys[i], &y = b.keys[i];
        if (x.hive != y.hive || x.path != y.path || x.remove != y.remove || x.values.size() != y.values.size())
            return false;
        for (size_t j = 0; j < x.values.size(); ++j)
            if (x.values[j].remove != y.values[j].remove || !(x.values[j].value == y.values[j].value))
                return false;
    }
    return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const RegFileParse first = parseRegFile(bytes);
    if (!first) {
        if (first.status().line < 1 || first.status().message.isEmpty())
            std::abort();
        return 0;
    }
    const RegFileParse second = parseRegFile(formatRegFile(*first));
    if (!second || !sameDocument(*first, *second))
        std::abort();
    return 0;
}
