// The pictures the running program draws for the panels, as a panel's poll reads them:
// quorvel-panel and quorvelctl print what the program prepared for the height asked for
// (the same pixels as render tray, the stored tooltip), an import shows at once, and once
// the program ends a poll draws for itself again. While a panel polls, the floating clock
// hides, as the Program page's setting says. A real tint2 panel's executor shows the same
// pixels, a click on it opens the calendar and a right click the program's menu; so does the
// Plasma applet in plasmoidviewer and xfce's Generic Monitor in xfce4-panel.
#include "options/SettingsKeys.h"
#include "options/TextElementOptions.h"
#include "options/TrayClockOptions.h"
#include "platform/desktop/SystemAppearance.h"
#include "tests/app/ProgramRunner.h"
#include "tests/support/desktop/DesktopSession.h"
#include "tests/support/peers/Peers.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>

namespace quorvel::test {
namespace {

using namespace options;

const QColor kLayoutColour(30, 90, 200);
const QColor kImportedColour(20, 160, 40);

class PanelPictures : public ::testing::Test {
protected:
    PanelPictures()
    {
        auto layout = TZintOptions::CreateAt<TTrayClockLayoutSchema>(platform::HKEY_CURRENT_USER,
                                                                      SettingsKey(QStringLiteral("TrayClock\\LayoutSchema")));
        auto &clock = *layout->CurrentAs<TTrayClockLayoutOptions>()->DefaultClock;
        clock.FormatString = QStringLiteral("HH:mm");
        clock.Background->BackgroundStyle = TTrayClockBackgroundOptions::bgsSolidColorFill;
        clock.Background->SolidColor = platform::colorValue(kLayoutColour);
        layout->MarkUnsaved();
        EXPECT_TRUE(layout->Save().ok());
        auto tooltip = TZintOptions::CreateAt<TTextElementSchema>(platform::HKEY_CURRENT_USER,
                                                                  SettingsKey(QStringLiteral("TrayClock\\TooltipSchema")));
        tooltip->CurrentAs<TTextElementOptions>()->DefaultTextItem->FormatString = QStringLiteral("'<b>&</b>' yyyy");
        tooltip->MarkUnsaved();
        EXPECT_TRUE(tooltip->Save().ok());
    }
    void SetUp() override
    {
        ASSERT_TRUE(host.startTray()) << host.trayOutput().toStdString();
        quorvel = &program.start();
        // Hooked once the clock shows the layout's colour.
        ASSERT_TRUE(QTest::qWaitFor([&] { return host.clockColour() == kLayoutColour; }, ProgramRunner::kStartMs))
            << program.output(*quorvel).toStdString();
    }
    ProcessResult poll(const QString &mode, const QString &command = QStringLiteral("quorvel-panel"))
    {
        return runProgram(command, {mode, QStringLiteral("--height"), QStringLiteral("30")}, host.environmentEntries());
    }
    QString file(const QString &suffix) const
    {
        return QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR")) + QStringLiteral("/quorvel/") + suffix;
    }
    // The prepared picture equals render tray's of the same minute.
    testing::AssertionResult pictureIsRendered()
    {
        for (int attempt = 0; attempt < 2; ++attempt) {
            const QImage drawn = QImage(file(QStringLiteral("panel-30.png"))).convertToFormat(QImage::Format_ARGB32);
            const QString out = dir.filePath(QStringLiteral("rendered.png"));
            const ProcessResult rendered = program.quorvelctl({QStringLiteral("render"), QStringLiteral("tray"),
                                                               QStringLiteral("--height"), QStringLiteral("30"),
                                                               QStringLiteral("--out"), out});
            if (rendered.exitCode != 0)
                return testing::AssertionFailure() << rendered.err.toStdString();
            if (!drawn.isNull() && drawn == QImage(out).convertToFormat(QImage::Format_ARGB32))
                return testing::AssertionSuccess();
            QTest::qWait(1200);  // a minute may have begun between the two: once more
        }
        return testing::AssertionFailure() << "the prepared picture differs from render tray --height 30";
    }

