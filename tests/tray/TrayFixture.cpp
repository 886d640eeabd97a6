// quorvel-tray on the test desktop, and the test playing the program's main window.
#include "tests/tray/TrayFixture.h"

#include "platform/desktop/Hooks.h"
#include "tests/support/desktop/DesktopSession.h"
#include "trayclock/hooklib/HookMessages.h"
#include "trayclock/SharedData.h"
#include "tests/support/RunProcess.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace quorvel::test {

using namespace platform;

namespace {

constexpr int kStartMs = 15000;  // quorvel-tray under the sanitizers

} // namespace

TrayHost::TrayHost() { m_runtimeEnv.emplace("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit().constData()); }

TrayHost::~TrayHost() { stopTray(); }

QStringList TrayHost::environmentEntries() const
{
    return desktop().environment() << m_fonts.env() << QStringLiteral("XDG_RUNTIME_DIR=") + m_runtime.path();
}

QProcessEnvironment TrayHost::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &entry : environmentEntries())
        env.insert(entry.section('=', 0, 0), entry.section('=', 1));
    return env;
}

TrayFixture::TrayFixture()
{
    m_main.create(QStringLiteral("TQuorvelMainDlg"), QStringLiteral("Quorvel"));
    m_main.setHandler([this](UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        m_received.push_back({message, wParam, lParam});
        return 0;
    });
}

TrayFixture::~TrayFixture()
{
    m_hooks.UnloadHookLibrary();
    stopTray();
}

bool TrayHost::startTray()
{
    m_tray.setProcessEnvironment(environment());
    m_tray.setProcessChannelMode(QProcess::MergedChannels);
    m_tray.start(binDir() + QStringLiteral("/quorvel-tray"), {});
    if (!m_tray.waitForStarted(kStartMs))
        return false;
    return QTest::qWaitFor([this] { return clockWindow() != 0 || !trayRunning(); }, kStartMs) && trayRunning() &&
           desktop().waitForWindow(QStringLiteral("TrayClockWClass"), std::chrono::milliseconds(kStartMs)).has_value();
}

void TrayHost::stopTray()
{
    if (m_tray.state() == QProcess::NotRunning)
        return;
    m_tray.terminate();
    if (!m_tray.waitForFinished(5000)) {
        m_tray.kill();
        m_tray.waitForFinished(5000);
    }
}

QString TrayHost::trayOutput()
{
    m_output += QString::fromLocal8Bit(m_tray.readAll());
    return m_output;
}

QRect TrayHost::clockGeometry() const { return trayClockGeometry(); }

QImage TrayHost::clockShot() const { return trayClockShot(); }

QRect trayClockGeometry()
{
    const auto window = desktop().waitForWindow(QStringLiteral("TrayClockWClass"));
    return window ? desktop().windowGeometry(*window).value_or(QRect()) : QRect();
}

QImage trayClockShot()
{
    const QRect where = trayClockGeometry();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("shot.png"));
    if (where.isEmpty() || !desktop().screenshot(file))
        return {};
    return QImage(file).copy(where).convertToFormat(QImage::Format_ARGB32);
}

QImage settledTrayClockShot(int timeoutMs)
{
    QImage shot;
    const bool settled = QTest::qWaitFor([&] {
        shot = trayClockShot();
        QTest::qWait(300);
        return !shot.isNull() && differingPixels(shot, trayClockShot()) == 0;
    }, timeoutMs);
    return settled ? shot : QImage();
}

QRect TrayHost::trayIconGeometry() const
{
    const QRect panel(0, desktop().workArea().bottom() + 1, desktop().screenSize().width(),
                      desktop().screenSize().height() - desktop().workArea().height());
    // The icon is a window of quorvel-tray's own class, embedded in the panel's tray.
    QString out;
    desktop().xdotool({"search", "--onlyvisible", "--class", "^quorvel-tray$"}, &out);
    for (const QString &id : out.split('\n', Qt::SkipEmptyParts))
        if (const auto g = desktop().windowGeometry(id.toULongLong()); g && panel.contains(*g))
            return *g;
    return {};
}

