/*
 * Runs a trigger that blocks in a modal dialog's event loop, while a timer polling every 10
 * milliseconds from inside that loop finds the dialog and hands it to the callback.
 */
#include "tests/preferences/PageTestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

namespace quorvel::test {

void withModalDialog(const std::function<void()> &trigger, const std::function<void(QDialog &)> &act)
{
    bool acted = false;
    QTimer poll;
    poll.setInterval(10);
    QElapsedTimer waited;
    waited.start();
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible()) {
            // Stopped before act runs, since act may spin the event loop itself and another tick
            // would call it again.
            poll.stop();
            acted = true;
            act(*dialog);
        } else if (waited.elapsed() > 2000) {
            // Closing whatever modal widget is open lets trigger return, so the test fails below
            // and does not hang.
            poll.stop();
            if (auto *open = QApplication::activeModalWidget())
                open->close();
        }
    });
    poll.start();
    trigger();
    poll.stop();
    EXPECT_TRUE(acted) << "no modal dialog came up";
}

} // namespace quorvel::test