    // quorvelctl reg import of one text with the program running, as a script does it.
    void importText(const QString &text)
    {
        const QString reg = dir.filePath(QStringLiteral("import.reg"));
        QFile f(reg);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("Windows Registry Editor Version 5.00\n\n").toUtf8() + text.toUtf8());
        f.close();
        const ProcessResult imported = program.quorvelctl({QStringLiteral("reg"), QStringLiteral("import"), reg});
        ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    }
    void setLayoutFormat(const QString &format)
    {
        importText(QStringLiteral("[HKEY_CURRENT_USER\\Software\\Quorvel\\TrayClock\\LayoutSchema\\Unsaved\\DefaultClock]\n"
                                  "\"FormatString\"=\"%1\"\n").arg(format));
    }
    void setFloatingClock(int mode)
    {
        importText(QStringLiteral("[HKEY_CURRENT_USER\\Software\\Quorvel\\Program\\AdditionalProgramOptions]\n"
                                  "\"FloatingClock\"=dword:%1\n").arg(mode, 8, 10, QLatin1Char('0')));
    }
    static bool floatingClockShown()
    {
        return desktop().waitForWindow(QStringLiteral("TrayClockWClass"), std::chrono::milliseconds(0)).has_value();
    }
    // Whether the floating clock is shown (or hidden) within timeoutMs while a panel polls
    // each half second, or, with polling false, while none does.
    bool floatingClockBecomes(bool shown, bool polling, int timeoutMs)
    {
        return QTest::qWaitFor([&] {
            if (polling)
                poll(QStringLiteral("genmon"));
            return floatingClockShown() == shown;
        }, timeoutMs);
    }

    // What a panel started by the test runs our programs with: found by name, as installed.
    QStringList panelEnvironment() const
    {
        return host.environmentEntries()
               << QStringLiteral("PATH=") + binDir() + QLatin1Char(':') + QString::fromLocal8Bit(qgetenv("PATH"));
    }
    // Waits until the panel shows render tray's picture at the height it polled for (looked
    // for once the floating clock, which shows the same, has gone); then clicks it and waits
    // for the calendar.
    // With QUORVEL_TEST_SHOTS set, the panel's part of the screenshot is kept there as
    // shotName (README's pictures come from these).
    void expectPanelShowsAndOpens(const char *shotName);

    TrayHost host;
    ProgramRunner program{host};
    QProcess *quorvel = nullptr;
    QTemporaryDir dir;
};

TEST_F(PanelPictures, APollPrintsWhatTheProgramDrewForItsHeight)
{
    // The first poll of a height asks for it and draws for itself meanwhile.
    const ProcessResult first = poll(QStringLiteral("genmon"));
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_TRUE(first.out.startsWith(QStringLiteral("<img>") + file(QStringLiteral("genmon-30.png")))) << first.out.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(file(QStringLiteral("panel-30.state"))); }, 3000));

    const QString tooltip = QStringLiteral("<b>&</b> ") + QString::number(QDate::currentDate().year());
    const ProcessResult genmon = poll(QStringLiteral("genmon"));
    EXPECT_EQ(genmon.out.toStdString(), ("<img>" + file(QStringLiteral("panel-30.png")) +
                                         "</img><tool>&lt;b&gt;&amp;&lt;/b&gt; " + QString::number(QDate::currentDate().year()) +
                                         "</tool><click>quorvelctl action --start CLICK</click>\n").toStdString());
    // quorvelctl, for the set-ups that call it, prints the same.
    EXPECT_EQ(poll(QStringLiteral("genmon"), QStringLiteral("quorvelctl")).out, genmon.out);
    const ProcessResult tint2 = poll(QStringLiteral("tint2"));
    EXPECT_EQ(tint2.exitCode, 0);
    EXPECT_EQ(tint2.out, file(QStringLiteral("panel-30.png")) + QLatin1Char('\n'));
    EXPECT_EQ(tint2.err, tooltip + QLatin1Char('\n'));
    EXPECT_EQ(poll(QStringLiteral("tint2"), QStringLiteral("quorvelctl")).out, tint2.out);
    EXPECT_TRUE(pictureIsRendered());
}

