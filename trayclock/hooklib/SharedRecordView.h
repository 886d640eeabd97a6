// The library's side of the shared record "QuorvelMMF": read once when the hook wakes.
#pragma once

#include "platform/desktop/WinTypes.h"

#include <QByteArray>
#include <optional>

namespace quorvel::trayclock::hooklib {

inline constexpr int kSharedRecordSize = 17;
inline constexpr char kSharedRecordMarker = 'Q';  // byte 16: the program's record

struct SharedRecordData {
    platform::HHOOK hook = 0;
    platform::HWND mainWindow = 0;
    platform::HWND clockWindow = 0;
    quint32 executableSize = 0;
};

// The 17 bytes as the program writes them (little-endian); nothing when they are of another
// size or the marker byte is not the program's.
std::optional<SharedRecordData> parseSharedRecord(const QByteArray &bytes);

// Opens the mapping read-only and parses it; nothing when no live process holds it.
std::optional<SharedRecordData> readSharedRecord();

} // namespace quorvel::trayclock::hooklib
