// A hook library for tests: its TrayHookProc writes each message it sees to the hosting
// process's stdout, "hooked HWND MESSAGE WPARAM LPARAM" a line (so that a session peer's
// output shows it before the window's own "msg" line), and throws on kThrowMessage, as a
// faulty library would.
#include "platform/desktop/WinTypes.h"
#include "tests/support/session/RecordingHook.h"

#include <cstdio>
#include <stdexcept>

using namespace quorvel::platform;

extern "C" __attribute__((visibility("default"))) LRESULT TrayHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    const auto *cwp = reinterpret_cast<const CWPSTRUCT *>(lParam);
    if (code != HC_ACTION || !cwp)
        return 0;
    if (cwp->message == quorvel::test::kThrowMessage)
        throw std::runtime_error("the recording hook was told to fail");
    std::printf("hooked %u %u %llu %lld\n", cwp->hwnd, cwp->message, static_cast<unsigned long long>(cwp->wParam),
                static_cast<long long>(cwp->lParam));
    std::fflush(stdout);
    return 0;
}
