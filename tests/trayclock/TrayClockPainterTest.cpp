// The hook library's painter on the real clock widget of quorvel-tray, in this process: the
// stored layout painted at its size, reloads, the tick by the shown elements, repaints only
// on a changed text, clicks and the context point, the errors it reports, damaged stored
// values, the plain clock when the layout is not customised, and the clock given back.
#include "core/ClockText.h"
#include "options/SettingsKeys.h"
#include "platform/desktop/SystemAppearance.h"
#include "tests/support/TestEnv.h"
#include "tray/ClockWindow.h"
#include "trayclock/ClockPreview.h"
#include "trayclock/hooklib/HostBoundary.h"
#include "trayclock/hooklib/TrayClockPainter.h"

#include <QContextMenuEvent>
#include <QRegularExpression>
#include <QMouseEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace quorvel::trayclock::hooklib {
namespace {

using namespace options;
using platform::HKEY_CURRENT_USER;

// One message as the painter handed it to its callback. The defaulted equality lets a test look
// for an exact message, both parameters included.
struct Posted {
    quint32 message;
    quint64 wParam;
    qint64 lParam;
    bool operator==(const Posted &) const = default;
};

// Makes an options object tied to a key below the user's settings. A test that wants what is
// stored there calls Load() on the result; the fixture's own objects are filled in by hand and
// saved instead.
template <class T> std::unique_ptr<T> stored(const char *name)
{
    return TZintOptions::CreateAt<T>(HKEY_CURRENT_USER, SettingsKey(QString::fromLatin1(name)));
}

// Each test edits the options objects through the accessors, then calls start(), which saves them
// and builds the painter on the taskbar's clock. Later edits reach the painter by store() followed
// by a reload call. What the painter posts gathers in posted.
class PainterTest : public ::testing::Test {
protected:
    PainterTest()
    {
        // Quoted text is literal, so the default look doesn't change with the time and two
        // pictures taken seconds apart can be compared for equality.
        clock().FormatString = QStringLiteral("'Quorvel'");
        clock().Background->BackgroundStyle = TTrayClockBackgroundOptions::bgsSolidColorFill;
        clock().Background->SolidColor = platform::colorValue(QColor(200, 30, 40));
        tooltipItem().FormatString = QStringLiteral("'tip'");
        taskbar.show();
    }
    // The painter has to go before the members do. Members are destroyed in reverse order, posted
    // first, while a painter left to the taskbar would still hold a callback that writes to
    // posted. If a test has already deleted it, the pointer is null and the delete does nothing.
    ~PainterTest() override { delete painter.data(); }

    TTrayClockLayoutOptions &tray() { return *layout->CurrentAs<TTrayClockLayoutOptions>(); }
    TClockLayoutOptions &clock() { return *tray().DefaultClock; }
    TTextItemOptions &tooltipItem() { return *tooltip->CurrentAs<TTextElementOptions>()->DefaultTextItem; }
    QWidget &widget() { return *taskbar.clock(); }

