#include "shell/ProcessMessages.h"

#include "platform/desktop/SessionWindow.h"

namespace quorvel::shell {

bool PostToWindowClass(const QString &className, platform::UINT message)
{
    const platform::HWND window = platform::FindWindowA(className);
    return window && platform::PostMessage(window, message, 0, 0);
}

bool PostToLoader(platform::UINT message) { return PostToWindowClass(kLoaderWindowClass, message); }

} // namespace quorvel::shell
