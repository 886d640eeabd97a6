// quorvel as a user runs it, with the real quorvel-tray and hook library on a private desktop
// (Xvfb, openbox, tint2): its launch paints the stored layout, Exit and SIGKILL both bring the
// plain clock back, an imported colour shows at once, a missing taskbar is started, and the
// session bus reaches the running program.
#include "options/SettingsKeys.h"
#include "options/TrayClockOptions.h"
#include "platform/desktop/SystemAppearance.h"
#include "tests/app/ProgramRunner.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/desktop/DesktopSession.h"
#include "tests/support/peers/Peers.h"
#include "tests/support/peers/TimeService.h"
#include "tests/trayclock/TaskbarPeer.h"
#include "trayclock/HookManager.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>

namespace quorvel::test {
namespace {

using namespace options;

const QColor kLayoutColour(30, 90, 200);
const QColor kImportedColour(20, 160, 40);

class ProgramTest : public ::testing::Test {
protected:
    ProgramTest()
    {
        auto &clock = *layout->CurrentAs<TTrayClockLayoutOptions>()->DefaultClock;
        clock.FormatString = QStringLiteral("HH:mm:ss");
        clock.Background->BackgroundStyle = TTrayClockBackgroundOptions::bgsSolidColorFill;
        clock.Background->SolidColor = platform::colorValue(kLayoutColour);
        layout->MarkUnsaved();
        EXPECT_TRUE(layout->Save().ok());
    }
    // quorvel-tray with its plain clock, remembered to compare with later: once its place has
    // held for a second, since the panel may still move it (its tray icon docking beside it
    // comes late on a loaded machine).
    void startPlainTray()
    {
        ASSERT_TRUE(host.startTray()) << host.trayOutput().toStdString();
        QDeadlineTimer held(1000);
        plainPlace = host.clockGeometry();
        QTest::qWaitFor([&] {
            const QRect now = host.clockGeometry();
            if (now != plainPlace) {
                plainPlace = now;
                held.setRemainingTime(1000);
            }
            return held.hasExpired();
        }, ProgramRunner::kStartMs);
        plainColour = host.clockColour();
        ASSERT_NE(plainColour, kLayoutColour);
    }
    bool showsColour(const QColor &colour, int timeoutMs)
    {
        return QTest::qWaitFor([&] { return host.clockColour() == colour; }, timeoutMs);
    }
    // What was last seen, when it is not the plain clock: a failure says which part differs.
    testing::AssertionResult showsPlainClock(int timeoutMs = ProgramRunner::kStartMs)
    {
        QRect place;
        QColor colour;
        if (QTest::qWaitFor([&] {
                place = host.clockGeometry();
                colour = host.clockColour();
                return place == plainPlace && colour == plainColour;
            }, timeoutMs))
            return testing::AssertionSuccess();
        const auto seen = [](const QColor &c, const QRect &r) {
            return QStringLiteral("%1 at %2,%3 %4x%5").arg(c.name()).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        };
        return testing::AssertionFailure() << "the clock shows " << seen(colour, place).toStdString()
                                           << ", the plain clock was " << seen(plainColour, plainPlace).toStdString();
    }

