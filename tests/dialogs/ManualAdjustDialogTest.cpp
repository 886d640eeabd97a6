// The manual adjust dialog on a real desktop: it follows runs started elsewhere, gets and
// applies the difference with real clicks, exists once, and starts a run from inside the
// report of the last one's end.
#include "deskclock/AnalogClockDrawer.h"
#include "dialogs/AnalogClockBox.h"
#include "dialogs/FormTexts.h"
#include "dialogs/ManualAdjustDialog.h"
#include "strings/ActiveParts.h"
#include "strings/Localization.h"
#include "sync/TimeSyncEngine.h"
#include "tests/dialogs/DialogSupport.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/peers/HostilePeer.h"
#include "tests/sync/EngineSupport.h"
#include "tests/sync/PeerSupport.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>

using namespace quorvel;
using namespace quorvel::test;
using namespace std::chrono_literals;
using dialogs::AnalogClockBox;
using dialogs::TForm_ManualAdjust;
using options::TSyncEngineOptions;

namespace {

// The engine asks a local time server whose clock is two seconds ahead, and its requests to adjust
// the clock are recorded so that tests can count them. The dialog hears of each run through the
// engine's callbacks, whoever started the run.
class ManualAdjustTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        strings::InitDefaultStrings();
        provideShippedSkins(dirs);
        ASSERT_TRUE(peer.ok());
        options = engineOptions(TSyncEngineOptions::etsSNTPServer, {{true, peer.address()}});
        auto c = std::make_unique<RecordingClock>();
        // Taken before the move, because the engine owns the clock from then on; the pointer is
        // good until TearDown resets the engine.
        clock = c.get();
        engine = std::make_unique<sync::TTimeSyncEngine>(std::move(c));
        engine->SetOptions(options.get());
    }
    void TearDown() override
    {
        // The dialog refers to the engine and so goes first. A test may have closed it already or
        // never opened it; the pointer is then null and the delete does nothing.
        delete dialog.data();
        engine.reset();
        strings::FreeStrings();
    }

    void open()
    {
        // The function stores the dialog in the fixture's pointer, which is how later calls can
        // find the window that is already open.
        dialogs::ShowManualAdjustDialog(dialog, *engine);
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    }
    template <class T> T *control(const char *name) const { return dialog->findChild<T *>(name); }
    QString label(const char *name) const { return control<QLabel>(name)->text(); }
    QString getButtonText() const { return control<QPushButton>("btnGetAtomicTime")->text(); }
    bool adjustEnabled() const { return control<QPushButton>("btnAdjustTime")->isEnabled(); }
    // Moments count in days, so the difference is multiplied by 86400: two seconds are about
    // 0.0000231 of a day and come back as 2.0. The result is positive when PaintBox1, the atomic
    // clock, is ahead of PaintBox2.
    double clockGapSeconds() const
    {
        return (control<AnalogClockBox>("PaintBox1")->moment() - control<AnalogClockBox>("PaintBox2")->moment()).count()
            * 86400;
    }
    QString processing() const { return "Processing server " + peer.address(); }

    ScopedUserDirs dirs;
    // The offset of 2000 ms is the source of the 2.0 seconds expected in the tests below.
    HostileSntpPeer peer{HostileSntpPeer::Behaviour::Good, 2000ms};
    // The engine is given a bare pointer to these options, so they are declared before it and
    // outlive it.
    std::unique_ptr<TSyncEngineOptions> options;
    RecordingClock *clock = nullptr;
    std::unique_ptr<sync::TTimeSyncEngine> engine;
    // Becomes null by itself when the dialog is destroyed, which the test of closing waits for.
    QPointer<TForm_ManualAdjust> dialog;
};

} // namespace

