#include "trayclock/SharedData.h"

#include <QCoreApplication>
#include <QFile>

#include <limits>

namespace quorvel::trayclock {

namespace {

void put32(SharedRecordBytes &out, std::size_t at, std::uint32_t v)
{
    for (std::size_t i = 0; i < 4; ++i)
        out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t get32(const std::uint8_t *in, std::size_t at)
{
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(in[at + i]) << (8 * i);
    return v;
}

} // namespace

SharedRecordBytes encodeSharedRecord(const SharedRecord &record)
{
    SharedRecordBytes out{};
    put32(out, 0, record.hook);
    put32(out, 4, record.mainWindow);
    put32(out, 8, record.clockWindow);
    put32(out, 12, record.executableSize);
    out[16] = record.marker;
    return out;
}

std::optional<SharedRecord> decodeSharedRecord(const void *data, std::size_t size)
{
    if (!data || size < kSharedRecordSize)
        return std::nullopt;
    const auto *in = static_cast<const std::uint8_t *>(data);
    if (in[16] != kSharedRecordMarker)
        return std::nullopt;
    return SharedRecord{get32(in, 0), get32(in, 4), get32(in, 8), get32(in, 12), in[16]};
}

std::uint32_t OwnExecutableSize()
{
    QFile exe(QCoreApplication::applicationFilePath());
    if (!exe.open(QIODevice::ReadOnly))
        return 0;
    return static_cast<std::uint32_t>(std::min<qint64>(exe.size(), std::numeric_limits<std::uint32_t>::max()));
}

} // namespace quorvel::trayclock
