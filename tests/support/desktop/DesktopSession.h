// A desktop of its own for window tests: a private Xvfb with openbox as the window manager,
// optionally a tint2 panel at the bottom that reserves space and hosts a system tray, and
// parcellite as a clipboard manager. Everything is started in the background, waited for
// (bounded) and stopped by process id when the session goes.
#pragma once

#include "tests/support/peers/Peers.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <optional>

namespace quorvel::test {

struct DesktopOptions {
    QSize screen{1280, 1024};
    bool windowManager = true;
    bool panel = true;             // tint2 at the bottom, 30 px, with a system tray
    bool clipboardManager = false;  // parcellite -n
    // A private session bus with the AT-SPI bus launcher on it, for screen reader tests.
    bool accessibility = false;
};

class DesktopSession {
public:
    explicit DesktopSession(const DesktopOptions &options = {});
    ~DesktopSession();
    DesktopSession(const DesktopSession &) = delete;
    DesktopSession &operator=(const DesktopSession &) = delete;

    // Whether everything asked for runs; error() says what did not.
    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    QString display() const { return m_display; }
    // The private session bus's address; empty without accessibility.
    QString busAddress() const { return m_busAddress; }
    // "DISPLAY=:N", the platform choice and the session bus, for child processes that
    // should show on it.
    QStringList environment() const;
    QSize screenSize() const { return m_options.screen; }
    // The window manager's _NET_WORKAREA of the first desktop (the screen less the panel).
    QRect workArea() const;

    // Runs a tool on this display (xdotool, xprop, xclip, wmctrl...): its status, its
    // standard output in *output.
    int run(const QStringList &argv, QString *output = nullptr,
            std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    int xdotool(const QStringList &args, QString *output = nullptr) const;
    // The whole screen as a PNG (ImageMagick's import).
    bool screenshot(const QString &path) const;
    // The X id of the first visible window whose WM_CLASS matches, waiting up to timeout.
    std::optional<qulonglong> waitForWindow(const QString &wmClass,
                                            std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;
    // Where an X window's own area lies in root coordinates (inside any frame).
    std::optional<QRect> windowGeometry(qulonglong window) const;

private:
    bool startServer();
    bool startWindowManager();
    bool startPanel();
    bool startClipboardManager();
    bool startAccessibilityBus();
    bool waitUntil(const std::function<bool()> &ready, std::chrono::milliseconds timeout) const;
    bool fail(const QString &why, const QString &logFile = {});

    DesktopOptions m_options;
    QTemporaryDir m_dir;
    QString m_display;
    QString m_error;
    QString m_busAddress;
    // Stopped in reverse order: clients before the server.
    DaemonProcess m_server;
    DaemonProcess m_windowManager;
    DaemonProcess m_panel;
    DaemonProcess m_clipboard;
    DaemonProcess m_sessionBus;
    DaemonProcess m_busLauncher;
};

// The session of a test executable built with quorvel_test(... DESKTOP): started by its entry
// point before the QApplication, so that the application shows on it.
DesktopSession &desktop();

} // namespace quorvel::test