TEST_F(ManualAdjustTest, ARunStartedElsewhereUpdatesTheEventLineAndTheButtons)
{
    open();
    EXPECT_TRUE(strings::ActiveParts().contains(strings::apManualAdjust));
    EXPECT_EQ(dialog->windowTitle(), "Manual Adjust Dialog");
    EXPECT_EQ(getButtonText(), "Get Atomic Time");
    // Before any run there is no difference to apply: the atomic clock has no time and its label
    // is empty, while the local time is already shown.
    EXPECT_FALSE(adjustEnabled());
    EXPECT_TRUE(label("lblAtomicTimeValue").isEmpty());
    EXPECT_EQ(control<AnalogClockBox>("PaintBox1")->moment(), deskclock::kUnknownTime);
    EXPECT_FALSE(label("lblLocalTimeValue").isEmpty());

    engine->Start(true); // as the interval timer starts it
    // Checked without running the event loop in between: Start reports the server and changes the
    // button before it returns.
    EXPECT_EQ(label("lblEvents"), processing());
    EXPECT_EQ(getButtonText(), "Abort Process");
    ASSERT_TRUE(waitForRunEnd(*engine));
    EXPECT_EQ(label("lblEvents"), "Local time was successfully adjusted");
    EXPECT_EQ(getButtonText(), "Get Atomic Time");
    EXPECT_FALSE(adjustEnabled()) << "the automatic run applied its difference";
    // The peer is on the same machine, so the round trip stays below a tenth of a second and its
    // text starts with 0.0.
    EXPECT_TRUE(label("lblServerAnswer").startsWith("Answer from " + peer.address() + ", round trip 0.0"))
        << label("lblServerAnswer").toStdString();
    EXPECT_EQ(clock->requests.size(), 1u);
}

TEST_F(ManualAdjustTest, GetAtomicTimeThenAdjustTimeWhichIsDisabledAgain)
{
    open();
    click(*control<QPushButton>("btnGetAtomicTime"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return label("lblEvents").startsWith("Time Difference"); }, 10000));
    // The tolerance of 0.05 s leaves room for the round trip and for rounding in the text.
    EXPECT_NEAR(statedDifference(label("lblEvents")), 2.0, 0.05);
    EXPECT_TRUE(adjustEnabled());
    EXPECT_NEAR(clockGapSeconds(), 2.0, 0.05) << "the atomic clock runs ahead by the difference";
    EXPECT_FALSE(label("lblAtomicTimeValue").isEmpty());
    // Getting the time only measures; no adjustment is requested until the second button is
    // clicked.
    EXPECT_TRUE(clock->requests.empty());
    const QImage shot = picture(*dialog, "manual-adjust.png");
    ASSERT_FALSE(shot.isNull());
    // Both clocks are drawn: their faces are not all the button face.
    const QImage atomic = control<AnalogClockBox>("PaintBox1")->picture();
    EXPECT_NE(atomic.pixelColor(atomic.rect().center()), dialog->palette().color(QPalette::Button));

    click(*control<QPushButton>("btnAdjustTime"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return label("lblEvents") == QString("Local time was successfully adjusted"); }, 5000));
    // One click makes exactly one request. The measured difference is then used up, so the atomic
    // clock goes back to the unknown time and the button is disabled.
    EXPECT_EQ(clock->requests.size(), 1u);
    EXPECT_FALSE(adjustEnabled()) << "disabled until the next run brings a difference";
    EXPECT_EQ(control<AnalogClockBox>("PaintBox1")->moment(), deskclock::kUnknownTime);
    EXPECT_TRUE(label("lblAtomicTimeValue").isEmpty());
}