    // Saves all three option sets, with both schemas marked unsaved first so that the edited
    // layout is the one stored as current. It returns void because ASSERT_TRUE needs that.
    void store()
    {
        layout->MarkUnsaved();
        tooltip->MarkUnsaved();
        ASSERT_TRUE(layout->Save().ok());
        ASSERT_TRUE(tooltip->Save().ok());
        ASSERT_TRUE(program->Save().ok());
    }
    // Saves before building, since the painter reads its settings from storage and not from the
    // fixture's objects. The callback returns true, as for a message that was delivered. Pending
    // events are run before returning, so a test looks at the widget after queued resizes and
    // paints.
    TrayClockPainter &start(core::ClockTextEngine *engine = nullptr)
    {
        store();
        painter = new TrayClockPainter(&widget(), [this](quint32 m, quint64 w, qint64 l) {
            posted.push_back({m, w, l});
            return true;
        }, engine);
        QCoreApplication::processEvents();
        return *painter;
    }
    // The conversion matters for comparisons: QImage treats images of different formats as
    // unequal, and expected() paints into ARGB32.
    QImage shown() { return widget().grab().toImage().convertToFormat(QImage::Format_ARGB32); }
    // What the program's preview (and quorvelctl render tray) paints from the stored
    // settings at the widget's size.
    QImage expected()
    {
        // Fresh objects are loaded here, so edits that a test hasn't stored yet don't count. The
        // default font comes from the Defaults key, which the painter writes, so this is of use
        // after a painter has started. The checks are EXPECT because a function that returns a
        // value can't use ASSERT.
        auto storedLayout = stored<TTrayClockLayoutSchema>("TrayClock\\LayoutSchema");
        auto defaults = stored<TTrayClockDefaultOptions>("TrayClock\\Defaults");
        EXPECT_TRUE(storedLayout->Load().ok());
        EXPECT_TRUE(defaults->Load().ok());
        TTrayClockDrawer drawer;
        drawer.Prepare(storedLayout->CurrentAs<TTrayClockLayoutOptions>(), defaults->DefaultFont);
        QImage image(widget().size(), QImage::Format_ARGB32);
        PaintTrayClockPreview(image, drawer, widget().height(), QImage());
        return image;
    }
    std::vector<quint32> messages() const
    {
        std::vector<quint32> m;
        for (const Posted &p : posted)
            m.push_back(p.message);
        return m;
    }
    // The messages a click can cause, in order.
    std::vector<quint32> clicks() const
    {
        std::vector<quint32> m;
        for (const quint32 message : messages())
            if (message == actions::UM_CLICK || message == actions::UM_DBLCLICK || message == UM_POPUPMENU)
                m.push_back(message);
        return m;
    }
    int count(quint32 message) const { return int(std::ranges::count(messages(), message)); }
    // Matches the whole message: the error code travels in wParam, and lParam must be 0.
    bool reported(HookError e) const
    {
        return std::ranges::find(posted, Posted{UM_HOOKERROR, quint64(e), 0}) != posted.end();
    }
    // Delivers the event synchronously, so the painter has handled it on return. Qt's buttons
    // argument is the state after the event, hence no button on a release but the pressed one on a
    // press or double click.
    void mouse(QEvent::Type type, Qt::MouseButton button)
    {
        const QPointF at(3, 3);
        QMouseEvent e(type, at, widget().mapToGlobal(at), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
        QCoreApplication::sendEvent(&widget(), &e);
    }

    // Declared first so that the scoped user directories are in place before the options objects
    // below are created, and stay until those are gone.
    test::ScopedUserDirs dirs;
    std::unique_ptr<TTrayClockLayoutSchema> layout = stored<TTrayClockLayoutSchema>("TrayClock\\LayoutSchema");
    std::unique_ptr<TTextElementSchema> tooltip = stored<TTextElementSchema>("TrayClock\\TooltipSchema");
    std::unique_ptr<TProgramOptions> program = stored<TProgramOptions>("Program");
    tray::TaskbarWindow taskbar;
    // Turns null by itself when the painter is deleted, be it by a test or with its widget. The
    // tests that loop over cases use that null to start a painter in the first round and reload it
    // in later ones.
    QPointer<TrayClockPainter> painter;
    std::vector<Posted> posted;
};

TEST_F(PainterTest, PaintsTheStoredLayoutAtItsSizeAndWritesDefaultsAndPosition)
{
    // Taken before the painter starts, while the size hint is still that of the plain clock.
    const QSize plain = widget().sizeHint();
    start();
    ASSERT_TRUE(painter->painting());
    EXPECT_FALSE(widget().property(kPlainClockProperty).toBool());
    const QSize required = painter->drawer().GetRequiredSize();
    // The width follows the layout alone, but the height doesn't fall below the plain clock's. A
    // layout that needs 60 by 20 beside a plain height of 40 gives 60 by 40.
    EXPECT_EQ(widget().size(), QSize(required.width(), std::max(required.height(), plain.height())));
    EXPECT_EQ(shown(), expected());
    EXPECT_EQ(shown().pixelColor(1, widget().height() / 2), QColor(200, 30, 40));
    EXPECT_EQ(widget().toolTip(), QStringLiteral("tip"));

    auto defaults = stored<TTrayClockDefaultOptions>("TrayClock\\Defaults");
    ASSERT_TRUE(defaults->Load().ok());
    // QFontInfo names the font actually in use, which can differ from the one the widget asked
    // for; the stored defaults must hold the former.
    EXPECT_EQ(defaults->DefaultFont->TypefaceName, QFontInfo(widget().font()).family());
    EXPECT_EQ(defaults->DefaultFont->FontSize, QFontInfo(widget().font()).pointSize());
    EXPECT_EQ(quint32(defaults->DefaultFont->TextColor), widget().palette().buttonText().color().rgba());
    EXPECT_FALSE(defaults->TrayClockThemed);

    // Written at once, and again once the windows have taken their new size.
    ASSERT_TRUE(QTest::qWaitFor([&] { return count(UM_POSITIONCHANGED) >= 2; }, 2000));
    auto position = stored<TTrayClockPositionOptions>("TrayClock\\Position");
    ASSERT_TRUE(position->Load().ok());
    const QPoint at = widget().mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(position->TrayClockPosition->Left, at.x());
    // Bottom is exclusive: a clock 40 high with Top at 10 has Bottom at 50.
    EXPECT_EQ(position->TrayClockPosition->Bottom - position->TrayClockPosition->Top, widget().height());
    EXPECT_EQ(position->TrayNotifyAreaPosition->Right - position->TrayNotifyAreaPosition->Left,
              taskbar.notifyArea()->width());
    // The defaults are announced once, although the position is announced at least twice.
    EXPECT_EQ(count(UM_DEFAULTSCHANGED), 1);
}

TEST_F(PainterTest, ALayoutTallerThanTheTaskbarGrowsTheWindow)
{
    clock().FormatString = QStringLiteral("'A'~|~'B'~|~'C'");
    clock().InternalBorder->BorderStyle = TTrayClockBorderOptions::bsEqual;
    clock().InternalBorder->GeneralVal = 6;
    start();
    const QSize required = painter->drawer().GetRequiredSize();
    // Guards the setup. If three texts and a border of 6 still fitted the plain height, the checks
    // below would prove nothing about growth.
    ASSERT_GT(required.height(), widget().sizeHint().height());
    EXPECT_EQ(widget().size(), required);
    // The taskbar takes its new size later, through the event loop, so this has to wait while the
    // clock's own size can be checked at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return taskbar.size() == required; }, 2000));
    EXPECT_EQ(shown(), expected());
}

TEST_F(PainterTest, AStoredChangeShowsAfterTheReload)
{
    start();
    const QImage before = shown();
    clock().FormatString = QStringLiteral("'Quorvel reloaded'");
    clock().Background->SolidColor = platform::colorValue(QColor(20, 160, 40));
    store();
    EXPECT_EQ(shown(), before) << "nothing changes before the program says so";
    // The counter is read again before any event runs, so it must have risen by the time
    // reloadLayout() returns, not with the later paint.
    const quint64 turn = widget().property(kPictureTurnProperty).toULongLong();
    painter->reloadLayout();
    EXPECT_GT(widget().property(kPictureTurnProperty).toULongLong(), turn) << "the reload tells of a new picture";
    QCoreApplication::processEvents();
    EXPECT_NE(shown(), before);
    EXPECT_EQ(shown(), expected());
    EXPECT_EQ(shown().pixelColor(1, widget().height() / 2), QColor(20, 160, 40));
}

// Layouts, margins that put texts beyond their clocks and a clock's own background: the
// widget shows what the preview paints, also after the texts turn with no reload.
TEST_F(PainterTest, EveryLookPaintsAsThePreviewBeforeAndAfterItsTextChanges)
{
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("tile.png"));
    // The tile is built to show mistakes. Half-transparent pixels reveal a picture painted twice
    // over itself, as cover of about one half becomes about three quarters, and the single opaque
    // yellow pixel reveals tiles that have shifted.
    QImage tile(5, 3, QImage::Format_ARGB32);
    tile.fill(QColor(10, 200, 90, 128));
    tile.setPixelColor(2, 1, QColor(250, 250, 0));
    ASSERT_TRUE(tile.save(picture));
    using Bg = TTrayClockBackgroundOptions;
    const struct {
        const char *name;
        Bg::TTrayClockBackgroundStyle layoutStyle;
        Bg::TTrayClockBackgroundStyle clockStyle;
        int outerMargin;
        int clockMargin;
        bool italic;
    } cases[] = {
        {"gradient under two clocks", Bg::bgsGradientFill, Bg::bgsNone, 0, 0, false},
        {"solid with outer margins", Bg::bgsSolidColorFill, Bg::bgsNone, 4, 2, false},
        {"half-transparent tiles", Bg::bgsPicture, Bg::bgsNone, 1, 0, true},
        {"texts beyond their clocks", Bg::bgsGradientFill, Bg::bgsNone, 0, -4, true},
        {"a clock's own background", Bg::bgsGradientFill, Bg::bgsSolidColorFill, 0, -3, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        tray().ClocksMode = TTrayClockLayoutOptions::cmMultipleClock;
        tray().Background->BackgroundStyle = c.layoutStyle;
        tray().Background->GradientColor1 = platform::colorValue(QColor(30, 60, 120));
        tray().Background->GradientColor2 = platform::colorValue(QColor(90, 140, 200));
        tray().Background->SolidColor = platform::colorValue(QColor(90, 20, 160));
        tray().Background->PictureFilename = picture;
        tray().ExternalBorder->BorderStyle = TTrayClockBorderOptions::bsEqual;
        tray().ExternalBorder->GeneralVal = c.outerMargin;
        // Only the ss part turns: at second 7 the text reads Wg 12:00:07j. Each case therefore
        // gets a new text within about a second, with no reload.
        clock().FormatString = QStringLiteral("'Wg 12:00:'ss'j'");
        clock().Background->BackgroundStyle = c.clockStyle;
        clock().InternalBorder->BorderStyle = TTrayClockBorderOptions::bsEqual;
        clock().InternalBorder->GeneralVal = c.clockMargin;
        clock().Text->CustomizeFont = c.italic;
        clock().Text->Font->Italic = c.italic;
        clock().Text->Font->FontSize = 14;
        // The layout object is shared by all rounds, so without this each case would carry the
        // extra clocks of the cases before it.
        tray().Clocks->Clear();
        auto second = TZintOptions::Create<TClockLayoutOptions>();
        // The copy comes before the changes below, as it would otherwise overwrite them. The
        // second clock thus differs in text and alignment only.
        second->CopyFrom(clock());
        second->FormatString = QStringLiteral("'fy 23:59:'ss'W'");
        second->Text->Font->Alignment = TFontOptions::taRightJustify;
        tray().Clocks->Add(std::move(second));
        if (!painter)
            start();
        store();
        painter->reloadLayout();
        // The widget shows the second of its last tick, the preview the current one.
        const auto asThePreview = [&] { return QTest::qWaitFor([&] { return shown() == expected(); }, 2500); };
        // Waiting rather than comparing once covers a second that turns between the two pictures;
        // a later try then finds both in the same second.
        EXPECT_TRUE(asThePreview());
        const QImage before = shown();
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown() != before; }, 2500)) << "the seconds turn";
        EXPECT_TRUE(asThePreview()) << "a new text";
    }
}

