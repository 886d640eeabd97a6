// The program's menu in the host: the items the program wrote, put into the stand-in's tray
// menu (found through the clock widget), each chosen item posted back to the program.
#pragma once

#include "trayclock/hooklib/TrayClockPainter.h"

#include <QList>
#include <QMenu>
#include <QObject>
#include <QPointer>

namespace quorvel::trayclock::hooklib {

class TrayMenu : public QObject {
    Q_OBJECT
public:
    // A child of parent (the painter), so that it goes with the hook.
    TrayMenu(QWidget *clock, PostToMainWindow postToMain, QObject *parent);
    // Empties the stand-in's menu: what is left in it must not run this library's code.
    ~TrayMenu() override;

    // Reads the program's items again; without them the menu stays empty.
    void reload();

private:
    void clear();

    QPointer<QMenu> m_menu;
    PostToMainWindow m_post;
    QList<QPointer<QMenu>> m_submenus;  // children of m_menu, which clearing it leaves
};

} // namespace quorvel::trayclock::hooklib
