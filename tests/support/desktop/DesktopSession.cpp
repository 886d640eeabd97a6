// The private desktop: Xvfb, openbox, tint2 and parcellite, each waited for by what it does
// to the X server (the window manager's check window, the panel's work area).
#include "tests/support/desktop/DesktopSession.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <thread>

namespace quorvel::test {

namespace {

using namespace std::chrono_literals;

// tint2: a bottom panel with a task list and a system tray that reserves its height.
constexpr char kPanelConfig[] = R"(panel_items = TS
panel_position = bottom center horizontal
panel_size = 100% 30
panel_margin = 0 0
panel_padding = 2 0 2
panel_background_id = 0
panel_layer = top
panel_monitor = all
strut_policy = follow_size
panel_dock = 0
wm_menu = 0
taskbar_mode = single_desktop
task_text = 1
task_maximum_size = 150 30
systray_padding = 2 2 2
systray_icon_size = 22
systray_sort = ascending
)";

// parcellite's preferences: poll and restore both the clipboard and the primary selection.
constexpr char kClipboardManagerConfig[] = "[rc]\nuse_copy=true\nuse_primary=true\n";

bool displayFree(int n)
{
    return !QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n))
        && !QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n));
}

// Whether display n is the server with process id pid: Xvfb writes its id into the display's
// lock file, so a server that lost the race for n to another test's never counts as ours.
bool serves(int n, pid_t pid)
{
    QFile lock(QStringLiteral("/tmp/.X%1-lock").arg(n));
    return lock.open(QIODevice::ReadOnly) && lock.readAll().trimmed().toLongLong() == pid
        && QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n));
}

} // namespace

DesktopSession::DesktopSession(const DesktopOptions &options) : m_options(options)
{
    if (!m_dir.isValid()) {
        fail(QStringLiteral("no temporary folder"));
        return;
    }
    if (startServer() && (!m_options.windowManager || startWindowManager())
        && (!m_options.panel || startPanel()))
        (void)((!m_options.clipboardManager || startClipboardManager())
               && (!m_options.accessibility || startAccessibilityBus()));
}

DesktopSession::~DesktopSession()
{
    // The launcher stops the accessibility bus it started when it goes.
    m_busLauncher.stop();
    m_sessionBus.stop();
    m_clipboard.stop();
    m_panel.stop();
    m_windowManager.stop();
    m_server.stop();
}

bool DesktopSession::fail(const QString &why, const QString &logFile)
{
    m_error = why;
    QFile log(logFile);
    if (!logFile.isEmpty() && log.open(QIODevice::ReadOnly))
        m_error += QStringLiteral("\n") + QString::fromLocal8Bit(log.readAll().right(2000));
    return false;
}

bool DesktopSession::waitUntil(const std::function<bool()> &ready, std::chrono::milliseconds timeout) const
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        if (ready())
            return true;
        std::this_thread::sleep_for(50ms);
    }
    return ready();
}

