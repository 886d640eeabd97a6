// The hook manager's steps, in the order and with the clean-up the shell relies on.
#include "trayclock/HookManager.h"

#include "options/SettingsKeys.h"
#include "platform/desktop/SessionWindow.h"
#include "platform/desktop/Hooks.h"
#include "platform/desktop/SharedLibrary.h"
#include "settings/SettingsRoot.h"
#include "trayclock/LogCategory.h"
#include "trayclock/SharedData.h"

#include <QDir>

#include <cstring>

namespace quorvel::trayclock {

using namespace platform;

namespace {

// Only a-z are upper-cased: a name with other letters that only Unicode folding would
// match is not the taskbar.
QString asciiUpper(const QString &s)
{
    QString out = s;
    for (QChar &c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return out;
}

bool isTaskbarClass(HWND window)
{
    return asciiUpper(GetClassNameA(window)) == QLatin1String("SHELL_TRAYWND");
}

HWND clockWindowOf(HWND taskbar)
{
    const HWND notify = FindWindowExA(taskbar, 0, kNotifyAreaClass);
    return notify ? FindWindowExA(notify, 0, kClockWindowClass) : 0;
}

} // namespace

void forgetLibraryReports()
{
    for (const char *key : {"TrayClock\\Defaults", "TrayClock\\Position"})
        if (const RegStatus st = settings::DeleteSettingsKey(QLatin1String(key)); !st.ok())
            qCWarning(lcTrayClock).noquote() << "cannot delete" << key << ":" << st.message;
}

HWND FindTaskbar()
{
    HWND taskbar = 0;
    EnumWindows([&](HWND w) {
        if (isTaskbarClass(w) && clockWindowOf(w))
            taskbar = w;
        return taskbar == 0;
    });
    return taskbar;
}

HWND FindClockWindow()
{
    const HWND taskbar = FindTaskbar();
    return taskbar ? clockWindowOf(taskbar) : 0;
}

bool anyTaskbar()
{
    bool found = false;
    EnumWindows([&](HWND w) { return !(found = isTaskbarClass(w)); });
    return found;
}

HookManager::HookManager(const QString &programFolder, ViewMapper mapView)
    : m_libraryPath(QDir::isAbsolutePath(programFolder) ? QDir(programFolder).filePath(kHookLibraryFileName) : QString()),
      m_mapView(std::move(mapView))
{
}

HookManager::~HookManager()
{
    if (IsLibraryLoaded())
        UnloadHookLibrary();
    else if (IsHookInstalled())
        UninstallHook();
}

bool HookManager::IsLibraryLoaded() const
{
    return m_library != nullptr;
}

bool HookManager::IsHookInstalled() const
{
    return m_hook != 0;
}

HookResult HookManager::LoadHookLibrary()
{
    if (m_library)
        return HookResult::AlreadyLoaded;
    // A relative program folder leaves no path: the library is then not loadable.
    if (m_libraryPath.isEmpty())
        return HookResult::LibraryNotLoadable;
    auto library = SharedLibrary::load(m_libraryPath, false);
    if (!library) {
        qCWarning(lcTrayClock).noquote() << library.status().message;
        return HookResult::LibraryNotLoadable;
    }
    const auto proc = reinterpret_cast<HOOKPROC>((*library)->symbol(kHookProcName));
    if (!proc) {
        qCWarning(lcTrayClock).noquote() << m_libraryPath << "has no export" << kHookProcName;
        return HookResult::NoHookExport; // the library goes with `library`
    }
    m_library = std::move(*library);
    m_proc = proc;
    return HookResult::Done;
}

HookResult HookManager::failInstall(HookResult code)
{
    if (m_hook && !UnhookWindowsHookEx(m_hook))
        qCWarning(lcTrayClock) << "the hook" << m_hook << "was gone already when install failed";
    m_hook = 0;
    m_mapping.reset();
    m_clockWindow = 0;
    return code;
}

HookResult HookManager::InstallHook(HWND mainWindow)
{
    if (!m_library)
        return HookResult::LibraryNotLoaded;
    if (m_hook)
        return HookResult::AlreadyInstalled;

    const HWND taskbar = FindTaskbar();
    // A taskbar is there but shows no clock: that is 9, not "no taskbar".
    if (!taskbar)
        return failInstall(anyTaskbar() ? HookResult::NoClockWindow : HookResult::NoTaskbar);
    const HWND clock = clockWindowOf(taskbar);
    if (!clock)
        return failInstall(HookResult::NoClockWindow);
    const DWORD thread = GetWindowThreadProcessId(taskbar);
    if (!thread)
        return failInstall(HookResult::NoTaskbarThread);

    forgetLibraryReports();
    m_hook = SetWindowsHookExA(WH_CALLWNDPROC, m_libraryPath, kHookProcName, thread);
    if (!m_hook)
        return failInstall(HookResult::HookNotSet);

    auto mapping = CreateFileMappingA(kSharedMemoryName, kSharedRecordSize);
    if (!mapping) {
        qCWarning(lcTrayClock).noquote() << mapping.status().message;
        return failInstall(HookResult::MappingNotCreated);
    }
    m_mapping = std::move(*mapping);
    auto view = m_mapView(*m_mapping, true);
    if (!view) {
        qCWarning(lcTrayClock).noquote() << view.status().message;
        return failInstall(HookResult::MappingNotViewed);
    }
    const SharedRecordBytes bytes = encodeSharedRecord({m_hook, mainWindow, clock, OwnExecutableSize(), kSharedRecordMarker});
    std::memcpy((*view)->data(), bytes.data(), bytes.size());
    view->reset();

    if (!PostMessage(taskbar, WM_SIZE, SIZE_RESTORED, 0))
        qCWarning(lcTrayClock) << "the taskbar took no WM_SIZE";
    LRESULT ignored = 0;
    if (!SendMessageTimeout(clock, WM_NULL, 0, 0, kSendTimeoutMs, &ignored))
        qCWarning(lcTrayClock) << "the clock window did not answer WM_NULL";
    m_clockWindow = clock;
    return HookResult::Done;
}

HookResult HookManager::UninstallHook()
{
    if (!m_hook)
        return HookResult::NoHookInstalled;
    // A restarted taskbar has a new clock window that never had the hook: skip the commands.
    if (m_clockWindow && IsWindow(m_clockWindow)) {
        SendMessage(m_clockWindow, WM_COMMAND, kReleaseCommand, 0);
        SendMessage(m_clockWindow, WM_TIMER, 0, 0);
    }
    if (!UnhookWindowsHookEx(m_hook))
        qCDebug(lcTrayClock) << "the hook" << m_hook << "ended with its taskbar";
    m_hook = 0;
    m_mapping.reset();
    m_clockWindow = 0;
    if (const HWND taskbar = FindTaskbar()) {
        PostMessage(taskbar, WM_SIZE, SIZE_RESTORED, 0);
        InvalidateRect(taskbar, true);
    }
    return HookResult::Done;
}

HookResult HookManager::UnloadHookLibrary()
{
    if (!m_library)
        return HookResult::NothingToUnload;
    if (m_hook)
        UninstallHook();
    m_proc = nullptr;
    m_library.reset();
    return HookResult::Done;
}

void HookManager::RememberClockWindow()
{
    m_clockWindow = FindClockWindow();
}

bool HookManager::PostToClockWindow(UINT message, WPARAM wParam, LPARAM lParam)
{
    return m_clockWindow && IsWindow(m_clockWindow) && PostMessage(m_clockWindow, message, wParam, lParam);
}

} // namespace quorvel::trayclock
