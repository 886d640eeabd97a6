// The copied text's hold on a real X server: a clipboard manager that owns CLIPBOARD_MANAGER
// takes the clipboard over, never the primary selection, which another client must fetch.
#include "platform/desktop/SelectionKeeper.h"

#include <QGuiApplication>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

using quorvel::platform::SelectionKeeper;

namespace {

// Another X client that owns CLIPBOARD_MANAGER, as a freedesktop clipboard manager does.
class ManagerOwner {
public:
    ManagerOwner() : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const xcb_window_t window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        const char name[] = "CLIPBOARD_MANAGER";
        xcb_intern_atom_reply_t *atom =
            xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, std::strlen(name), name), nullptr);
        if (!atom)
            return;
        xcb_set_selection_owner(m_connection, window, atom->atom, XCB_CURRENT_TIME);
        xcb_get_selection_owner_reply_t *owner =
            xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, atom->atom), nullptr);
        m_owns = owner && owner->owner == window;
        std::free(owner);
        std::free(atom);
    }
    ~ManagerOwner() { xcb_disconnect(m_connection); }
    ManagerOwner(const ManagerOwner &) = delete;
    ManagerOwner &operator=(const ManagerOwner &) = delete;
    bool owns() const { return m_owns; }

private:
    xcb_connection_t *m_connection;
    bool m_owns = false;
};

// Another client reads a selection while this process keeps serving it.
QString fetch(const QString &selection)
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), selection});
    if (!QTest::qWaitFor([&] { return xclip.state() == QProcess::NotRunning; }, 5000))
        xclip.kill();
    xclip.waitForFinished(1000);
    return QString::fromUtf8(xclip.readAllStandardOutput());
}

} // namespace

TEST(SelectionKeeper, AClipboardManagerTakesTheClipboardButThePrimarySelectionWaitsForAFetch)
{
    ASSERT_TRUE(QGuiApplication::clipboard()->supportsSelection());
    ManagerOwner manager;
    ASSERT_TRUE(manager.owns());
    SelectionKeeper keeper;
    keeper.setText(QStringLiteral("kept"));
    ASSERT_TRUE(keeper.holds());
    // Past the settle time nothing but the manager has acted: the primary is still held.
    QTest::qWait(int(SelectionKeeper::kSettleTime.count()) + 300);
    EXPECT_TRUE(keeper.holds()) << "the manager counted for the primary selection";
    EXPECT_EQ(fetch(QStringLiteral("primary")), QStringLiteral("kept"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !keeper.holds(); }, 2000)) << "a fetch of the primary ends the hold";
}

TEST(SelectionKeeper, WithoutAManagerTheClipboardToo)
{
    SelectionKeeper keeper;
    keeper.setText(QStringLiteral("kept"));
    QTest::qWait(int(SelectionKeeper::kSettleTime.count()) + 300);
    EXPECT_EQ(fetch(QStringLiteral("primary")), QStringLiteral("kept"));
    QTest::qWait(200);
    EXPECT_TRUE(keeper.holds()) << "the clipboard was never fetched";
    EXPECT_EQ(fetch(QStringLiteral("clipboard")), QStringLiteral("kept"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !keeper.holds(); }, 2000));
}
