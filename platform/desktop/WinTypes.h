// The vocabulary of windows, messages and hooks between processes, in the platform's own
// names, so that the code of the program and of the hook library reads as its interfaces do.
// Plain C++ without Qt: the hook library's C entry point uses it too.
#pragma once

#include <cstdint>

namespace quorvel::platform {

// Handles are 32-bit values, unique within the user's session; 0 is "none". They travel in
// the shared record and in messages, so they never widen.
using HWND = std::uint32_t;
using HHOOK = std::uint32_t;
using UINT = std::uint32_t;
using DWORD = std::uint32_t;
using WPARAM = std::uint64_t;
using LPARAM = std::int64_t;
using LRESULT = std::int64_t;

// What a call-window-procedure hook receives through lParam for each message.
struct CWPSTRUCT {
    LPARAM lParam;
    WPARAM wParam;
    UINT message;
    HWND hwnd;
};

// A hook procedure as a library exports it (declare the export extern "C"). code is HC_ACTION;
// wParam is nonzero when the message was sent by the hooked process itself; lParam points to
// a CWPSTRUCT that lives for the call only. The result is ignored, as for WH_CALLWNDPROC.
extern "C" {
using HOOKPROC = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);
}

inline constexpr int HC_ACTION = 0;
inline constexpr int WH_CALLWNDPROC = 4;

inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_PAINT = 0x000F; // posted by InvalidateRect: repaint, wParam 1 = erase first
inline constexpr UINT WM_QUERYENDSESSION = 0x0011;
inline constexpr UINT WM_ENDSESSION = 0x0016;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_USER = 0x0400;

inline constexpr WPARAM SIZE_RESTORED = 0;

// Builds an LPARAM from two 16-bit halves, as screen points and sizes travel.
constexpr LPARAM MAKELPARAM(std::uint16_t low, std::uint16_t high)
{
    return static_cast<LPARAM>(static_cast<std::uint32_t>(low) | (static_cast<std::uint32_t>(high) << 16));
}

} // namespace quorvel::platform