TEST_F(PanelPictures, AnImportIsDrawnAtOnceAndAfterExitAPollDrawsItself)
{
    poll(QStringLiteral("genmon"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(file(QStringLiteral("panel-30.state"))); }, 3000));
    importText(QStringLiteral("[HKEY_CURRENT_USER\\Software\\Quorvel\\TrayClock\\LayoutSchema\\Unsaved\\DefaultClock\\Background]\n"
                              "\"SolidColor\"=dword:%1\n")
                   .arg(quint32(platform::colorValue(kImportedColour)), 8, 16, QLatin1Char('0')));
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return QImage(file(QStringLiteral("panel-30.png"))).pixelColor(1, 15) == kImportedColour;
    }, 1000));
    EXPECT_TRUE(pictureIsRendered());

    program.quorvelctl({QStringLiteral("action"), QStringLiteral("EXIT")});
    ASSERT_TRUE(quorvel->waitForFinished(10000));
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("panel-30.state"))));
    const ProcessResult after = poll(QStringLiteral("genmon"));
    EXPECT_TRUE(after.out.startsWith(QStringLiteral("<img>") + file(QStringLiteral("genmon-30.png")))) << after.out.toStdString();
}

TEST_F(PanelPictures, OnceAKilledProgramStopsDrawingPollsDrawForThemselves)
{
    // A clock with seconds: its picture is drawn each second, the tooltip's state once.
    setLayoutFormat(QStringLiteral("HH:mm:ss"));
    poll(QStringLiteral("genmon"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return poll(QStringLiteral("genmon")).out.contains(QStringLiteral("panel-30.png")); }, 5000));
    quorvel->kill();
    ASSERT_TRUE(quorvel->waitForFinished(5000));
    EXPECT_TRUE(QFileInfo::exists(file(QStringLiteral("panel-30.state")))) << "left behind";
    // Within the picture's second and the late allowance: not a frozen clock.
    EXPECT_TRUE(QTest::qWaitFor([&] { return poll(QStringLiteral("genmon")).out.contains(QStringLiteral("genmon-30.png")); }, 6000));
}

TEST_F(PanelPictures, WhileAPanelPollsTheFloatingClockHidesAndItReturnsOncePollsStop)
{
    ASSERT_TRUE(floatingClockShown());
    EXPECT_TRUE(floatingClockBecomes(false, true, 3000)) << "a panel polls: one clock, not two";
    // The polls stop: within the few seconds a poll counts, and the scan after them.
    EXPECT_TRUE(floatingClockBecomes(true, false, 9000));
    // Always: shown while a panel polls.
    setFloatingClock(1);
    EXPECT_FALSE(floatingClockBecomes(false, true, 2500));
    // Never: hidden without any panel; Exit gives quorvel-tray its clock back.
    setFloatingClock(2);
    EXPECT_TRUE(floatingClockBecomes(false, false, 2000));
    program.quorvelctl({QStringLiteral("action"), QStringLiteral("EXIT")});
    ASSERT_TRUE(quorvel->waitForFinished(10000));
    EXPECT_TRUE(floatingClockBecomes(true, false, 3000));
}

TEST_F(PanelPictures, TheCalendarOpensBesideTheFloatingClock)
{
    const QRect clock = host.clockGeometry();
    ASSERT_FALSE(clock.isEmpty());
    program.quorvelctl({QStringLiteral("action"), QStringLiteral("SHOWCALENDAR")});
    const auto calendar = desktop().waitForWindow(QStringLiteral("quorvel"), std::chrono::seconds(10));
    ASSERT_TRUE(calendar.has_value()) << program.output(*quorvel).toStdString();
    QRect placed;
    // Placed again once the window manager told the frame: settled when two looks agree.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QRect now = desktop().windowGeometry(*calendar).value_or(QRect());
        const bool settled = !now.isEmpty() && now == placed;
        placed = now;
        return settled;
    }, 5000));
    EXPECT_FALSE(placed.intersects(clock)) << "over the clock just clicked";
    EXPECT_LT(placed.bottom(), clock.top()) << "above a clock at the bottom";
    EXPECT_TRUE(desktop().workArea().contains(placed));
    EXPECT_LT(std::abs(placed.right() - clock.right()), 40) << "beside it, right edges near";
}

TEST_F(PanelPictures, ARestartedQuorvelTrayIsHookedAgainWithinASecond)
{
    host.stopTray();
    ASSERT_TRUE(host.startTray()) << host.trayOutput().toStdString();
    // Its plain clock at first; the program's hook within a second (a loaded machine: two).
    EXPECT_TRUE(QTest::qWaitFor([&] { return host.clockColour() == kLayoutColour; }, 2000))
        << "the restarted clock stays plain: " << host.clockColour().name().toStdString();
}

