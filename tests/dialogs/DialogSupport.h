// Shared by the dialog tests: real clicks and keys through xdotool on the test desktop,
// pictures of a window, and the shipped skins where the dialogs look for them.
#pragma once

#include "tests/support/TestEnv.h"
#include "tests/support/desktop/DesktopSession.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace quorvel::test {

// The program's data folder of the build tree as the user's data folder of dirs, so that
// "Images/clock0.cfg" is found as an installed program finds it.
inline void provideShippedSkins(const ScopedUserDirs &dirs)
{
    ASSERT_TRUE(QDir().mkpath(dirs.dataFolder()));
    ASSERT_TRUE(QFile::link(binDir(), dirs.dataFolder() + "/quorvel"));
}

// A click of the first mouse button in the middle of the widget, as the user makes it.
inline void clickWith(const QWidget &widget, const QPoint &at)
{
    const QPoint p = widget.mapToGlobal(at);
    ASSERT_EQ(desktop().xdotool({"mousemove", QString::number(p.x()), QString::number(p.y()), "click", "1"}), 0);
}
inline void click(const QWidget &widget) { clickWith(widget, widget.rect().center()); }

// Key presses in xdotool's words ("ctrl+alt+k", "F5") to the window that has the focus.
inline void press(const QString &keys) { ASSERT_EQ(desktop().xdotool({"key", keys}), 0); }

// The window with its frame as the screen shows it. With $QUORVEL_TEST_SHOTS set, the
// picture is also written there under name, for a person to look at.
inline QImage picture(const QWidget &window, const QString &name)
{
    QTest::qWait(300); // the last paint reaches the server
    const QString file = QDir::temp().filePath("quorvel-shot-" + name);
    if (!desktop().screenshot(file))
        return {};
    const QImage whole(file);
    QFile::remove(file);
    const QImage shot = whole.copy(window.frameGeometry());
    const QString folder = qEnvironmentVariable("QUORVEL_TEST_SHOTS");
    if (!folder.isEmpty())
        shot.save(QDir(folder).filePath(name));
    return shot;
}

} // namespace quorvel::test