    TrayHost host;
    ProgramRunner program{host};
    std::unique_ptr<TTrayClockLayoutSchema> layout = TZintOptions::CreateAt<TTrayClockLayoutSchema>(
        platform::HKEY_CURRENT_USER, SettingsKey(QStringLiteral("TrayClock\\LayoutSchema")));
    QRect plainPlace;
    QColor plainColour;
};

TEST_F(ProgramTest, TheLaunchPaintsTheStoredLayoutAndExitBringsThePlainClockBack)
{
    startPlainTray();
    QProcess &quorvel = program.start();
    ASSERT_TRUE(showsColour(kLayoutColour, ProgramRunner::kStartMs)) << program.output(quorvel).toStdString();
    EXPECT_TRUE(host.showsStoredLayout());
    const ProcessResult exited = program.quorvelctl({QStringLiteral("action"), QStringLiteral("EXIT")});
    EXPECT_EQ(exited.exitCode, 0) << exited.err.toStdString();
    ASSERT_TRUE(quorvel.waitForFinished(10000));
    EXPECT_EQ(quorvel.exitCode(), 0) << program.output(quorvel).toStdString();
    EXPECT_TRUE(showsPlainClock());
    EXPECT_TRUE(host.trayRunning()) << host.trayOutput().toStdString();
}

TEST_F(ProgramTest, AnImportedBackgroundColourShowsWithinASecond)
{
    startPlainTray();
    program.start();
    ASSERT_TRUE(showsColour(kLayoutColour, ProgramRunner::kStartMs));
    // The stored layout as a script would have it, with the colour changed in the text.
    const ProcessResult exported = program.quorvelctl({QStringLiteral("reg"), QStringLiteral("export")});
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    const auto dword = [](const QColor &c) {
        return QStringLiteral("dword:%1").arg(quint32(platform::colorValue(c)), 8, 16, QLatin1Char('0'));
    };
    ASSERT_TRUE(exported.out.contains(dword(kLayoutColour))) << exported.out.toStdString();
    QTemporaryDir dir;
    const QString reg = dir.filePath(QStringLiteral("colour.reg"));
    QFile file(reg);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QString(exported.out).replace(dword(kLayoutColour), dword(kImportedColour)).toUtf8());
    file.close();
    const ProcessResult imported = program.quorvelctl({QStringLiteral("reg"), QStringLiteral("import"), reg});
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    EXPECT_TRUE(showsColour(kImportedColour, 1000));
}

TEST_F(ProgramTest, AKilledProgramLeavesThePlainClockAndBlocksNoNextStart)
{
    startPlainTray();
    QProcess &killed = program.start();
    ASSERT_TRUE(showsColour(kLayoutColour, ProgramRunner::kStartMs));
    killed.kill();
    ASSERT_TRUE(killed.waitForFinished(3000));
    EXPECT_TRUE(showsPlainClock(2000));
    // The mutex, the shared record and the window's endpoint of the dead one are no obstacle.
    QProcess &next = program.start();
    EXPECT_TRUE(showsColour(kLayoutColour, ProgramRunner::kStartMs)) << program.output(next).toStdString();
    EXPECT_EQ(next.state(), QProcess::Running);
}

TEST_F(ProgramTest, WithoutATaskbarTheProgramStartsQuorvelTrayAndEndsIt)
{
    ASSERT_EQ(host.taskbarWindow(), 0u);
    QProcess &quorvel = program.start();
    EXPECT_TRUE(showsColour(kLayoutColour, 2 * ProgramRunner::kStartMs)) << program.output(quorvel).toStdString();
    platform::DWORD trayPid = 0;
    platform::GetWindowThreadProcessId(host.taskbarWindow(), &trayPid);
    ASSERT_NE(trayPid, 0u);
    EXPECT_EQ(quorvel.state(), QProcess::Running) << "no code 7: a taskbar was found";
    program.quorvelctl({QStringLiteral("action"), QStringLiteral("EXIT")});
    EXPECT_TRUE(quorvel.waitForFinished(10000));
    // The one it started ends with it: no plain clock and tray icon left without a menu.
    const bool ended = QTest::qWaitFor([&] { return ::kill(pid_t(trayPid), 0) != 0; }, 5000);
    EXPECT_TRUE(ended) << "quorvel-tray " << trayPid << " outlived the program that started it";
    if (!ended)
        ::kill(pid_t(trayPid), SIGTERM);
}

TEST_F(ProgramTest, ATaskbarWithoutItsClockGetsNoSecondTaskbar)
{
    TaskbarPeer clockless(TaskbarPeer::Variant::NoClockWindow);
    QProcess &quorvel = program.start();
    // The hook cannot go in (code 9): the program says so in its message box, and no
    // quorvel-tray of its starting brought a clock window.
    EXPECT_TRUE(desktop().waitForWindow(QStringLiteral("quorvel"), std::chrono::seconds(20)).has_value())
        << program.output(quorvel).toStdString();
    EXPECT_EQ(trayclock::FindTaskbar(), 0u);
    EXPECT_FALSE(desktop().waitForWindow(QStringLiteral("quorvel-tray"), std::chrono::milliseconds(0)).has_value());
}

TEST_F(ProgramTest, TheBusMethodReachesTheRunningProgram)
{
    TimeServicePeer bus;
    ASSERT_TRUE(bus.start(TimeServicePeer::Service::None)) << bus.error().toStdString();
    startPlainTray();
    QProcess &quorvel = program.start({}, {QStringLiteral("DBUS_SESSION_BUS_ADDRESS=") + bus.address()});
    ASSERT_TRUE(showsColour(kLayoutColour, ProgramRunner::kStartMs));
    // The bus is served once the window runs: retried while the name is not yet owned.
    ProcessResult called;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        called = busAction(bus.address(), QStringLiteral("EXIT"));
        return called.exitCode == 0;
    }, 5000)) << called.out.toStdString() << called.err.toStdString();
    ASSERT_TRUE(quorvel.waitForFinished(10000));
    EXPECT_EQ(quorvel.exitCode(), 0);
    EXPECT_TRUE(showsPlainClock());
    const ProcessResult unknown = busAction(bus.address(), QStringLiteral("NOSUCHWORD"));
    EXPECT_NE(unknown.exitCode, 0) << "nobody serves the name any more";
}

