// The windows as a screen reader reads them: a walk through AT-SPI (pyatspi, on the private
// desktop's own session and accessibility buses) finds a name on every control of every
// preferences page and of the calendar window, reads the calendar's days as table cells by
// their full dates with the focus on the selected day, and reads the panel clock's time.
#include "calendar/CalendarWindow.h"
#include "options/CalendarOptions.h"
#include "preferences/PreferencesWindow.h"
#include "settings/SettingsRoot.h"
#include "tests/preferences/PreferencesFixture.h"
#include "tests/support/desktop/DesktopSession.h"
#include "tray/ClockWindow.h"
#include "deskclock/DesktopClockWindow.h"
#include "dialogs/HotkeyOptionsDialog.h"
#include "options/SyncOptions.h"
#include "options/ProgramOptions.h"
#include "preferences/Form_ProxyOptions.h"
#include "preferences/Form_ServerOptions.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QTimer>

namespace quorvel::test {
namespace {

using preferences::PageId;
using preferences::TForm_Preferences;

struct Node {
    int depth = 0;
    QString role, name;
    QStringList states;
};

struct Walk {
    QList<Node> nodes;
    QJsonArray tables;
    QString error;
};

// Runs the walker over this process while the event loop serves its questions.
Walk walkThisProcess()
{
    QProcess walker;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &entry : desktop().environment())
        env.insert(entry.section('=', 0, 0), entry.section('=', 1));
    walker.setProcessEnvironment(env);
    QEventLoop loop;
    QObject::connect(&walker, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&walker, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    // Debian's own interpreter: python3-pyatspi installs for it, not for one earlier on PATH.
    walker.start(QStringLiteral("/usr/bin/python3"), {sourceDir() + QStringLiteral("/tests/accessibility/atspi_walk.py"),
                                             QString::number(QCoreApplication::applicationPid()), QStringLiteral("15")});
    loop.exec();
    Walk walk;
    if (walker.state() != QProcess::NotRunning) {
        walker.kill();
        walker.waitForFinished();
        walk.error = QStringLiteral("the walk took more than two minutes");
        return walk;
    }
    const QJsonObject out = QJsonDocument::fromJson(walker.readAllStandardOutput()).object();
    walk.error = out.value(QStringLiteral("error")).toString();
    if (walker.exitCode() != 0 && walk.error.isEmpty())
        walk.error = QString::fromLocal8Bit(walker.readAllStandardError());
    for (const QJsonValue &v : out.value(QStringLiteral("nodes")).toArray()) {
        const QJsonObject o = v.toObject();
        Node n{o.value("depth").toInt(), o.value("role").toString(), o.value("name").toString(), {}};
        for (const QJsonValue &s : o.value("states").toArray())
            n.states << s.toString();
        walk.nodes << n;
    }
    walk.tables = out.value(QStringLiteral("tables")).toArray();
    return walk;
}

// The roles a person operates or reads as one thing: each must say what it is.
bool isControl(const QString &role, int depth)
{
    static const QStringList roles = {"push button", "toggle button", "check box", "radio button", "text", "entry",
                                      "password text", "spin button", "combo box", "list", "list box", "tree",
                                      "tree table", "table", "page tab list", "page tab", "slider",
                                      "menu item", "check menu item", "radio menu item"};
    // Windows are the application's children, whatever role their kind gives them; a frame
    // below them is a drawn border (a rule between parts).
    return roles.contains(role) || depth == 1;
}

// Each unnamed control with the names of the elements above it, for the failure message.
QStringList unnamedControls(const Walk &walk)
{
    QStringList found, path;
    for (const Node &n : walk.nodes) {
        path.resize(std::min<qsizetype>(path.size(), n.depth));
        path << (n.name.isEmpty() ? n.role : n.name);
        if (isControl(n.role, n.depth) && n.name.trimmed().isEmpty())
            found << path.join(QStringLiteral(" > "));
    }
    return found;
}

void expectAllNamed(const Walk &walk)
{
    const QStringList unnamed = unnamedControls(walk);
    EXPECT_TRUE(unnamed.isEmpty()) << "unnamed:\n" << unnamed.join('\n').toStdString();
}

// The walk, one element a line, when a case fails to find what it looks for.
std::string dump(const Walk &walk)
{
    QStringList lines;
    for (const Node &n : walk.nodes)
        lines << QString(n.depth, ' ') + n.role + QStringLiteral(" \"") + n.name + QStringLiteral("\" ") + n.states.join(',');
    return lines.join('\n').toStdString();
}

const Node *findNode(const Walk &walk, const QString &role, const QString &name)
{
    for (const Node &n : walk.nodes)
        if (n.role == role && n.name == name)
            return &n;
    return nullptr;
}

class AccessibilityTest : public PreferencesTest {
protected:
    void TearDown() override
    {
        delete preferencesWindow.data();
        calendar::CloseCalendar();
        PreferencesTest::TearDown();
    }
    QPointer<TForm_Preferences> preferencesWindow;
};

TEST_F(AccessibilityTest, EveryControlOfEveryPreferencesPageHasAName)
{
    ASSERT_TRUE(QAccessible::isActive()) << "Qt serves no accessibility bus";
    preferences::PreferencesContext c = context();
    c.dataFolder = binDir();
    preferencesWindow = new TForm_Preferences(c, &notifications, &dialogs);
    preferencesWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(preferencesWindow, 5000));
    for (int page = 0; page < preferences::kPageCount; ++page) {
        SCOPED_TRACE(page);
        preferencesWindow->selectPage(PageId(page));
        QTest::qWait(50);
        const Walk walk = walkThisProcess();
        ASSERT_TRUE(walk.error.isEmpty()) << walk.error.toStdString();
        ASSERT_TRUE(std::any_of(walk.nodes.begin(), walk.nodes.end(), [&](const Node &n) {
            return n.depth == 1 && n.name == preferencesWindow->windowTitle();
        })) << dump(walk);
        expectAllNamed(walk);
    }
}

// The other windows a person opens: the desktop clock and the dialogs of the pages.
TEST_F(AccessibilityTest, EveryControlOfTheOtherWindowsHasAName)
{
    using Open = std::function<QWidget *()>;
    // The desktop clock draws the shipped skin, found in the user's data folder.
    ASSERT_TRUE(QDir().mkpath(dirs.dataFolder() + QStringLiteral("/quorvel")));
    ASSERT_TRUE(QFile::link(binDir() + QStringLiteral("/Images"), dirs.dataFolder() + QStringLiteral("/quorvel/Images")));
    const auto server = options::TZintOptions::Create<options::TServerOptions>();
    const auto proxy = options::TZintOptions::Create<options::TProxyOptions>();
    const std::pair<const char *, Open> windows[] = {
        {"desktop clock", [] { deskclock::ShowDeskClock(); return static_cast<QWidget *>(deskclock::DeskClockWindow()); }},
        {"server", [&] { return static_cast<QWidget *>(new preferences::TForm_ServerOptions(*server)); }},
        {"proxy", [&] { return static_cast<QWidget *>(new preferences::TForm_ProxyOptions(*proxy)); }},
        {"hotkey", [] { return static_cast<QWidget *>(new dialogs::TForm_HotkeyOptions([](const auto &) { return true; })); }},
    };
    for (const auto &[what, open] : windows) {
        SCOPED_TRACE(what);
        QWidget *window = open();
        ASSERT_NE(window, nullptr);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 5000));
        const Walk walk = walkThisProcess();
        ASSERT_TRUE(walk.error.isEmpty()) << walk.error.toStdString();
        expectAllNamed(walk);
        if (window == deskclock::DeskClockWindow())
            deskclock::CloseDeskClock();
        else
            delete window;
    }
}