// tint2 17 with an executor that runs quorvel-panel, as README shows it: a 40 px panel at
// the top of the screen holding only the executor.
QByteArray tint2Config()
{
    const QByteArray bin = QFile::encodeName(binDir());
    return "panel_items = E\n"
           "panel_position = top left horizontal\n"
           "panel_size = 400 40\n"
           "panel_margin = 0 0\n"
           "panel_padding = 0 0 0\n"
           "panel_layer = top\n"
           "strut_policy = none\n"
           "wm_menu = 0\n"
           "execp = new\n"
           "execp_command = " + bin + "/quorvel-panel tint2 --height 40\n"
           "execp_interval = 1\n"
           "execp_has_icon = 1\n"
           "execp_cache_icon = 0\n"
           "execp_icon_w = 0\n"
           "execp_icon_h = 0\n"
           "execp_padding = 0 0\n"
           "execp_lclick_command = " + bin + "/quorvelctl action --start CLICK\n"
           "execp_rclick_command = " + bin + "/quorvelctl menu\n";
}

// A window of the program whose top-left corner is at the point (a menu popped up there).
bool windowOfProgramAt(QPoint at)
{
    return QTest::qWaitFor([&] {
        QString out;
        desktop().xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--class"), QStringLiteral("^quorvel$")},
                          &out);
        const QStringList ids = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return std::any_of(ids.begin(), ids.end(), [&](const QString &id) {
            const std::optional<QRect> r = desktop().windowGeometry(id.trimmed().toULongLong());
            return r && (r->topLeft() - at).manhattanLength() <= 2;
        });
    }, 10000);
}

// Where the executor's picture starts in row y of a screenshot: the first pixel of colour.
int firstColumnOf(const QImage &shot, int y, const QColor &colour)
{
    for (int x = 0; x < shot.width(); ++x)
        if (shot.pixelColor(x, y) == colour)
            return x;
    return -1;
}

TEST_F(PanelPictures, Tint2ShowsTheProgramsPictureAClickOpensTheCalendarAndARightClickTheMenu)
{
    const QString config = dir.filePath(QStringLiteral("tint2rc"));
    QFile f(config);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(tint2Config());
    f.close();
    DaemonProcess tint2;
    QString error;
    ASSERT_TRUE(tint2.start({QStringLiteral("tint2"), QStringLiteral("-c"), config}, host.environmentEntries(),
                            dir.filePath(QStringLiteral("tint2.log")), &error)) << error.toStdString();
    const QString shotFile = dir.filePath(QStringLiteral("shot.png"));
    QImage shot;
    int left = -1;
    const auto shows = [&] {
        if (!desktop().screenshot(shotFile))
            return false;
        shot = QImage(shotFile).convertToFormat(QImage::Format_ARGB32);
        left = firstColumnOf(shot, 20, kLayoutColour);
        return left >= 0 && left < 400;
    };
    ASSERT_TRUE(QTest::qWaitFor(shows, 10000)) << "tint2 shows no picture of the layout";
    // The program draws this height once the first poll asked for it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(file(QStringLiteral("panel-40.state"))); }, 5000));
    bool same = false;
    for (int attempt = 0; attempt < 3 && !same; ++attempt) {
        QTest::qWait(1500);  // tint2 polls each second
        const QString out = dir.filePath(QStringLiteral("rendered.png"));
        const ProcessResult rendered = program.quorvelctl({QStringLiteral("render"), QStringLiteral("tray"), QStringLiteral("--height"),
                                                           QStringLiteral("40"), QStringLiteral("--out"), out});
        ASSERT_EQ(rendered.exitCode, 0) << rendered.err.toStdString();
        ASSERT_TRUE(shows());
        const QImage expected = QImage(out).convertToFormat(QImage::Format_ARGB32);
        same = differingPixels(shot.copy(left, 0, expected.width(), expected.height()), expected) == 0;
    }
    EXPECT_TRUE(same) << "the executor's pixels differ from render tray --height 40";
    EXPECT_TRUE(floatingClockBecomes(false, false, 3000)) << "tint2 polls: no floating clock beside it";

    ASSERT_EQ(desktop().xdotool({QStringLiteral("mousemove"), QString::number(left + 5), QStringLiteral("20"),
                                 QStringLiteral("click"), QStringLiteral("1")}), 0);
    // The program's click action by default shows the calendar: a window of the program.
    EXPECT_TRUE(desktop().waitForWindow(QStringLiteral("quorvel"), std::chrono::seconds(10)).has_value())
        << program.output(*quorvel).toStdString();
    // The right button: the program's own menu, where the pointer is.
    ASSERT_EQ(desktop().xdotool({QStringLiteral("mousemove"), QString::number(left + 7), QStringLiteral("22"),
                                 QStringLiteral("click"), QStringLiteral("3")}), 0);
    EXPECT_TRUE(windowOfProgramAt(QPoint(left + 7, 22))) << "no menu at the pointer; " << program.output(*quorvel).toStdString();
    desktop().xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    tint2.stop();
}