TEST_F(PainterTest, TicksByTheSecondOnlyWhenAShownElementChangesEverySecond)
{
    // One layout with a tooltip, and the tick period it must lead to: 1000 ms as soon as a shown
    // text contains seconds, otherwise 60000 ms.
    struct Case {
        const char *clockFormat;
        const char *hiddenClockFormat;  // a second clock, not visible (multiple-clock mode)
        const char *tooltipFormat;
        int periodMs;
    };
    const Case cases[] = {
        {"HH:mm", nullptr, "%longdate", 60000},
        {"HH:mm:ss", nullptr, "%longdate", 1000},
        {"%longtime", nullptr, "'tip'", 1000},
        {"HH:mm", "ss", "'tip'", 60000},
        {"'fixed'", nullptr, "'fixed'", 60000},
        {"HH:mm", nullptr, "s", 1000},
    };
    for (const Case &c : cases) {
        clock().FormatString = QString::fromLatin1(c.clockFormat);
        tray().Clocks->Clear();
        // Set in each round, because the case with a hidden clock leaves multiple-clock mode
        // behind for the next one.
        tray().ClocksMode = TTrayClockLayoutOptions::cmSingleClock;
        if (c.hiddenClockFormat) {
            tray().ClocksMode = TTrayClockLayoutOptions::cmMultipleClock;
            auto hidden = TZintOptions::Create<TClockLayoutOptions>();
            hidden->FormatString = QString::fromLatin1(c.hiddenClockFormat);
            // This clock's format is ss, yet the period must stay at 60000: a clock that isn't
            // visible has no say in the tick.
            hidden->Visible = false;
            tray().Clocks->Add(std::move(hidden));
        }
        tooltipItem().FormatString = QString::fromLatin1(c.tooltipFormat);
        if (!painter)
            start();
        store();
        painter->reloadLayout();
        EXPECT_EQ(painter->tickPeriodMs(), c.periodMs) << c.clockFormat << " / " << c.tooltipFormat;
    }
}