bool DesktopSession::startServer()
{
    const QString log = m_dir.filePath(QStringLiteral("xvfb.log"));
    const QString screen = QStringLiteral("%1x%2x24").arg(m_options.screen.width()).arg(m_options.screen.height());
    // Other test processes pick displays at the same time: a lost race shows as another
    // server's id in the lock file, or as an early exit.
    for (int attempt = 0, n = 300 + (getpid() % 300); attempt < 20; ++attempt, n = 300 + (n - 299) % 300) {
        if (!displayFree(n))
            continue;
        const QString display = QStringLiteral(":%1").arg(n);
        QString error;
        if (!m_server.start({QStringLiteral("Xvfb"), display, QStringLiteral("-screen"), QStringLiteral("0"), screen,
                             QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")},
                            {}, log, &error))
            return fail(QStringLiteral("Xvfb: ") + error);
        if (waitUntil([&] { return serves(n, m_server.pid()) || !m_server.running(); }, 5s) && m_server.running()) {
            m_display = display;
            if (waitUntil([&] { return run({QStringLiteral("xdpyinfo")}) == 0; }, 5s))
                return true;
        }
        m_server.stop();
    }
    return fail(QStringLiteral("Xvfb did not start on a free display"), log);
}

bool DesktopSession::startWindowManager()
{
    const QString log = m_dir.filePath(QStringLiteral("openbox.log"));
    QString error;
    if (!m_windowManager.start({QStringLiteral("openbox"), QStringLiteral("--sm-disable")}, environment(), log, &error))
        return fail(QStringLiteral("openbox: ") + error);
    const bool up = waitUntil([&] {
        QString out;
        return run({QStringLiteral("xprop"), QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")}, &out) == 0
            && out.contains(QStringLiteral("window id"));
    }, 10s);
    return up ? true : fail(QStringLiteral("openbox did not take the screen"), log);
}

bool DesktopSession::startPanel()
{
    const QString config = m_dir.filePath(QStringLiteral("tint2rc"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) || file.write(kPanelConfig) < 0)
        return fail(QStringLiteral("cannot write ") + config);
    file.close();
    const QString log = m_dir.filePath(QStringLiteral("tint2.log"));
    QString error;
    if (!m_panel.start({QStringLiteral("tint2"), QStringLiteral("-c"), config}, environment(), log, &error))
        return fail(QStringLiteral("tint2: ") + error);
    // The panel is up when the work area no longer covers the whole screen, and its tray is
    // up when the tray selection has an owner.
    const bool up = waitUntil([&] {
        QString owner;
        run({QStringLiteral("xdotool"), QStringLiteral("search"), QStringLiteral("--class"), QStringLiteral("tint2")}, &owner);
        return workArea().height() < m_options.screen.height() && !owner.trimmed().isEmpty();
    }, 10s);
    return up ? true : fail(QStringLiteral("tint2 reserved no space"), log);
}

bool DesktopSession::startClipboardManager()
{
    const QString log = m_dir.filePath(QStringLiteral("parcellite.log"));
    QString error;
    // parcellite keeps its history under the home folder: give it the session's own.
    QStringList env = environment();
    env << QStringLiteral("HOME=") + m_dir.path() << QStringLiteral("XDG_CONFIG_HOME=") + m_dir.filePath("config")
        << QStringLiteral("XDG_DATA_HOME=") + m_dir.filePath("data");
    // Its defaults keep the clipboard only; a user who wants the primary selection kept too
    // ticks "use primary", as here.
    QDir().mkpath(m_dir.filePath(QStringLiteral("config/parcellite")));
    QFile config(m_dir.filePath(QStringLiteral("config/parcellite/parcelliterc")));
    if (!config.open(QIODevice::WriteOnly) || config.write(kClipboardManagerConfig) < 0)
        return fail(QStringLiteral("cannot write ") + config.fileName());
    config.close();
    if (!m_clipboard.start({QStringLiteral("parcellite"), QStringLiteral("-n")}, env, log, &error))
        return fail(QStringLiteral("parcellite: ") + error);
    std::this_thread::sleep_for(300ms);  // it shows nothing to wait for; give it time to connect
    return m_clipboard.running() ? true : fail(QStringLiteral("parcellite ended"), log);
}

bool DesktopSession::startAccessibilityBus()
{
    // A session bus of its own without service folders, so that nothing of the user's is
    // started on demand; the launcher starts the accessibility bus, and that one the
    // registry from the system's accessibility services.
    const QString socket = m_dir.filePath(QStringLiteral("session-bus"));
    const QString config = m_dir.filePath(QStringLiteral("session-bus.conf"));
    QFile file(config);
    const QByteArray text = QStringLiteral("<busconfig><type>session</type><listen>unix:path=%1</listen>"
                                           "<auth>EXTERNAL</auth><policy context=\"default\">"
                                           "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                                           "<allow own=\"*\"/></policy></busconfig>\n")
                                .arg(socket)
                                .toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(text) < 0)
        return fail(QStringLiteral("cannot write ") + config);
    file.close();
    const QString log = m_dir.filePath(QStringLiteral("session-bus.log"));
    QString error;
    if (!m_sessionBus.start({QStringLiteral("dbus-daemon"), QStringLiteral("--nofork"),
                             QStringLiteral("--config-file=") + config}, {}, log, &error))
        return fail(QStringLiteral("dbus-daemon: ") + error);
    if (!waitUntil([&] { return QFile::exists(socket); }, 10s))
        return fail(QStringLiteral("the session bus did not listen"), log);
    m_busAddress = QStringLiteral("unix:path=") + socket;
    const QString launcherLog = m_dir.filePath(QStringLiteral("at-spi-bus-launcher.log"));
    if (!m_busLauncher.start({QStringLiteral("/usr/libexec/at-spi-bus-launcher"), QStringLiteral("--launch-immediately")},
                             environment(), launcherLog, &error))
        return fail(QStringLiteral("at-spi-bus-launcher: ") + error);
    const QStringList getAddress = {QStringLiteral("dbus-send"), QStringLiteral("--session"), QStringLiteral("--print-reply"),
                                    QStringLiteral("--dest=org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                    QStringLiteral("org.a11y.Bus.GetAddress")};
    const bool up = waitUntil([&] {
        QString out;
        return run(getAddress, &out) == 0 && out.contains(QStringLiteral("unix:"));
    }, 10s);
    return up ? true : fail(QStringLiteral("the accessibility bus did not start"), launcherLog);
}

QStringList DesktopSession::environment() const
{
    QStringList env = {QStringLiteral("DISPLAY=") + m_display, QStringLiteral("QT_QPA_PLATFORM=xcb")};
    if (!m_busAddress.isEmpty())
        env << QStringLiteral("DBUS_SESSION_BUS_ADDRESS=") + m_busAddress;
    return env;
}

QRect DesktopSession::workArea() const
{
    QString out;
    if (run({QStringLiteral("xprop"), QStringLiteral("-root"), QStringLiteral("_NET_WORKAREA")}, &out) != 0)
        return {{0, 0}, m_options.screen};
    static const QRegularExpression numbers(QStringLiteral("=\\s*(\\d+),\\s*(\\d+),\\s*(\\d+),\\s*(\\d+)"));
    const QRegularExpressionMatch m = numbers.match(out);
    if (!m.hasMatch())
        return {{0, 0}, m_options.screen};
    return QRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
}

int DesktopSession::run(const QStringList &argv, QString *output, std::chrono::milliseconds timeout) const
{
    return runToEnd(argv, environment(), output, timeout);
}

int DesktopSession::xdotool(const QStringList &args, QString *output) const
{
    return run(QStringList{QStringLiteral("xdotool")} + args, output);
}

bool DesktopSession::screenshot(const QString &path) const
{
    return run({QStringLiteral("import"), QStringLiteral("-window"), QStringLiteral("root"), path}) == 0
        && QFile::exists(path);
}

std::optional<qulonglong> DesktopSession::waitForWindow(const QString &wmClass, std::chrono::milliseconds timeout) const
{
    std::optional<qulonglong> found;
    waitUntil([&] {
        QString out;
        if (xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--class"),
                     QStringLiteral("^") + QRegularExpression::escape(wmClass) + QStringLiteral("$")}, &out) != 0)
            return false;
        const QStringList ids = out.split('\n', Qt::SkipEmptyParts);
        if (!ids.isEmpty())
            found = ids.first().trimmed().toULongLong();
        return found.has_value();
    }, timeout);
    return found;
}

std::optional<QRect> DesktopSession::windowGeometry(qulonglong window) const
{
    // xwininfo, not xdotool's getwindowgeometry: that one counts the offset inside a window
    // manager's frame twice.
    QString out;
    if (run({QStringLiteral("xwininfo"), QStringLiteral("-id"), QString::number(window)}, &out) != 0)
        return std::nullopt;
    const auto field = [&](const char *name) {
        static const QString pattern = QStringLiteral("^\\s*%1:\\s*(-?\\d+)");
        const QRegularExpression re(pattern.arg(QLatin1String(name)), QRegularExpression::MultilineOption);
        const QRegularExpressionMatch m = re.match(out);
        return m.hasMatch() ? std::optional<int>(m.captured(1).toInt()) : std::nullopt;
    };
    const auto x = field("Absolute upper-left X"), y = field("Absolute upper-left Y");
    const auto width = field("Width"), height = field("Height");
    if (!x || !y || !width || !height)
        return std::nullopt;
    return QRect(*x, *y, *width, *height);
}

} // namespace quorvel::test
