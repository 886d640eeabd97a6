// Presses a key combination on the X server with xdotool and waits for the hotkey event
// it should cause. Test processes share one X server and its modifier state, so presses
// are taken in turn under a lock file and a lost one is tried again.
#pragma once

#include "platform/input/GlobalHotkeys.h"

#include <QDir>
#include <QEventLoop>
#include <QLockFile>
#include <QProcess>
#include <QTimer>

#include <optional>

namespace quorvel::test {

struct HotkeyActivation {
    platform::HotkeyWindow window = 0;
    int id = 0;
};

inline std::optional<HotkeyActivation> pressOnce(platform::GlobalHotkeys &hotkeys, const QString &keys)
{
    std::optional<HotkeyActivation> got;
    QEventLoop loop;
    QObject::connect(&hotkeys, &platform::GlobalHotkeys::activated, &loop, [&](platform::HotkeyWindow w, int id) {
        got = HotkeyActivation{w, id};
        loop.quit();
    });
    QTimer::singleShot(0, &loop, [&] {
        if (QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), keys}) != 0)
            loop.quit();
    });
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    loop.exec();
    return got;
}

inline std::optional<HotkeyActivation> pressAndWait(platform::GlobalHotkeys &hotkeys, const QString &keys)
{
    QLockFile turn(QDir::tempPath() + QStringLiteral("/quorvel-test-keys") +
                   qEnvironmentVariable("DISPLAY").replace(QLatin1Char('/'), QLatin1Char('_')) +
                   QStringLiteral(".lock"));
    turn.lock();
    std::optional<HotkeyActivation> got;
    for (int attempt = 0; attempt < 3 && !got; ++attempt)
        got = pressOnce(hotkeys, keys);
    return got;
}

} // namespace quorvel::test
