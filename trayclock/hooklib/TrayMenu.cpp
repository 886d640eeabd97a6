/*
 * Rebuilds the host's tray menu from the program's entries and posts an item's ordinal through the
 * callback when it is triggered. Construction and later reloads take the same path of emptying,
 * reading and filling, and the destructor empties once more.
 */
#include "trayclock/hooklib/TrayMenu.h"

#include "trayclock/LogCategory.h"
#include "trayclock/ProgramMenu.h"
#include "trayclock/hooklib/HostBoundary.h"

namespace quorvel::trayclock::hooklib {

TrayMenu::TrayMenu(QWidget *clock, PostToMainWindow postToMain, QObject *parent)
    : QObject(parent), m_menu(qobject_cast<QMenu *>(clock->property(kTrayMenuProperty).value<QObject *>())),
      m_post(std::move(postToMain))
{
    reload();
}

TrayMenu::~TrayMenu() { clear(); }

void TrayMenu::clear()
{
    if (!m_menu)
        return;
    m_menu->clear();
    // A submenu that is already gone reads as null here, and deleting null does nothing.
    for (const QPointer<QMenu> &submenu : std::as_const(m_submenus))
        delete submenu.data();
    m_submenus.clear();
}

void TrayMenu::reload()
{
    if (!m_menu)
        return;  // a stand-in without a tray icon
    clear();
    const std::optional<QList<MenuEntry>> entries = readMenuFile();
    if (!entries) {
        qCWarning(lcTrayClock) << "the program's menu cannot be read: the tray icon carries none";
        return;
    }
    QMenu *submenu = nullptr;
    quint64 ordinal = 0;
    for (const MenuEntry &entry : *entries) {
        QMenu *into = entry.depth == 1 ? submenu : m_menu.data();
        switch (entry.kind) {
        case MenuEntry::Kind::Separator:
            into->addSeparator();
            break;
        case MenuEntry::Kind::Submenu:
            submenu = into->addMenu(entry.caption);
            m_submenus << submenu;
            break;
        case MenuEntry::Kind::Item:
            // The ordinal is copied into the lambda before it is raised, and separators and
            // submenus do not raise it: item, separator, submenu, item gives the two items 0 and
            // 1.
            connect(into->addAction(entry.caption), &QAction::triggered, this, [this, n = ordinal] {
                if (!m_post(UM_MENUCHOSEN, n, 0))
                    qCWarning(lcTrayClock) << "the chosen menu item did not reach the program";
            });
            ++ordinal;
            break;
        }
    }
}

} // namespace quorvel::trayclock::hooklib
