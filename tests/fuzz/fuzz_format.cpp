// The clock text engine over arbitrary formats, zone rules and moments.
#include "core/ClockText.h"
#include "core/FormatElements.h"
#include "core/TimeZones.h"

#include <QCoreApplication>
#include <cstring>
using namespace quorvel::core;

using namespace quorvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static ClockTextEngine engine(platform::LocaleFormatter(QLocale(QStringLiteral("ru_RU"))));
    if (size < 10)
        return 0;
    // byte 0: where the rules come from; bytes 1-8: the instant; the rest: the format
    // (after the rules record when that is taken from the input too).
    const uint8_t mode = data[0];
    double days;
    std::memcpy(&days, data + 1, sizeof days);
    const UtcTime instant(days);
    size_t pos = 9;
    TIME_ZONE_INFORMATION rules;
    QString key;
    if (mode & 1) {
        if (size - pos < sizeof rules)
            return 0;
        std::memcpy(&rules, data + pos, sizeof rules);
        pos += sizeof rules;
        key = QStringLiteral("Pacific Standard Time");
    } else if (ZoneCount() > 0) {
        const ZoneInfo z = ZoneAt((mode >> 1) % ZoneCount());
        rules = z.rules;
        key = z.keyName;
    }
    const QString format = QString::fromUtf8(reinterpret_cast<const char *>(data + pos), qsizetype(size - pos));
    try {
        (void)engine.format(format, rules, key, instant);
        (void)FormatChangeInterval(format);
        (void)IsDaylightTime(rules, instant);
    } catch (const platform::CpuUsageError &) {
        // a processor sampler error is the caller's to show
    }
    return 0;
}
