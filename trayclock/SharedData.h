// Unit_SharedData: the 17-byte record that the program hands the hook library through the
// shared memory "QuorvelMMF": hook handle, main window, clock window, the size of the
// program's executable and a marker byte, little-endian, no padding.
#pragma once

#include "platform/desktop/WinTypes.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace quorvel::trayclock {

inline const QString kSharedMemoryName = QStringLiteral("QuorvelMMF");
inline constexpr std::size_t kSharedRecordSize = 17;
// The same in the program and the library: a record without it was not written by us.
inline constexpr std::uint8_t kSharedRecordMarker = 0xA7;

struct SharedRecord {
    platform::HHOOK hook = 0;
    platform::HWND mainWindow = 0;
    platform::HWND clockWindow = 0;
    std::uint32_t executableSize = 0;
    std::uint8_t marker = kSharedRecordMarker;

    bool operator==(const SharedRecord &) const = default;
};

using SharedRecordBytes = std::array<std::uint8_t, kSharedRecordSize>;

SharedRecordBytes encodeSharedRecord(const SharedRecord &record);
// The record in bytes of at least kSharedRecordSize; none when shorter or the marker differs.
std::optional<SharedRecord> decodeSharedRecord(const void *data, std::size_t size);

// The size of this program's executable file; 0 when it cannot be opened for reading, the
// largest value when it does not fit 32 bits.
std::uint32_t OwnExecutableSize();

} // namespace quorvel::trayclock