// gdbus on the test's bus; its output, or nothing when the call failed.
std::optional<QString> gdbus(const QString &address, const QStringList &args)
{
    QString out;
    if (runToEnd(QStringList{QStringLiteral("gdbus"), QStringLiteral("call"), QStringLiteral("--address"), address} + args, {},
                 &out, std::chrono::seconds(10)) != 0)
        return std::nullopt;
    return out;
}

std::optional<QString> itemProperty(const QString &address, const QString &service, const QString &name)
{
    return gdbus(address, {QStringLiteral("--dest"), service, QStringLiteral("--object-path"), QStringLiteral("/StatusNotifierItem"),
                           QStringLiteral("--method"), QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                           QStringLiteral("org.kde.StatusNotifierItem"), name});
}

// The labels of a dbusmenu layout as gdbus prints it, with their item ids.
QMap<QString, int> menuLabels(const QString &layout)
{
    QMap<QString, int> labels;
    static const QRegularExpression item(QStringLiteral(R"(\((\d+), \{[^{}]*'label': <'([^']*)'>)"));
    for (const QRegularExpressionMatch &m : item.globalMatch(layout))
        labels.insert(m.captured(2), m.captured(1).toInt());
    return labels;
}

TEST_F(ProgramTest, TheTrayIconCarriesTheProgramsMenuOverDbusmenuAndItsItemsReachTheProgram)
{
    TimeServicePeer bus;
    ASSERT_TRUE(bus.start(TimeServicePeer::Service::None)) << bus.error().toStdString();
    const QByteArray address = bus.address().toUtf8();
    ScopedEnv onBus("DBUS_SESSION_BUS_ADDRESS", address.constData());
    // A panel's tray: a watcher with a host, there before quorvel-tray starts.
    DaemonProcess watcher;
    QString error;
    ASSERT_TRUE(watcher.start({QStringLiteral("/usr/bin/python3"), sourceDir() + QStringLiteral("/tests/support/peers/sni_watcher.py")},
                              {}, host.dirs().path() + QStringLiteral("/watcher.log"), &error)) << error.toStdString();
    const QStringList watcherArgs{QStringLiteral("--dest"), QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("--object-path"),
                                  QStringLiteral("/StatusNotifierWatcher"), QStringLiteral("--method"),
                                  QStringLiteral("org.freedesktop.DBus.Properties.Get"), QStringLiteral("org.kde.StatusNotifierWatcher"),
                                  QStringLiteral("RegisteredStatusNotifierItems")};
    ASSERT_TRUE(QTest::qWaitFor([&] { return gdbus(bus.address(), watcherArgs).has_value(); }, 10000)) << "no watcher on the bus";
    startPlainTray();
    QString service;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        static const QRegularExpression name(QStringLiteral("'([^']+)'"));
        const QRegularExpressionMatch m = name.match(gdbus(bus.address(), watcherArgs).value_or(QString()));
        service = m.captured(1).section(QLatin1Char('/'), 0, 0);
        return m.hasMatch();
    }, 10000)) << "quorvel-tray registered no StatusNotifierItem";
    EXPECT_THAT(itemProperty(bus.address(), service, QStringLiteral("Title")).value_or(QString()).toStdString(),
                testing::HasSubstr("'Quorvel'"));
    EXPECT_THAT(itemProperty(bus.address(), service, QStringLiteral("Menu")).value_or(QString()).toStdString(),
                testing::HasSubstr("/NO_DBUSMENU")) << "no menu before the program runs";

    QProcess &quorvel = program.start();
    ASSERT_TRUE(showsColour(kLayoutColour, ProgramRunner::kStartMs)) << program.output(quorvel).toStdString();
    QString menuPath;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        static const QRegularExpression path(QStringLiteral("objectpath '([^']+)'"));
        menuPath = path.match(itemProperty(bus.address(), service, QStringLiteral("Menu")).value_or(QString())).captured(1);
        return !menuPath.isEmpty() && menuPath != QLatin1String("/NO_DBUSMENU");
    }, 10000)) << "the item's Menu stays " << menuPath.toStdString();
    const QStringList layoutArgs{QStringLiteral("--dest"), service, QStringLiteral("--object-path"), menuPath,
                                 QStringLiteral("--method"), QStringLiteral("com.canonical.dbusmenu.GetLayout"),
                                 QStringLiteral("0"), QStringLiteral("int32 -1"), QStringLiteral("@as []")};
    QMap<QString, int> labels;
    QString layout;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        layout = gdbus(bus.address(), layoutArgs).value_or(QString());
        labels = menuLabels(layout);
        return labels.contains(QStringLiteral("Exit"));
    }, 5000)) << "the menu's layout: " << layout.toStdString();
    // The program's items, its submenu's too, in the language the program shows.
    for (const char *label : {"Show Calendar", "Show Desktop Clock", "Adjust Date/Time", "via Internet (in Manual Mode)",
                              "Show Preferences Dialog", "Exit"})
        EXPECT_TRUE(labels.contains(QString::fromUtf8(label))) << "no menu item " << label << " in "
                                                                << QStringList(labels.keys()).join(QLatin1String(", ")).toStdString();
    const auto click = [&](const QString &label) {
        return gdbus(bus.address(), {QStringLiteral("--dest"), service, QStringLiteral("--object-path"), menuPath,
                                     QStringLiteral("--method"), QStringLiteral("com.canonical.dbusmenu.Event"),
                                     QString::number(labels.value(label)), QStringLiteral("clicked"), QStringLiteral("<0>"),
                                     QStringLiteral("0")}).has_value();
    };
    ASSERT_TRUE(click(QStringLiteral("Show Calendar")));
    EXPECT_TRUE(desktop().waitForWindow(QStringLiteral("quorvel"), std::chrono::seconds(10)).has_value())
        << "the chosen item reaches the program: its calendar. " << program.output(quorvel).toStdString();
    ASSERT_TRUE(click(QStringLiteral("Exit")));
    EXPECT_TRUE(quorvel.waitForFinished(10000)) << "Exit in the tray menu ends the program";
    EXPECT_TRUE(showsPlainClock());
    // The program's items go with it: the plain clock's icon has nothing to offer.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !menuLabels(gdbus(bus.address(), layoutArgs).value_or(QString())).contains(QStringLiteral("Exit")); },
                                5000));
}