TEST_F(ManualAdjustTest, ASecondOpenMakesNoSecondWindowAndClosingLetsGo)
{
    open();
    TForm_ManualAdjust *first = dialog;
    dialogs::ShowManualAdjustDialog(dialog, *engine);
    EXPECT_EQ(dialog.data(), first);
    // Gives a second window, if one had been made, time to appear before the search.
    QTest::qWait(300);
    QString windows;
    // xdotool prints one window id for each match and line, so the number of lines is the number
    // of windows. The anchors keep out titles that merely contain this text.
    desktop().xdotool({"search", "--onlyvisible", "--name", "^Manual Adjust Dialog$"}, &windows);
    EXPECT_EQ(windows.trimmed().split('\n', Qt::SkipEmptyParts).size(), 1) << windows.toStdString();
    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // The distance is the sum of both offsets, so being 15 pixels off across and 25 down just
    // passes; this allows for the window manager's placing of the frame.
    EXPECT_LE((dialog->frameGeometry().center() - centre).manhattanLength(), 40) << "centred on the screen";
    EXPECT_EQ(dialog->size(), QSize(403, 337));

    dialog->close();
    // Closing also deletes the dialog, but only once the event loop runs, so the test waits for
    // the pointer to become null.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 5000));
    EXPECT_FALSE(strings::ActiveParts().contains(strings::apManualAdjust));
    EXPECT_FALSE(engine->OnMessage) << "no longer the listener";
    EXPECT_FALSE(engine->OnQuery);
}

TEST_F(ManualAdjustTest, TwoRunsBackToBackStartedFromTheReportOfTheFirstOnesEnd)
{
    open();
    QStringList heard;
    // The dialog's own listener is kept and called first in the replacement, so the dialog goes on
    // working while the test listens too.
    const auto dialogListener = engine->OnMessage;
    QPushButton *get = control<QPushButton>("btnGetAtomicTime");
    engine->OnMessage = [&](const QString &text) {
        dialogListener(text);
        // Has to come before the click: the click starts a run that reports its server at once,
        // and that message would otherwise be listed ahead of this one.
        heard << text;
        // The list already holds the current text, so the count is 1 only for the first result.
        // Without this condition every result would start another run.
        if (text.startsWith("Time Difference") && heard.filter("Time Difference").size() == 1)
            get->click(); // "Get Atomic Time" while the first run reports its end
    };
    click(*get);
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.filter("Time Difference").size() == 2; }, 10000));
    // Two runs with two messages each: server, difference, server, difference.
    ASSERT_EQ(heard.size(), 4) << heard.join('\n').toStdString();
    EXPECT_EQ(heard[0], processing());
    EXPECT_EQ(heard[2], processing());
    EXPECT_NEAR(statedDifference(heard[3]), 2.0, 0.05);
    EXPECT_EQ(peer.requests(), 2);
    EXPECT_FALSE(engine->Busy());
    EXPECT_FALSE(strings::ActiveParts().contains(strings::apSyncRun));
    EXPECT_EQ(getButtonText(), "Get Atomic Time");
    EXPECT_TRUE(adjustEnabled());
    EXPECT_EQ(label("lblEvents"), heard[3]);
}

TEST_F(ManualAdjustTest, CaptionsAndButtonTextsComeFromTheLanguageFile)
{
    ASSERT_TRUE(strings::LoadLanguageFile(binDir() + "/German.lng"));
    open();
    EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("Zeit manuell stellen"));
    EXPECT_EQ(control<QGroupBox>("gbManualAdjust")->title(), "Manuelle Korrektur");
    EXPECT_EQ(label("lblAtomicTime"), "Atomzeit");
    EXPECT_EQ(label("lblLocalTime"), "Ortszeit");
    EXPECT_EQ(getButtonText(), "Atomzeit abrufen");
    EXPECT_EQ(control<QPushButton>("btnAdjustTime")->text(), "Zeit stellen");
    engine->Start(false);
    EXPECT_EQ(getButtonText(), "Vorgang abbrechen");
    ASSERT_TRUE(waitForRunEnd(*engine));
    EXPECT_TRUE(label("lblServerAnswer").startsWith("Antwort von " + peer.address())) << label("lblServerAnswer").toStdString();
    EXPECT_FALSE(picture(*dialog, "manual-adjust-de.png").isNull());
}

