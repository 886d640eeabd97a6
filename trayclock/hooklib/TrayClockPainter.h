// The hook library's work inside the taskbar stand-in: it takes over the clock window's
// widget, paints the stored tray clock layout on it with the drawers, keeps its tooltip,
// reports its clicks and writes what the program reads about the taskbar clock.
#pragma once

#include "options/ProgramOptions.h"
#include "options/TextElementOptions.h"
#include "options/TrayClockOptions.h"
#include "trayclock/TrayClockDrawer.h"
#include "trayclock/hooklib/HookMessages.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

namespace quorvel::trayclock::hooklib {

// Posts a message to the program's main window; false when it could not be delivered.
using PostToMainWindow = std::function<bool(quint32 message, quint64 wParam, qint64 lParam)>;

class TrayClockPainter : public QObject {
    Q_OBJECT
public:
    // A child of clock: it goes when the widget goes. Reads the stored settings, writes the
    // taskbar clock's defaults and position and starts painting. engine: the clock text
    // engine of the clock texts (null: the process-wide one).
    TrayClockPainter(QWidget *clock, PostToMainWindow postToMain, core::ClockTextEngine *engine = nullptr);
    // Gives the widget back its plain clock, size and tooltip.
    ~TrayClockPainter() override;

    // The stored layout and tooltip (UM_LAYOUTCHANGED), or program options
    // (UM_PROGRAMCHANGED), changed: read them again and show them.
    void reloadLayout();
    void reloadProgram();
    // Hides the clock window while a panel shows our clock; shown again by the end of the hook.
    void setFloatingShown(bool shown);

    // Whether the layout is painted (false: CustomizeLayout is off, or painting failed, and
    // the widget shows its plain clock).
    bool painting() const { return m_painting; }
    // How often the shown texts are formatted: 1000 or 60000 ms.
    int tickPeriodMs() const { return m_periodMs; }
    const TTrayClockDrawer &drawer() const { return m_drawer; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadLayout();
    void prepare();
    void applySize();
    void tick();
    void schedule();
    QStringList clockTexts();
    void updateToolTip(qint64 ms, core::UtcTime now);
    bool paint();
    void showPlainClock(bool plain);
    void pictureChanged();

    bool clockEvent(QEvent *event);
    void leftReleased();
    void post(quint32 message, quint64 wParam = 0, qint64 lParam = 0);
    void report(HookError error, const QString &detail);

    void writeDefaults();
    void writePosition();

    QPointer<QWidget> m_clock;
    QPointer<QWidget> m_window;  // the clock's top-level window, whose moves move the clock
    PostToMainWindow m_post;
    QString m_savedToolTip;

    std::unique_ptr<options::TTrayClockLayoutSchema> m_layout;
    std::unique_ptr<options::TTextElementSchema> m_tooltip;
    std::unique_ptr<options::TProgramOptions> m_program;
    std::unique_ptr<options::TTrayClockDefaultOptions> m_defaults;
    TTrayClockDrawer m_drawer;
    core::ClockTextEngine *m_engine;
    bool m_painting = false;
    bool m_hidden = false;  // by setFloatingShown

    QTimer m_tick;
    int m_periodMs = 60000;
    QStringList m_texts;  // the shown clocks' texts as last painted
    int m_tooltipPeriodMs = 60000;
    std::optional<qint64> m_tooltipTurn;  // the tooltip's period last formatted

    QTimer m_click;          // a click waits this long for a second one
    bool m_releaseEndsDoubleClick = false;
    QTimer m_positionLater;  // moves and resizes come in runs; the position is written once
    QSet<quint32> m_reported;   // since the last load: an error of every tick is posted once
};

} // namespace quorvel::trayclock::hooklib