class CalendarAccessibilityTest : public AccessibilityTest {
protected:
    void SetUp() override
    {
        AccessibilityTest::SetUp();
        auto &o = *settings::CalendarSchema().CurrentAs<options::TCalendarOptions>();
        o.MonthsInCal = options::TCalendarOptions::micQuarter;
        o.MonthCalendar->MarkToday = true;
        o.MonthCalendar->TodayElement->Visible = true;
        calendar::ShowCalendar();
        window = calendar::CalendarWindow();
        ASSERT_NE(window, nullptr);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window, 5000));
    }
    calendar::TForm_Calendar *window = nullptr;
};

TEST_F(CalendarAccessibilityTest, MonthsAreTablesOfNamedDaysAndWeeks)
{
    window->selectDate(QDate::currentDate());
    const Walk walk = walkThisProcess();
    ASSERT_TRUE(walk.error.isEmpty()) << walk.error.toStdString();
    expectAllNamed(walk);

    // A quarter: three tables, named as their captions, each of whole weeks by seven days.
    ASSERT_EQ(walk.tables.size(), 3) << dump(walk);
    const QLocale locale;
    for (qsizetype m = 0; m < 3; ++m) {
        const QDate month = window->pageLayout().months[m];
        const QJsonObject t = walk.tables[m].toObject();
        EXPECT_EQ(t.value("name").toString(), calendar::MonthCaption(month.year(), month.month()));
        EXPECT_EQ(t.value("columns").toInt(), 7);
        EXPECT_GE(t.value("rows").toInt(), 4);
        EXPECT_LE(t.value("rows").toInt(), 6);
    }
    // Today is read by its full date and said to be today, and holds the focus.
    const QString today = locale.toString(QDate::currentDate(), QLocale::LongFormat);
    const Node *cell = nullptr;
    for (const Node &n : walk.nodes)
        if (n.role == "table cell" && n.name.startsWith(today) && n.name != today)
            cell = &n;
    ASSERT_NE(cell, nullptr) << "no cell named " << today.toStdString();
    EXPECT_TRUE(cell->states.contains("focused")) << cell->name.toStdString();
    // The weekday headers and the week numbers.
    EXPECT_NE(findNode(walk, "table column header", locale.dayName(1, QLocale::LongFormat)), nullptr) << dump(walk);
    const QDate now = QDate::currentDate();
    EXPECT_NE(findNode(walk, "table row header", QStringLiteral("Week %1").arg(now.weekNumber())), nullptr);
}