QColor TrayHost::clockColour() const
{
    const QImage shot = clockShot();
    return shot.isNull() ? QColor() : shot.pixelColor(1, shot.height() / 2);
}

QImage TrayHost::rendered(QSize size, qint64 secs) const
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("tray.png"));
    const ProcessResult r = runProgram(
        QStringLiteral("quorvelctl"),
        QStringList{"render", "tray", "--width", QString::number(size.width()), "--height",
                    QString::number(size.height()), "--at",
                    QDateTime::fromSecsSinceEpoch(secs, QTimeZone::utc()).toString(Qt::ISODate), "--out", png},
        desktop().environment() << fontsEnv());
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return QImage(png).convertToFormat(QImage::Format_ARGB32);
}

bool TrayHost::showsStoredLayout() const
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        const QImage shot = clockShot();
        const qint64 after = QDateTime::currentSecsSinceEpoch();
        for (qint64 s = before - 1; s <= after; ++s)
            if (differingPixels(shot, rendered(shot.size(), s)) == 0)
                return true;
    }
    return false;
}

HWND TrayHost::taskbarWindow() const { return trayclock::FindTaskbar(); }

HWND TrayHost::clockWindow() const { return trayclock::FindClockWindow(); }

QString TrayFixture::libraryPath() const { return binDir() + QLatin1Char('/') + trayclock::kHookLibraryFileName; }

trayclock::HookResult TrayFixture::install()
{
    if (!m_hooks.IsLibraryLoaded())
        if (const trayclock::HookResult loaded = m_hooks.LoadHookLibrary(); loaded != trayclock::HookResult::Done)
            return loaded;
    return m_hooks.InstallHook(m_main.handle());
}

trayclock::HookResult TrayFixture::uninstall() { return m_hooks.UninstallHook(); }

bool TrayFixture::wake(HHOOK hook)
{
    auto mapping = CreateFileMappingA(trayclock::kSharedMemoryName, trayclock::kSharedRecordSize);
    if (!mapping)
        return false;
    m_mapping = std::move(*mapping);
    auto view = MapViewOfFile(*m_mapping, true);
    if (!view)
        return false;
    const trayclock::SharedRecordBytes bytes = trayclock::encodeSharedRecord(
        {hook, m_main.handle(), clockWindow(), trayclock::OwnExecutableSize(), trayclock::kSharedRecordMarker});
    std::copy(bytes.begin(), bytes.end(), static_cast<quint8 *>((*view)->data()));
    PostMessage(taskbarWindow(), WM_SIZE, SIZE_RESTORED, 0);
    SendMessage(clockWindow(), WM_NULL, 0, 0);
    return true;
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

std::optional<ProcessUsage> usageOf(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (pid <= 0 || !status.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QList<QByteArray> statusLines = status.readAll().split('\n');
    ProcessUsage u;
    for (const QByteArray &line : statusLines) {
        if (line.startsWith("State:") && (line.contains("(zombie)") || line.contains("(dead)")))
            return std::nullopt;
        if (line.startsWith("VmRSS:"))
            u.rssMb = line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    // schedstat's first field counts nanoseconds, where stat's times count 10 ms ticks.
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(task + QStringLiteral("/schedstat")));
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (!stat.open(QIODevice::ReadOnly) || !comm.open(QIODevice::ReadOnly))
            continue;  // the thread ended between the listing and the read
        const double ms = stat.readAll().split(' ').first().toDouble() / 1e6;
        u.cpuMs += ms;
        u.threadMs[QString::fromLocal8Bit(comm.readAll().trimmed())] += ms;
    }
    // Its last thread ended while it was read.
    if (u.threadMs.isEmpty())
        return std::nullopt;
    return u;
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
