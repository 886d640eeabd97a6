// The desktop clock window: one analog clock per shown item of the desktop clock schema,
// side by side, each with its caption, redrawn every second. At most one exists; the
// program opens it through ShowDeskClock.
#pragma once

#include "deskclock/DeskClockDrawer.h"
#include "deskclock/DeskClockWindowOptions.h"
#include "widgets/ToolWindow.h"

#include <memory>

class QMenu;
class QTimer;

namespace quorvel::deskclock {

class TForm_DesktopClock : public widgets::ToolWindow {
    Q_OBJECT
public:
    // The skin the window draws, relative to the data folders.
    static inline const QString kSkin = QStringLiteral("Images/clock2.cfg");

    // Loads the skin and the window options from "DeskClockWindow".
    TForm_DesktopClock();
    ~TForm_DesktopClock() override;

    // Takes a copy of the text element, sizes the window for its clocks, places it and
    // repaints.
    void ApplyOptions(const options::TTextElementOptions &element);

    const TDeskClockDrawer &drawer() const { return m_drawer; }
    TDeskClockWindowOptions &deskClockWindowOptions() const;
    QMenu *popupMenu() const { return m_menu; }

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void reapplyOptions() override;

private:
    QImage renderClocks();

    std::unique_ptr<options::TTextElementOptions> m_element;
    TDeskClockDrawer m_drawer;
    QWidget *m_paintBox = nullptr;
    QMenu *m_menu = nullptr;
    QTimer *m_timer = nullptr;
};

// Opens the desktop clock window with the working options of the desktop clock schema.
// Does nothing while the window exists. Returns what is wrong with the skin for the user
// (empty when sound): the window then opens with what it can draw, or, with nothing to
// draw, not at all, so that a later request reads the skin again.
QString ShowDeskClock();
// Hands the desktop clock schema's working options to the window when it exists; the
// caller has saved the schema first.
void ApplyDeskClockOptions();
// Closes the window when it exists (its position is stored as on any close) and frees it.
void CloseDeskClock();
// The window while it exists, else null.
TForm_DesktopClock *DeskClockWindow();

} // namespace quorvel::deskclock