// Counts the paint events that reach the clock widget, before the painter sees them.
class PaintCounter : public QObject {
public:
    int paints = 0;
    // Returning false lets the event go on to the widget, so counting doesn't change what is
    // painted.
    bool eventFilter(QObject *, QEvent *e) override
    {
        paints += e->type() == QEvent::Paint;
        return false;
    }
};

// Repaints, and the picture's turns that an unmapped clock's host takes its picture by, come
// only with a changed text.
TEST_F(PainterTest, RepaintsOnlyWhenAShownTextChanges)
{
    // A tooltip with seconds makes the painter tick every second in both cases.
    tooltipItem().FormatString = QStringLiteral("ss");
    const struct {
        const char *format;
        bool repaints;
    } cases[] = {{"'fixed'", false}, {"ss", true}};
    for (const auto &c : cases) {
        clock().FormatString = QString::fromLatin1(c.format);
        if (!painter)
            start();
        store();
        painter->reloadLayout();
        QTest::qWait(100);  // the reload's own paint
        PaintCounter counter;
        const quint64 turnBefore = widget().property(kPictureTurnProperty).toULongLong();
        // Qt runs the filter installed last first, so this one sees a paint event even if a filter
        // installed earlier would consume it.
        widget().installEventFilter(&counter);
        // Between two and three second boundaries fall into 2300 ms. Starting 0.1 s after a
        // boundary, they come at 0.9 and 1.9 s; starting 0.8 s after one, at 0.2, 1.2 and 2.2 s.
        // The limits of 2 and 3 turns below follow from this.
        QTest::qWait(2300);
        widget().removeEventFilter(&counter);
        const quint64 turns = widget().property(kPictureTurnProperty).toULongLong() - turnBefore;
        // Without this check the fixed text could pass for the wrong reason, namely that no tick
        // fell into the wait.
        ASSERT_EQ(painter->tickPeriodMs(), 1000);
        if (c.repaints) {
            EXPECT_GE(counter.paints, 2) << c.format;
            EXPECT_GE(turns, 2u) << c.format;
            EXPECT_LE(turns, 3u) << c.format;
        } else {
            EXPECT_EQ(counter.paints, 0) << c.format;
            EXPECT_EQ(turns, 0u) << c.format;
        }
    }
}

