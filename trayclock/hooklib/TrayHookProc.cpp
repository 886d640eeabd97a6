// libTrayClock.so's one export, TrayHookProc, and the hook's life inside the host: woken by
// WM_NULL it reads the shared record and takes over the clock window's widget and gives the
// tray icon the program's menu; 0x0415 and 0x0418 reload; WM_COMMAND 102 then WM_TIMER give
// the clock back.
#include "platform/desktop/DesktopPlatform.h"
#include "platform/desktop/KernelObjects.h"
#include "platform/desktop/SessionWindow.h"
#include "platform/desktop/WinTypes.h"
#include "trayclock/LogCategory.h"
#include "trayclock/hooklib/HostBoundary.h"
#include "trayclock/hooklib/SharedRecordView.h"
#include "trayclock/hooklib/TrayClockPainter.h"
#include "trayclock/hooklib/TrayMenu.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace quorvel::trayclock::hooklib {

namespace {

using namespace platform;

QWidget *widgetOfWindow(HWND window)
{
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget *widget : widgets)
        if (widget->property(kWindowHandleProperty).toUInt() == window && window != 0)
            return widget;
    return nullptr;
}

// The hook in this process. The host calls a plain C function, so the state between its
// calls has to live here; it holds no owning pointer: the painter goes with its widget.
class HookSession {
public:
    void message(const CWPSTRUCT &m)
    {
        switch (m.message) {
        case WM_NULL:
            if (!m_painter)
                start(m.hwnd);
            return;
        case UM_LAYOUTCHANGED:
            if (isClock(m.hwnd))
                m_painter->reloadLayout();
            return;
        case UM_PROGRAMCHANGED:
            if (isClock(m.hwnd)) {
                m_painter->reloadProgram();
                m_painter->findChild<TrayMenu *>()->reload();  // the language may have changed
            }
            return;
        case UM_FLOATINGCLOCK:
            if (isClock(m.hwnd))
                m_painter->setFloatingShown(m.wParam != 0);
            return;
        case WM_COMMAND:
            m_unhooking = isClock(m.hwnd) && m.wParam == kReleaseCommand;
            return;
        case WM_TIMER:
            if (std::exchange(m_unhooking, false) && isClock(m.hwnd))
                delete m_painter.data();
            return;
        default:
            return;
        }
    }

private:
    bool isClock(HWND window) const { return m_painter && window == m_record.clockWindow; }

    void start(HWND window)
    {
        static const bool platformReady = (installDesktopPlatform(), true);  // this library's copy of it
        Q_UNUSED(platformReady);
        const std::optional<SharedRecord> record = readSharedRecord();
        if (!record || record->clockWindow != window) {
            qCWarning(lcTrayClock) << "the shared record is missing or names another clock window: nothing is painted";
            if (record)
                PostMessage(record->mainWindow, UM_HOOKERROR, WPARAM(HookError::SharedRecord), 0);
            return;
        }
        m_record = *record;
        QWidget *clock = widgetOfWindow(window);
        if (!clock) {
            qCWarning(lcTrayClock) << "no widget of this process shows window" << window;
            PostMessage(m_record.mainWindow, UM_HOOKERROR, WPARAM(HookError::ClockWindow), 0);
            return;
        }
        const HWND mainWindow = m_record.mainWindow;
        const PostToMainWindow post = [mainWindow](quint32 message, quint64 wParam, qint64 lParam) {
            return PostMessage(mainWindow, message, wParam, lParam);
        };
        m_painter = new TrayClockPainter(clock, post);
        new TrayMenu(clock, post, m_painter);
        m_painter->setProperty(kHookHandleProperty, m_record.hook);
        clock->setProperty(kHookObjectProperty, QVariant::fromValue<QObject *>(m_painter.data()));
    }

    SharedRecord m_record;
    QPointer<TrayClockPainter> m_painter;
    bool m_unhooking = false;  // WM_COMMAND 102 came; WM_TIMER follows
};

HookSession &session()
{
    static HookSession s;
    return s;
}

} // namespace

} // namespace quorvel::trayclock::hooklib

extern "C" __attribute__((visibility("default"))) quorvel::platform::LRESULT
TrayHookProc(int code, quorvel::platform::WPARAM, quorvel::platform::LPARAM lParam)
{
    using namespace quorvel::platform;
    if (code != HC_ACTION || lParam == 0)
        return 0;
    // Nothing may escape into the host's message loop.
    try {
        quorvel::trayclock::hooklib::session().message(*reinterpret_cast<const CWPSTRUCT *>(lParam));
    } catch (const std::exception &e) {
        qCWarning(quorvel::trayclock::lcTrayClock) << "hook message failed:" << e.what();
    }
    return 0;
}