TEST_F(ManualAdjustTest, AnAuthenticatedAnswerSaysSo)
{
    TestCertificates certs;
    MAKE_CERTIFICATES_OR_SKIP(certs);
    ChronyPeer chrony;
    START_NTS_OR_SKIP(chrony, certs.makeServer("server", "localhost"));
    // Names the test's own certificate authority for the encrypted key exchange; it has to be set
    // before the run starts.
    const ScopedEnv authority("QUORVEL_NTS_CA", certs.authority().toLocal8Bit().constData());
    const QString nts = QStringLiteral("nts://localhost:%1").arg(chrony.ntsPort());
    // The assignment destroys the options the engine was pointing to, so SetOptions must follow
    // before the engine is used again.
    options = engineOptions(TSyncEngineOptions::etsSNTPServer, {{true, nts}});
    engine->SetOptions(options.get());
    open();
    click(*control<QPushButton>("btnGetAtomicTime"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return label("lblEvents").startsWith("Time Difference"); }, 10000))
        << label("lblEvents").toStdString();
    const QString answer = label("lblServerAnswer");
    EXPECT_TRUE(answer.startsWith("Answer from " + nts + ", round trip 0.0")) << answer.toStdString();
    EXPECT_TRUE(answer.endsWith(", authenticated (NTS)")) << answer.toStdString();
    EXPECT_FALSE(picture(*dialog, "manual-adjust-nts.png").isNull());
}

// A skin with nothing to draw: the box says which skin and what is wrong instead of staying
// an empty face.
TEST(AnalogClockBoxTest, ASkinThatCannotBeReadIsToldInTheBox)
{
    // The file is never created in this folder, so loading has to fail and the problem has to name
    // its path.
    QTemporaryDir dir;
    const QString skin = dir.filePath(QStringLiteral("missing.cfg"));
    deskclock::TAnalogClockDrawer drawer;
    ASSERT_FALSE(drawer.LoadSkin(skin));
    EXPECT_TRUE(drawer.SkinProblem().contains(skin)) << drawer.SkinProblem().toStdString();
    AnalogClockBox box(drawer);
    const QImage shown = box.picture();
    if (const QString folder = qEnvironmentVariable("QUORVEL_TEST_SHOTS"); !folder.isEmpty())
        shown.save(QDir(folder).filePath(QStringLiteral("clock-box-unreadable-skin.png")));
    const QColor face = box.palette().color(QPalette::Button);
    // Counts the pixels that differ from the plain button face; a box left empty would give 0.
    int written = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            written += shown.pixelColor(x, y) != face;
    EXPECT_GT(written, 200) << "the box shows the problem as text";
}

// An event line longer than the label's lines ends with an ellipsis inside them; the whole
// text is its tool tip. A short one stays as it is.
TEST(EventLine, ALongTextIsCutWithAnEllipsisInItsLines)
{
    QLabel label;
    label.setWordWrap(true);
    label.setFixedWidth(220);
    // The sentence has 37 characters, so twelve of them make 444. Two lines of 220 pixels offer
    // 440 pixels in all, less than one for each character, so the text must be cut with any font.
    const QString longText = QStringLiteral("The server 192.0.2.1 did not answer: ").repeated(12);
    dialogs::setTextInLines(label, longText, 2);
    EXPECT_TRUE(label.text().endsWith(QStringLiteral("\u2026"))) << label.text().toStdString();
    // The two extra pixels allow for rounding in the label's height.
    EXPECT_LE(label.heightForWidth(220), 2 * label.fontMetrics().lineSpacing() + 2);
    EXPECT_EQ(label.toolTip(), longText);
    // The same label is used again on purpose: the tool tip of the long text has to disappear when
    // a short text follows.
    dialogs::setTextInLines(label, QStringLiteral("Local time was successfully adjusted"), 2);
    EXPECT_EQ(label.text(), QStringLiteral("Local time was successfully adjusted"));
    EXPECT_TRUE(label.toolTip().isEmpty());
}
