// quorvel-tray on the test desktop, and the test playing the program's main window.
#include "tests/tray/TrayFixture.h"

#include "platform/desktop/Hooks.h"
#include "tests/support/desktop/DesktopSession.h"
#include "trayclock/hooklib/HookMessages.h"
#include "trayclock/hooklib/SharedRecordView.h"

#include <QFileInfo>
#include <QTest>
#include <QtEndian>

namespace quorvel::test {

using namespace platform;

namespace {

constexpr int kStartMs = 15000;  // quorvel-tray under the sanitizers

void putField(char *at, quint32 value) { qToLittleEndian(value, at); }

} // namespace

TrayFixture::TrayFixture()
{
    m_runtimeEnv.emplace("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit().constData());
    m_main.create(QStringLiteral("TQuorvelMainDlg"), QStringLiteral("Quorvel"));
    m_main.setHandler([this](UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        m_received.push_back({message, wParam, lParam});
        return 0;
    });
}

TrayFixture::~TrayFixture()
{
    if (m_hook)
        uninstall();
    stopTray();
}

bool TrayFixture::startTray()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QStringList extra = desktop().environment() << m_fonts.env();
    for (const QString &entry : extra)
        env.insert(entry.section('=', 0, 0), entry.section('=', 1));
    m_tray.setProcessEnvironment(env);
    m_tray.setProcessChannelMode(QProcess::MergedChannels);
    m_tray.start(binDir() + QStringLiteral("/quorvel-tray"), {});
    if (!m_tray.waitForStarted(kStartMs))
        return false;
    return QTest::qWaitFor([this] { return clockWindow() != 0 || !trayRunning(); }, kStartMs) && trayRunning() &&
           desktop().waitForWindow(QStringLiteral("TrayClockWClass"), std::chrono::milliseconds(kStartMs)).has_value();
}

void TrayFixture::stopTray()
{
    if (m_tray.state() == QProcess::NotRunning)
        return;
    m_tray.terminate();
    if (!m_tray.waitForFinished(5000)) {
        m_tray.kill();
        m_tray.waitForFinished(5000);
    }
}

QString TrayFixture::trayOutput()
{
    m_output += QString::fromLocal8Bit(m_tray.readAll());
    return m_output;
}

QRect TrayFixture::clockGeometry() const
{
    const auto window = desktop().waitForWindow(QStringLiteral("TrayClockWClass"));
    return window ? desktop().windowGeometry(*window).value_or(QRect()) : QRect();
}

QImage TrayFixture::clockShot() const
{
    const QRect where = clockGeometry();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("shot.png"));
    if (where.isEmpty() || !desktop().screenshot(file))
        return {};
    return QImage(file).copy(where).convertToFormat(QImage::Format_ARGB32);
}

HWND TrayFixture::taskbarWindow() const { return FindWindowA(QStringLiteral("Shell_TrayWnd")); }

HWND TrayFixture::clockWindow() const
{
    const HWND notify = FindWindowExA(taskbarWindow(), 0, QStringLiteral("TrayNotifyWnd"));
    return notify ? FindWindowExA(notify, 0, QStringLiteral("TrayClockWClass")) : 0;
}

QString TrayFixture::libraryPath() const { return binDir() + QStringLiteral("/libTrayClock.so"); }

HHOOK TrayFixture::install(const QString &library)
{
    m_hook = SetWindowsHookExA(WH_CALLWNDPROC, library.isEmpty() ? libraryPath() : library,
                               QStringLiteral("TrayHookProc"), GetWindowThreadProcessId(taskbarWindow()));
    return m_hook && wake(m_hook) ? m_hook : 0;
}

bool TrayFixture::wake(HHOOK hook)
{
    const HWND taskbar = taskbarWindow();
    const HWND clock = clockWindow();
    auto mapping = CreateFileMappingA(QStringLiteral("QuorvelMMF"), trayclock::hooklib::kSharedRecordSize);
    if (!mapping)
        return false;
    m_mapping = std::move(*mapping);
    {
        auto view = MapViewOfFile(*m_mapping, true);
        if (!view)
            return false;
        char *record = static_cast<char *>((*view)->data());
        putField(record, hook);
        putField(record + 4, m_main.handle());
        putField(record + 8, clock);
        putField(record + 12, quint32(QFileInfo(binDir() + QStringLiteral("/quorvel-tray")).size()));
        record[16] = trayclock::hooklib::kSharedRecordMarker;
    }
    PostMessage(taskbar, WM_SIZE, SIZE_RESTORED, 0);
    SendMessage(clock, WM_NULL, 0, 0);
    return true;
}

bool TrayFixture::uninstall()
{
    const HWND clock = clockWindow();
    if (IsWindow(clock)) {
        SendMessage(clock, WM_COMMAND, trayclock::hooklib::kUnhookCommand, 0);
        SendMessage(clock, WM_TIMER, 0, 0);
    }
    const bool removed = UnhookWindowsHookEx(m_hook);
    m_hook = 0;
    m_mapping.reset();
    PostMessage(taskbarWindow(), WM_SIZE, SIZE_RESTORED, 0);
    InvalidateRect(taskbarWindow(), true);
    return removed;
}

std::optional<Message> TrayFixture::waitFor(UINT message, int timeoutMs)
{
    std::optional<Message> found;
    (void)QTest::qWaitFor([&] {
        for (const Message &m : m_received)
            if (m.message == message) {
                found = m;
                return true;
            }
        return false;
    }, timeoutMs);
    return found;
}

int differingPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

} // namespace quorvel::test