TEST_F(ProgramTest, InAnXEmbedTrayARightClickOnTheIconShowsTheProgramsMenu)
{
    startPlainTray();
    QRect icon;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !(icon = host.trayIconGeometry()).isEmpty(); }, 5000)) << "no icon in tint2's tray";
    QProcess &quorvel = program.start();
    ASSERT_TRUE(showsColour(kLayoutColour, ProgramRunner::kStartMs)) << program.output(quorvel).toStdString();
    const QRect clock = host.clockGeometry();
    // The menu is quorvel-tray's popup: a window of its process, taller than the clock.
    const auto menuShown = [&] {
        QString out;
        desktop().xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                           QString::number(host.trayPid())}, &out);
        const QStringList ids = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return std::any_of(ids.begin(), ids.end(), [&](const QString &id) {
            const std::optional<QRect> r = desktop().windowGeometry(id.trimmed().toULongLong());
            return r && r->height() > 3 * std::max(icon.height(), clock.height());
        });
    };
    // The hook fills the menu just after it paints: right clicks until it shows.
    bool shown = false;
    for (int attempt = 0; attempt < 10 && !shown; ++attempt) {
        desktop().xdotool({QStringLiteral("mousemove"), QString::number(icon.center().x()), QString::number(icon.center().y()),
                           QStringLiteral("click"), QStringLiteral("3")});
        shown = QTest::qWaitFor(menuShown, 1000);
    }
    ASSERT_TRUE(shown) << "no menu from a right click on the tray icon";
    // Its first item is the program's: Show Calendar.
    desktop().xdotool({QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Return")});
    EXPECT_TRUE(desktop().waitForWindow(QStringLiteral("quorvel"), std::chrono::seconds(10)).has_value())
        << program.output(quorvel).toStdString();
}

} // namespace
} // namespace quorvel::test