std::string viewerLog(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("(none)");
}

// The freshest height a panel asked for in the runtime folder, or 0.
int polledHeight(const QString &folder)
{
    const QFileInfoList polls = QDir(folder).entryInfoList({QStringLiteral("panel-*.poll")}, QDir::Files, QDir::Time);
    return polls.isEmpty() ? 0 : polls.first().fileName().section(QLatin1Char('-'), 1).section(QLatin1Char('.'), 0, 0).toInt();
}

// Where the picture shows in the shot: whole, or with as many rows cut off at its top and its
// bottom as a panel's frame takes from a picture of the panel's full height (the rows inside
// the panel's drawable area are compared).
std::optional<QRect> findPicture(const QImage &shot, const QImage &expected)
{
    constexpr int kMostClippedRows = 3;
    for (int cut = 0; cut <= kMostClippedRows && 2 * cut < expected.height(); ++cut) {
        const QImage inside = expected.copy(0, cut, expected.width(), expected.height() - 2 * cut);
        for (int y = 0; y + inside.height() <= shot.height(); ++y)
            for (int x = 0; x + inside.width() <= shot.width(); ++x)
                if (shot.pixelColor(x, y) == inside.pixelColor(0, 0) &&
                    differingPixels(shot.copy(x, y, inside.width(), inside.height()), inside) == 0)
                    return QRect(x, y, inside.width(), inside.height());
    }
    return std::nullopt;
}

// The panel's strip of the shot around the picture found in it, kept for README.
void keepShot(const QImage &shot, const QRect &picture, const char *shotName)
{
    const QString folder = QString::fromLocal8Bit(qgetenv("QUORVEL_TEST_SHOTS"));
    if (folder.isEmpty())
        return;
    const QRect strip = QRect(picture.left() - 160, picture.top() - 24, picture.width() + 400, picture.height() + 48).intersected(shot.rect());
    EXPECT_TRUE(shot.copy(strip).save(folder + QLatin1Char('/') + QLatin1String(shotName)));
}

void PanelPictures::expectPanelShowsAndOpens(const char *shotName)
{
    const QString shotFile = dir.filePath(QStringLiteral("shot.png"));
    const QString folder = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR")) + QStringLiteral("/quorvel");
    bool same = false;
    QPoint at;
    int height = 0;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        height = polledHeight(folder);
        if (height <= 0 || floatingClockShown() || !desktop().screenshot(shotFile))
            return false;
        const qint64 shotAt = QDateTime::currentSecsSinceEpoch();
        const QImage shot = QImage(shotFile).convertToFormat(QImage::Format_ARGB32);
        const QString out = dir.filePath(QStringLiteral("rendered.png"));
        // A layout with seconds: the picture of the shot's second or of one just before.
        for (qint64 secs = shotAt; secs >= shotAt - 2 && !same; --secs) {
            if (program.quorvelctl({QStringLiteral("render"), QStringLiteral("tray"), QStringLiteral("--height"),
                                    QString::number(height), QStringLiteral("--at"), QStringLiteral("@%1").arg(secs),
                                    QStringLiteral("--out"), out}).exitCode != 0)
                return false;
            const QImage expected = QImage(out).convertToFormat(QImage::Format_ARGB32);
            if (const std::optional<QRect> found = findPicture(shot, expected)) {
                same = true;
                at = found->center();
                keepShot(shot, *found, shotName);
            }
        }
        return same;
    }, 30000)) << "no panel showing render tray --height " << height << "; panel: "
               << viewerLog(dir.filePath(QStringLiteral("panel.log")));
    if (!same)
        return;
    EXPECT_FALSE(floatingClockShown()) << "the panel polls: no floating clock beside it";
    desktop().xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                       QStringLiteral("click"), QStringLiteral("1")});
    EXPECT_TRUE(desktop().waitForWindow(QStringLiteral("quorvel"), std::chrono::seconds(10)).has_value())
        << "a click reaches the program: its calendar; panel: " << viewerLog(dir.filePath(QStringLiteral("panel.log")));
}