TEST_F(CalendarAccessibilityTest, TheFocusFollowsTheSelectedDay)
{
    QList<QString> focused;
    static QList<QString> *record = nullptr;
    record = &focused;
    const QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler([](QAccessibleEvent *event) {
        if (event->type() == QAccessible::Focus && event->accessibleInterface())
            record->append(event->accessibleInterface()->text(QAccessible::Name));
    });
    const QDate start(2027, 3, 31);
    window->selectDate(start);
    // A day on, then a week on into the next month; back a day.
    for (const auto &[key, expected] : {std::pair{Qt::Key_Right, start.addDays(1)}, {Qt::Key_Down, start.addDays(8)},
                                        {Qt::Key_Left, start.addDays(7)}, {Qt::Key_Up, start}}) {
        focused.clear();
        QTest::keyClick(window, key);
        EXPECT_EQ(window->selectedDate(), expected);
        ASSERT_FALSE(focused.isEmpty());
        EXPECT_TRUE(focused.last().startsWith(QLocale().toString(expected, QLocale::LongFormat))) << focused.last().toStdString();
    }
    QAccessible::installUpdateHandler(previous);
    // Through AT-SPI too: the selected day is the focused cell.
    const Walk walk = walkThisProcess();
    ASSERT_TRUE(walk.error.isEmpty()) << walk.error.toStdString();
    QStringList focusedCells;
    for (const Node &n : walk.nodes)
        if (n.role == "table cell" && n.states.contains("focused"))
            focusedCells << n.name;
    EXPECT_EQ(focusedCells, QStringList{QLocale().toString(start, QLocale::LongFormat)});
}

TEST_F(AccessibilityTest, ThePanelClockIsNamedByItsTimeAndSaysWhenItChanges)
{
    tray::TaskbarWindow taskbar;
    taskbar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&taskbar, 5000));
    tray::TrayClockWidget *clock = taskbar.clock();
    ASSERT_FALSE(clock->plainText().isEmpty());
    EXPECT_EQ(clock->accessibleName(), clock->plainText());
    const Walk walk = walkThisProcess();
    ASSERT_TRUE(walk.error.isEmpty()) << walk.error.toStdString();
    expectAllNamed(walk);
    bool found = false;
    for (const Node &n : walk.nodes)
        found = found || n.name == clock->plainText();
    EXPECT_TRUE(found) << "no element named " << clock->plainText().toStdString();

    // A painted clock names itself by what it paints; Qt passes the change on.
    static int changes = 0;
    changes = 0;
    const QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler([](QAccessibleEvent *event) {
        changes += event->type() == QAccessible::NameChanged;
    });
    clock->setPlainClock(false);
    clock->setAccessibleName(QStringLiteral("12:34 Tue"));
    clock->setPlainClock(true);
    QAccessible::installUpdateHandler(previous);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(clock->accessibleName(), clock->plainText());
}

} // namespace
} // namespace quorvel::test