TEST_F(PainterTest, ClicksDoubleClicksAndTheContextPointReachTheMainWindow)
{
    start();
    // Drops what starting the painter posted, so that the checks below see the clicks' messages.
    posted.clear();
    mouse(QEvent::MouseButtonPress, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton);
    EXPECT_TRUE(clicks().empty()) << "a click waits to learn whether a second follows";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !clicks().empty(); }, 3000));
    EXPECT_EQ(clicks(), std::vector<quint32>{actions::UM_CLICK});

    posted.clear();
    mouse(QEvent::MouseButtonPress, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton);
    // Qt sends a double click in place of the second press, so the full sequence is press,
    // release, double click, release.
    mouse(QEvent::MouseButtonDblClick, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton);
    // Outlasts the double-click interval, so a single click still pending from the first press
    // would show up here. The exact comparison demands that it was cancelled.
    QTest::qWait(QApplication::doubleClickInterval() + 200);
    EXPECT_EQ(clicks(), std::vector<quint32>{actions::UM_DBLCLICK});

    posted.clear();
    const QPoint global = widget().mapToGlobal(QPoint(5, 4));
    QContextMenuEvent context(QContextMenuEvent::Mouse, QPoint(5, 4), global);
    QCoreApplication::sendEvent(&widget(), &context);
    ASSERT_EQ(clicks(), std::vector<quint32>{UM_POPUPMENU});
    // The point travels in screen coordinates, x in wParam and y in lParam.
    EXPECT_NE(std::ranges::find(posted, Posted{UM_POPUPMENU, quint64(global.x()), global.y()}), posted.end());

    posted.clear();
    mouse(QEvent::MouseButtonPress, Qt::MiddleButton);
    mouse(QEvent::MouseButtonRelease, Qt::MiddleButton);
    QTest::qWait(QApplication::doubleClickInterval() + 200);
    EXPECT_TRUE(clicks().empty()) << "the middle button is the host's, for dragging";

    program->DoubleClickAction = actions::paNoAction;
    store();
    // The double-click action belongs to the program's options, which have their own reload apart
    // from the layout's.
    painter->reloadProgram();
    mouse(QEvent::MouseButtonPress, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton);
    // Checked with no wait in between: the click must have been posted by the time the release
    // event returns.
    EXPECT_EQ(clicks(), std::vector<quint32>{actions::UM_CLICK}) << "without a double-click action it need not wait";
}

