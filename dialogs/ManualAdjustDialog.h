// The manual adjust dialog: fetches the exact time through the synchronisation engine,
// shows it beside the local time on two analog clocks, and sets the clock on request.
// While it exists it is the engine's listener and keeps apManualAdjust among the active parts.
#pragma once

#include "time/Time.h"
#include "platform/locale/LocaleFormat.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;

namespace quorvel::deskclock {
class TAnalogClockDrawer;
}
namespace quorvel::sync {
class TTimeSyncEngine;
struct QueryReport;
}

namespace quorvel::dialogs {

class AnalogClockBox;

class TForm_ManualAdjust : public QWidget {
    Q_OBJECT
public:
    // Skins of the two clocks, relative to the program's data folder.
    static inline const QString kAtomicSkin = QStringLiteral("Images/clock0.cfg");
    static inline const QString kLocalSkin = QStringLiteral("Images/clock1.cfg");

    // Deletes itself when closed. The engine must outlive the window or be destroyed by
    // its owner first (the window then only shows what it last heard).
    explicit TForm_ManualAdjust(sync::TTimeSyncEngine &engine, QWidget *parent = nullptr);
    ~TForm_ManualAdjust() override;

    // The button text by the engine's state, "Adjust Time" enabled while there is a
    // difference to apply, and both clocks repainted.
    void Refresh();

private:
    void buildControls();
    void listen();
    void onEngineMessage(const QString &text);
    void onQuery(const sync::QueryReport &report);
    void onRunEnded();
    void btnGetAtomicTimeClick();
    void btnAdjustTimeClick();
    // Both clocks and their time labels for the present moment.
    void paintClocks();
    std::unique_ptr<deskclock::TAnalogClockDrawer> loadDrawer(const QString &skin);

    QPointer<sync::TTimeSyncEngine> m_engine;
    const platform::LocaleFormatter m_format; // the user's long time format
    std::unique_ptr<deskclock::TAnalogClockDrawer> m_atomicDrawer;
    std::unique_ptr<deskclock::TAnalogClockDrawer> m_localDrawer;
    QGroupBox *gbManualAdjust = nullptr;
    QLabel *lblAtomicTime = nullptr;
    QLabel *lblLocalTime = nullptr;
    AnalogClockBox *PaintBox1 = nullptr;
    AnalogClockBox *PaintBox2 = nullptr;
    QLabel *lblAtomicTimeValue = nullptr;
    QLabel *lblLocalTimeValue = nullptr;
    QLabel *lblEvents = nullptr;
    QLabel *lblServerAnswer = nullptr; // the server that answered and its round trip
    QPushButton *btnGetAtomicTime = nullptr;
    QPushButton *btnAdjustTime = nullptr;
    QTimer *Timer1 = nullptr;
    bool m_runHeard = false; // a report of the run under way has arrived
    bool m_runAnswered = false;
};

// Shows the dialog unless dialog already holds one; dialog is the program's one reference
// to it, cleared when the window is destroyed.
void ShowManualAdjustDialog(QPointer<TForm_ManualAdjust> &dialog, sync::TTimeSyncEngine &engine);

} // namespace quorvel::dialogs
