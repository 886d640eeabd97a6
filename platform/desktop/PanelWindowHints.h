// What a window manager is told about a window that stands in for a panel part: its class
// for window-manager rules, and that it stays on every workspace, above other windows and
// out of task lists and pagers. X11 only; elsewhere each call says it did nothing.
#pragma once

#include <QByteArray>

class QWindow;

namespace quorvel::platform {

// Sets WM_CLASS of the window's native window to (instance, className). Works on top-level
// and native child windows alike. False when there is no X11 connection or no native window.
bool setWindowClass(QWindow *window, const QByteArray &instance, const QByteArray &className);

// Marks a top-level window, before it is first shown, as sticky on all workspaces
// (_NET_WM_DESKTOP 0xFFFFFFFF, _NET_WM_STATE_STICKY) and absent from task lists and pagers
// (_NET_WM_STATE_SKIP_TASKBAR, _NET_WM_STATE_SKIP_PAGER). Qt keeps these states when it maps
// the window. False when there is no X11 connection or no native window.
bool setPanelWindowHints(QWindow *window);

} // namespace quorvel::platform
