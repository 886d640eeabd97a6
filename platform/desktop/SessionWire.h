// The frames that carry messages to a window's endpoint, and the sending side. Internal to
// the session objects.
#pragma once

#include "platform/desktop/WinTypes.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace quorvel::platform {

enum class FrameKind : std::uint32_t { Post = 1, Send = 2, HookInstall = 3, HookRemove = 4 };

struct FrameHeader {
    std::uint32_t magic;
    std::uint32_t kind;
    std::uint32_t hwnd;
    std::uint32_t message;
    std::uint64_t wParam;
    std::int64_t lParam;
    std::uint32_t payloadSize;
    std::uint32_t reserved;
};

struct FrameReply {
    std::uint32_t magic;
    std::uint32_t ok;
    std::int64_t result;
};

inline constexpr std::uint32_t kFrameMagic = 0x51564D31; // "QVM1"
inline constexpr std::uint32_t kMaxPayload = 8192;

// Where a window listens, and whether its owner is this process.
struct Endpoint {
    QString socketPath;
    DWORD processId = 0;
    DWORD threadId = 0;
};
std::optional<Endpoint> endpointOf(HWND window);

// Delivers one frame. Posts return once written; the rest wait for the reply at most
// timeoutMs, running this thread's events meanwhile when the receiver is this process.
// nullopt when not delivered or not answered.
std::optional<LRESULT> deliverFrame(HWND window, FrameKind kind, UINT message, WPARAM wParam, LPARAM lParam,
                                    const QByteArray &payload, int timeoutMs);

// The uid of the process at the other end of a Unix socket; -1 when unknown.
long peerUid(int fd);
long peerPid(int fd);

} // namespace quorvel::platform

namespace quorvel::platform {
// The first live window, top-level or child, that the thread created; 0 when none.
HWND windowOfThread(DWORD threadId);
} // namespace quorvel::platform
