#include "strings/ActiveParts.h"

namespace quorvel::strings {

namespace {

struct ShellState {
    bool loaderMode = false;
    TActiveParts parts;
    std::function<void()> closeMainWindow;
};

ShellState &state()
{
    static ShellState s;
    return s;
}

} // namespace

bool LoaderMode() { return state().loaderMode; }

void SetLoaderMode(bool loaderMode) { state().loaderMode = loaderMode; }

TActiveParts ActiveParts() { return state().parts; }

void AddActivePart(TActivePart part) { state().parts.insert(part); }

void RemoveActivePart(TActivePart part)
{
    state().parts.remove(part);
    CloseIfIdle();
}

void CloseIfIdle()
{
    const ShellState &s = state();
    if (!s.loaderMode || !s.parts.isEmpty() || !s.closeMainWindow)
        return;
    const auto close = s.closeMainWindow; // the handler may replace itself while closing
    close();
}

void SetCloseMainWindow(std::function<void()> close) { state().closeMainWindow = std::move(close); }

} // namespace quorvel::strings
