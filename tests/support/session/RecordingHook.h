// What the recording hook library (RecordingHook.cpp) and the tests share.
#pragma once

#include "platform/desktop/WinTypes.h"

namespace quorvel::test {

// The message on which the recording hook throws.
inline constexpr platform::UINT kThrowMessage = platform::WM_USER + 0x301;

} // namespace quorvel::test
