// System-wide hotkeys: a key combination registered for a window and an id, reported
// on the GUI thread whenever it is pressed, whichever window has the focus.
//
// Combinations are given as RegisterHotKey takes them: modifier bits (1 Alt, 2 Ctrl,
// 4 Shift, 8 Win) and a Windows virtual-key code. One combination has one holder in
// the whole session: a combination that another program holds, or that this process
// already holds under another id, is busy.
#pragma once

#include "platform/Status.h"

#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <utility>

namespace quorvel::platform {

// The window a hotkey is registered for; 0 is none.
using HotkeyWindow = quint32;

inline constexpr quint16 MOD_ALT = 0x0001;
inline constexpr quint16 MOD_CONTROL = 0x0002;
inline constexpr quint16 MOD_SHIFT = 0x0004;
inline constexpr quint16 MOD_WIN = 0x0008;

enum class HotkeyStatus {
    Ok,
    Busy,               // held by another program or under another id of this one
    IdInUse,            // this window already has a hotkey with this id
    InvalidKey,         // no such virtual key, or one this keyboard lacks
    Unavailable,        // no system-wide hotkeys here (no X server, a Wayland session)
};

// The message says why, for the user.
using HotkeyResult = Status<HotkeyStatus>;

class GlobalHotkeys : public QObject {
    Q_OBJECT
public:
    ~GlobalHotkeys() override;

    HotkeyResult registerHotkey(HotkeyWindow window, int id, quint16 modifiers, quint16 virtualKey);
    // False when the window has no hotkey with this id.
    bool unregisterHotkey(HotkeyWindow window, int id);
    // Whether this process holds the combination, under any window and id.
    bool holds(quint16 modifiers, quint16 virtualKey) const;

    // Why hotkeys cannot work here; empty when they can.
    virtual QString unavailableReason() const = 0;

signals:
    void activated(quorvel::platform::HotkeyWindow window, int id);

protected:
    struct Combination {
        quint16 modifiers;
        quint16 virtualKey;
        auto operator<=>(const Combination &) const = default;
    };
    // Takes the combination system-wide; Busy when another program holds it.
    virtual HotkeyResult grab(Combination combination) = 0;
    virtual void ungrab(Combination combination) = 0;
    // Called by the implementation when a held combination is pressed.
    void pressed(Combination combination);
    static HotkeyResult heldByThisProgram();

private:
    static Combination normalised(quint16 modifiers, quint16 virtualKey);
    std::map<std::pair<HotkeyWindow, int>, Combination> m_byId;
};

// A service that registers nothing and says why.
std::unique_ptr<GlobalHotkeys> createUnavailableHotkeys(QString reason);

// Makes the session's hotkey service. The desktop layer installs the X11 one
// (installDesktopPlatform); without a factory every registration says that this process
// has no system-wide hotkeys.
using GlobalHotkeysFactory = std::unique_ptr<GlobalHotkeys> (*)();
void setGlobalHotkeysFactory(GlobalHotkeysFactory factory);

// The process's hotkeys, created on first use on the GUI thread.
GlobalHotkeys &globalHotkeys();

} // namespace quorvel::platform