TEST_F(PainterTest, PaintingErrorsReachTheMainWindowOnceAndTheClockGoesOn)
{
    QTemporaryDir dir;
    QFile bad(dir.filePath("broken.png"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The file begins with the PNG signature but holds no image data, so it exists and can be
    // opened, and fails when decoded.
    bad.write("\x89PNG\r\n\x1a\n this is no picture");
    // Closing flushes the bytes to disk before the painter reads the file.
    bad.close();
    tray().Background->BackgroundStyle = TTrayClockBackgroundOptions::bgsPicture;
    tray().Background->PictureFilename = bad.fileName();
    // The seconds make the painter tick every second, so the failing text is made anew several
    // times during the wait. Without them an error repeated on each tick would go unnoticed.
    clock().FormatString = QStringLiteral("%cpu ss");
    // A processor sampler that cannot read its counters: every text it makes fails.
    core::ClockTextEngine broken({}, platform::SystemFigureSources{dir.filePath("no-proc"), dir.filePath("no-sys")});
    start(&broken);
    QTest::qWait(2200);
    EXPECT_TRUE(reported(HookError::Picture));
    EXPECT_TRUE(reported(HookError::ClockText));
    EXPECT_EQ(count(UM_HOOKERROR), 2) << "each error once, not once a tick";
    EXPECT_TRUE(painter->painting());
    EXPECT_EQ(shown().size(), widget().size());
}

TEST_F(PainterTest, DamagedStoredValuesNeverCrashTheHost)
{
    // Writes a complete valid layout first; the loop below then overwrites single values in it.
    store();
    platform::Registry &reg = platform::Registry::current();
    const QString base = SettingsKey(QStringLiteral("TrayClock\\LayoutSchema")) + QStringLiteral("Unsaved\\");
    // Values beyond what the options expect: unknown enum numbers, and sizes at the edge of 32
    // bits. As a signed number 0x80000000 is -2147483648, and 0x7FFFFFFF is the largest int, where
    // adding even 1 overflows.
    const struct {
        const char *key;
        const char *value;
        quint32 data;
    } damage[] = {
        {"", "ClocksMode", 77},
        {"Background", "BackgroundStyle", 0xFFFFFFFF},
        {"Background", "PicturePosition", 9},
        {"DefaultClock\\Text", "CustomizeFont", 1},
        {"DefaultClock\\Text\\Font", "FontSize", 65535},
        {"DefaultClock\\Text\\Font", "Alignment", 1234},
        {"ExternalBorder", "BorderStyle", 3},
        {"ExternalBorder", "TopVal", 0x7FFFFFFF},
        {"ExternalBorder", "LeftVal", 0x80000000},
        {"DefaultClock\\InternalBorder", "BorderStyle", 1},
        {"DefaultClock\\InternalBorder", "GeneralVal", 0x7FFFFFF0},
        {"Clocks", "Count", 0xFFFFFFFF},
    };
    for (const auto &d : damage) {
        const auto key = reg.createKey(HKEY_CURRENT_USER, base + QString::fromLatin1(d.key), platform::KEY_ALL_ACCESS);
        ASSERT_TRUE(key);
        ASSERT_TRUE(key->setValue(platform::RegValue::dword(QString::fromLatin1(d.value), d.data)).ok());
    }
    // Built here and not through start(), which would call store() and write good values over the
    // damaged ones.
    painter = new TrayClockPainter(&widget(), [this](quint32 m, quint64 w, qint64 l) {
        posted.push_back({m, w, l});
        return true;
    });
    QCoreApplication::processEvents();
    const QSize screen = widget().screen()->geometry().size();
    // However large the stored margins are, the widget must stay within its screen, and the
    // painter must report that the layout was too large.
    EXPECT_LE(widget().width(), screen.width());
    EXPECT_LE(widget().height(), screen.height());
    EXPECT_TRUE(reported(HookError::TooLarge));
    EXPECT_EQ(shown().size(), widget().size());
}

TEST_F(PainterTest, WithoutACustomisedLayoutThePlainClockShowsAndTheTooltipStaysTheLibrarys)
{
    tray().CustomizeLayout = false;
    start();
    EXPECT_FALSE(painter->painting());
    EXPECT_TRUE(widget().property(kPlainClockProperty).toBool());
    // A second taskbar that no painter has touched serves as the reference for size and picture.
    tray::TaskbarWindow plain;
    plain.show();
    EXPECT_EQ(widget().size(), plain.clock()->size());
    EXPECT_EQ(shown(), plain.clock()->grab().toImage().convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(widget().toolTip(), QStringLiteral("tip"));
}

TEST_F(PainterTest, DeletingThePainterGivesTheClockBack)
{
    tray::TaskbarWindow plain;
    plain.show();
    const QString plainTip = plain.clock()->toolTip();
    start();
    // Makes sure the painter has changed the size, since otherwise the wait for the plain size
    // below would succeed at once and show nothing.
    ASSERT_NE(widget().size(), plain.clock()->size());
    delete painter.data();
    // The taskbar's layout may give the size back only once events have run, hence the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return widget().size() == plain.clock()->size(); }, 2000));
    EXPECT_TRUE(widget().property(kPlainClockProperty).toBool());
    EXPECT_TRUE(widget().property(kPlainToolTipProperty).toBool());
    // The property must no longer hold an object, as the painter it could lead to is gone.
    EXPECT_FALSE(widget().property(kHookObjectProperty).value<QObject *>());
    EXPECT_EQ(shown(), plain.clock()->grab().toImage().convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(widget().toolTip(), plainTip);
    posted.clear();
    mouse(QEvent::MouseButtonPress, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton);
    // Longer than the double-click interval, so a click timer that outlived the painter would have
    // fired by now.
    QTest::qWait(QApplication::doubleClickInterval() + 300);
    EXPECT_TRUE(posted.empty()) << "no timer or filter of the painter is left";
}

TEST_F(PainterTest, TheClockWidgetGoingTakesThePainterWithIt)
{
    auto own = std::make_unique<tray::TaskbarWindow>();
    // Held by a local pointer, since this painter sits on its own taskbar and not on the
    // fixture's. Destroying that window must delete it, which the pointer shows by turning null.
    QPointer<TrayClockPainter> p = new TrayClockPainter(own->clock(), [](quint32, quint64, qint64) { return true; });
    own.reset();
    EXPECT_TRUE(p.isNull());
}

// A screen reader reads the painted clock by what it shows, second by second; the plain
// clock's time again once the painter goes.
TEST_F(PainterTest, TheClockIsNamedByTheTextsItPaints)
{
    tray().ClocksMode = TTrayClockLayoutOptions::cmMultipleClock;
    clock().FormatString = QStringLiteral("'Wg 'ss");
    tray().Clocks->Clear();
    auto second = TZintOptions::Create<TClockLayoutOptions>();
    second->CopyFrom(clock());
    // Replaces the format copied from the first clock. The name joins both clocks' texts with a
    // space, so at second 7 it reads Wg 07 fy.
    second->FormatString = QStringLiteral("'fy'");
    tray().Clocks->Add(std::move(second));
    start();
    store();
    painter->reloadLayout();
    const QRegularExpression painted(QStringLiteral("^Wg \\d\\d fy$"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return painted.match(widget().accessibleName()).hasMatch(); }, 2000))
        << widget().accessibleName().toStdString();
    // Qt tells assistive technology of each new name (AccessibilityTest); here the names
    // are sampled as the seconds pass.
    QStringList names;
    QTimer sample;
    // A name is added when it differs from the last one, so the list holds the changes and not
    // every sample. At 50 ms a sample falls into every second, and any name that doesn't fit the
    // pattern for longer than that is caught as well.
    QObject::connect(&sample, &QTimer::timeout, [&] {
        if (names.isEmpty() || names.last() != widget().accessibleName())
            names << widget().accessibleName();
    });
    sample.start(50);
    QTest::qWait(2300);
    sample.stop();
    // At least two second boundaries lie within 2300 ms, so a name that follows the seconds must
    // have changed.
    ASSERT_GE(names.size(), 2);
    for (const QString &name : names)
        EXPECT_TRUE(painted.match(name).hasMatch()) << name.toStdString();

    delete painter.data();
    // The cast reaches plainText(), the text against which the widget's name is checked once the
    // painter is gone.
    const auto *plain = static_cast<tray::TrayClockWidget *>(&widget());
    ASSERT_TRUE(QTest::qWaitFor([&] { return widget().accessibleName() == plain->plainText(); }, 2000));
}

} // namespace
} // namespace quorvel::trayclock::hooklib

