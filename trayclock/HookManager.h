// Unit_HookDLLManager: the program's side of the hook library. It loads "libTrayClock.so"
// from the program's own folder, installs its "TrayHookProc" into the taskbar's thread,
// hands it the shared record, and removes and unloads it again, with the result codes that
// the shell turns into messages.
#pragma once

#include "platform/desktop/KernelObjects.h"
#include "platform/desktop/WinTypes.h"

#include <QString>

#include <functional>
#include <memory>

namespace quorvel::platform {
class SharedLibrary;
}

namespace quorvel::trayclock {

// 0 is success; the shell shows the others as "... Code = %d". 8 is not used.
enum class HookResult : int {
    Done = 0,
    AlreadyLoaded = 1,
    LibraryNotLoadable = 2,
    NoHookExport = 3,
    NothingToUnload = 4,
    AlreadyInstalled = 5,
    LibraryNotLoaded = 6,
    NoTaskbar = 7,
    NoClockWindow = 9,
    NoTaskbarThread = 10,
    HookNotSet = 11,
    MappingNotCreated = 12,
    MappingNotViewed = 13,
    NoHookInstalled = 14,
};

inline const QString kHookLibraryFileName = QStringLiteral("libTrayClock.so");
inline const QString kHookProcName = QStringLiteral("TrayHookProc");

// Window classes of the taskbar, its notification area and its clock.
inline const QString kTaskbarClass = QStringLiteral("Shell_TrayWnd");
inline const QString kNotifyAreaClass = QStringLiteral("TrayNotifyWnd");
inline const QString kClockWindowClass = QStringLiteral("TrayClockWClass");

// The two commands that tell the library to let the clock window go.
inline constexpr platform::WPARAM kReleaseCommand = 102;

// The top-level window whose class name, upper-cased in a-z only, is "SHELL_TRAYWND" and
// that holds a "TrayNotifyWnd" child holding a "TrayClockWClass" child; 0 when none.
platform::HWND FindTaskbar();
// That taskbar's clock window; 0 when none.
platform::HWND FindClockWindow();
// A top-level window of the taskbar's class, with its clock or without it.
bool anyTaskbar();
// Deletes "TrayClock\Defaults" and "TrayClock\Position", which the library writes anew once
// it runs, so that what is read later is its own; a failure is logged.
void forgetLibraryReports();

// One per process (the shell's), used from the main thread only.
class HookManager {
public:
    using ViewMapper = std::function<platform::Result<std::unique_ptr<platform::MappedView>, platform::KernelStatus>(
        const platform::MappingHandle &, bool writable)>;

    // programFolder: where the library must be, as an absolute path (the executable's
    // folder); the library is loaded from there only, never through a search path.
    // mapView maps the record's view (platform::MapViewOfFile; a test gives one that fails).
    explicit HookManager(const QString &programFolder, ViewMapper mapView = platform::MapViewOfFile);
    // Uninstalls and unloads what is still there.
    ~HookManager();
    HookManager(const HookManager &) = delete;
    HookManager &operator=(const HookManager &) = delete;

    HookResult LoadHookLibrary();
    HookResult InstallHook(platform::HWND mainWindow);
    HookResult UninstallHook();
    HookResult UnloadHookLibrary();

    // Remembers FindClockWindow() (loader mode: another process owns the hook).
    void RememberClockWindow();
    // Posts to the remembered clock window; false when there is none or it is gone.
    bool PostToClockWindow(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam);

    bool IsLibraryLoaded() const;
    bool IsHookInstalled() const;

    QString libraryPath() const { return m_libraryPath; }
    platform::HWND clockWindow() const { return m_clockWindow; }

private:
    HookResult failInstall(HookResult code);

    QString m_libraryPath;
    ViewMapper m_mapView;
    std::unique_ptr<platform::SharedLibrary> m_library;
    platform::HOOKPROC m_proc = nullptr;
    platform::HHOOK m_hook = 0;
    std::unique_ptr<platform::MappingHandle> m_mapping;
    platform::HWND m_clockWindow = 0;
};

} // namespace quorvel::trayclock