TEST_F(PanelPictures, ThePlasmaAppletShowsTheProgramsPictureAndAClickOpensTheCalendar)
{
    // plasmoidviewer's panel strip, in a session bus of its own; the applet runs our
    // programs by name, as installed ones are found.
    DaemonProcess viewer;
    QString error;
    ASSERT_TRUE(viewer.start({QStringLiteral("dbus-run-session"), QStringLiteral("--"), QStringLiteral("plasmoidviewer"),
                              QStringLiteral("-c"), QStringLiteral("org.kde.panel"), QStringLiteral("-a"),
                              sourceDir() + QStringLiteral("/panel/plasma"), QStringLiteral("-f"),
                              QStringLiteral("horizontal"), QStringLiteral("-l"), QStringLiteral("bottomedge"),
                              QStringLiteral("-s"), QStringLiteral("900x40")},
                             panelEnvironment(), dir.filePath(QStringLiteral("panel.log")), &error)) << error.toStdString();
    expectPanelShowsAndOpens("plasma-applet.png");
    // The viewer and what its bus started share its process group.
    ::kill(-viewer.pid(), SIGTERM);
    viewer.stop();
}

// xfce4-panel 4.18 with one Generic Monitor as README shows it, in a 56 px panel at the top
// of the screen: the panel's channel as xfconfd reads it, and the plugin's file.
void writeXfceConfig(const QString &configHome)
{
    const QByteArray bin = QFile::encodeName(binDir());
    const QString xfconf = configHome + QStringLiteral("/xfce4/xfconf/xfce-perchannel-xml");
    const QString panel = configHome + QStringLiteral("/xfce4/panel");
    ASSERT_TRUE(QDir().mkpath(xfconf) && QDir().mkpath(panel));
    QFile channel(xfconf + QStringLiteral("/xfce4-panel.xml"));
    ASSERT_TRUE(channel.open(QIODevice::WriteOnly));
    channel.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="60"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="56"/>
      <property name="plugin-ids" type="array"><value type="int" value="1"/></property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="genmon"/>
  </property>
</channel>
)");
    QFile genmon(panel + QStringLiteral("/genmon-1.rc"));
    ASSERT_TRUE(genmon.open(QIODevice::WriteOnly));
    genmon.write("Command=" + bin + "/quorvel-panel genmon --height 56\nUseLabel=0\nText=\nUpdatePeriod=1000\nFont=Sans 10\n");
}

TEST_F(PanelPictures, XfcesGenericMonitorShowsTheProgramsPictureAndAClickOpensTheCalendar)
{
    ASSERT_EQ(program.quorvelctl({QStringLiteral("reg"), QStringLiteral("import"),
                                  sourceDir() + QStringLiteral("/docs/examples/tray-styled.reg")}).exitCode, 0);
    const QString configHome = dir.filePath(QStringLiteral("config"));
    writeXfceConfig(configHome);
    // The panel and xfconfd, which its bus starts for it, in a session bus of their own.
    DaemonProcess panel;
    QString error;
    ASSERT_TRUE(panel.start({QStringLiteral("dbus-run-session"), QStringLiteral("--"), QStringLiteral("xfce4-panel")},
                            panelEnvironment() << QStringLiteral("XDG_CONFIG_HOME=") + configHome,
                            dir.filePath(QStringLiteral("panel.log")), &error)) << error.toStdString();
    expectPanelShowsAndOpens("xfce-genmon.png");
    ::kill(-panel.pid(), SIGTERM);
    panel.stop();
}

} // namespace
} // namespace quorvel::test
