// The update check's messages on a real desktop, against python3's http.server: the offer
// of a newer version opens the download page through xdg-open on Yes, the notices come
// only when asked, and a silent server holds up nothing.
#include "dialogs/WebUpdate.h"
#include "strings/Localization.h"
#include "tests/dialogs/DialogSupport.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/peers/Peers.h"
#include "tests/sync/PeerSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

using namespace quorvel;
using namespace quorvel::test;
using update::UpdateMessage;

namespace {

// What a message box showed and how it was answered.
struct Shown {
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QSize size;
    QString details;
};

// Each test runs real checks against its own HTTP peer, whose address reaches the code through
// QUORVEL_UPDATE_SERVER. What a box showed collects in shown, and what was handed to xdg-open is
// read back by opened().
class WebUpdateTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // QDesktopServices looks for xdg-open once per process: ours records the page asked for.
        s_bin = std::make_unique<QTemporaryDir>();
        const QString script = s_bin->filePath("xdg-open");
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One line is appended per call, so the file's whole content tells how often a page was
        // opened as well as which.
        f.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$QUORVEL_TEST_OPENED\"\n");
        f.close();
        ASSERT_TRUE(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // Ours goes in front so that it is found before an installed xdg-open. This has to happen
        // before the first page is opened, because the lookup is not repeated.
        qputenv("PATH", (s_bin->path() + ":" + qgetenv("PATH")).toUtf8());
        qputenv("QUORVEL_TEST_OPENED", s_bin->filePath("opened").toUtf8());
    }
    static void TearDownTestSuite() { s_bin.reset(); }

    void SetUp() override
    {
        strings::InitDefaultStrings();
        QFile::remove(s_bin->filePath("opened"));
        START_OR_SKIP(http);
        // The peer must be running by now, as its base URL goes into the variable. A test may
        // emplace another address later.
        server.emplace("QUORVEL_UPDATE_SERVER", http.baseUrl().toUtf8().constData());
        options = options::TZintOptions::Create<options::TWebUpdateOptions>();
    }
    void TearDown() override { strings::FreeStrings(); }

    // Runs a check; answer (when a box comes up) is pressed on it. Returns the outcome.
    std::pair<UpdateMessage, bool> check(bool interactive, QMessageBox::StandardButton answer = QMessageBox::NoButton,
                                         const QString &shotName = {})
    {
        dialogs::TWebUpdate update;
        std::optional<std::pair<UpdateMessage, bool>> outcome;
        QObject::connect(&update, &dialogs::TWebUpdate::done,
                         [&](const UpdateMessage &m, bool opened) { outcome.emplace(m, opened); });
        // The box appears while this function is waiting, so a timer has to answer it; it fires in
        // whichever event loop is running, the box's own included.
        QTimer boxWatch;
        QObject::connect(&boxWatch, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            // One box is recorded and answered per check; a second would stay unanswered.
            boxWatch.stop();
            shown.push_back({box->text(), box->textFormat(), box->icon(), box->frameGeometry().size(), box->detailedText()});
            if (!shotName.isEmpty())
                picture(*box, shotName);
            // NoButton stands for Ok, which suits the notices. The offer is answered with Yes or
            // No, and a test must name a button the box has, as button() gives null otherwise.
            box->button(answer == QMessageBox::NoButton ? QMessageBox::Ok : answer)->click();
        });
        boxWatch.start(50);
        EXPECT_TRUE(update.CheckForUpdates(*options, interactive));
        EXPECT_FALSE(update.CheckForUpdates(*options, interactive)) << "one check at a time";
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 15000)) << "the check never ended";
        return outcome.value_or(std::pair<UpdateMessage, bool>{});
    }
    static QString opened()
    {
        QTest::qWait(300); // xdg-open is started detached
        QFile f(s_bin->filePath("opened"));
        // No file means that xdg-open was not called, which reads as an empty string.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    static inline std::unique_ptr<QTemporaryDir> s_bin;
    HttpFilePeer http;
    // Optional so that a test can swap the address: emplace() destroys the old override before it
    // makes the new one.
    std::optional<ScopedEnv> server;
    std::unique_ptr<options::TWebUpdateOptions> options;
    std::vector<Shown> shown;
};

} // namespace

// Notes of any length: the box fits the screen, cut with an ellipsis, the question and the
// whole text (under its details) still there.
TEST_F(WebUpdateTest, LongNotesGiveABoxThatFitsTheScreen)
{
    // Lines n1 to n9000 come to 52,893 bytes and would make the box far too tall; the unbroken run
    // of 2000 w's added below would make it too wide. Numbered lines also let the test look for
    // the last one.
    QByteArray notes;
    for (int i = 1; i <= 9000; ++i)
        notes += "n" + QByteArray::number(i) + "\n";
    // The first line is the build number that decides whether there is an offer, the second the
    // version name shown, the rest the notes.
    ASSERT_TRUE(http.serve("updateinfo2.txt", "2111\n2.1\n" + notes + QByteArray(2000, 'w') + "\n"));
    check(false, QMessageBox::No, "update-long-notes.png");
    ASSERT_EQ(shown.size(), 1u);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(shown[0].size.height(), screen.height()) << shown[0].size.height();
    EXPECT_LE(shown[0].size.width(), screen.width()) << shown[0].size.width();
    EXPECT_TRUE(shown[0].text.contains(QStringLiteral("\u2026")));
    EXPECT_TRUE(shown[0].text.contains("Would you like to upgrade")) << "the question stays in view";
    EXPECT_TRUE(shown[0].details.contains("\nn9000\n"));
}

TEST_F(WebUpdateTest, ANewerVersionIsOfferedAsPlainTextAndYesOpensTheDownloadPage)
{
    // The tags in the version name must show up literally, which holds only while the box's format
    // is plain text.
    ASSERT_TRUE(http.serve("updateinfo2.txt", "2111\n<b>2.1</b>\nFaster start\n"));
    auto [message, wasOpened] = check(false, QMessageBox::Yes, "update-available.png");
    ASSERT_EQ(shown.size(), 1u) << "the silent check speaks of a newer build";
    EXPECT_EQ(shown[0].format, Qt::PlainText);
    EXPECT_EQ(shown[0].icon, QMessageBox::Question);
    EXPECT_TRUE(shown[0].text.startsWith("Quorvel <b>2.1</b> is now available")) << shown[0].text.toStdString();
    EXPECT_TRUE(shown[0].text.contains("\n\nFaster start\n\nWe strongly recommend"));
    EXPECT_TRUE(wasOpened);
    // An exact match proves a single call: a second would have added another line.
    EXPECT_EQ(opened(), http.baseUrl() + "/download/\n");

    std::tie(message, wasOpened) = check(true, QMessageBox::No);
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_FALSE(wasOpened);
    EXPECT_EQ(opened(), http.baseUrl() + "/download/\n") << "No opens nothing";
}

TEST_F(WebUpdateTest, NoticesOnlyWhenAsked)
{
    const quint16 closed = freePort(false);
    const struct {
        const char *name;
        QByteArray file;
        QString server; // empty: the peer
        UpdateMessage::Kind kind;
        QMessageBox::Icon icon;
        QString text;
    } cases[] = {
        {"latest", "2110\n2.0\n", {}, UpdateMessage::LatestVersion, QMessageBox::Information, "You already have the latest version."},
        {"one line", "2111\n", {}, UpdateMessage::None, QMessageBox::NoIcon, {}},
        {"no server", "2111\n2.1\n", QStringLiteral("http://127.0.0.1:%1").arg(closed), UpdateMessage::Failed,
         QMessageBox::Warning, "Couldn't get version information from server."},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(http.serve("updateinfo2.txt", c.file));
        // The override is not undone at the end of a pass, so a case with its own server has to
        // come after those that use the peer.
        if (!c.server.isEmpty())
            server.emplace("QUORVEL_UPDATE_SERVER", c.server.toUtf8().constData());
        shown.clear();
        // Without being asked the check reports None in all three cases, even when the server
        // cannot be reached.
        EXPECT_EQ(check(false).first.kind, UpdateMessage::None) << c.name;
        EXPECT_TRUE(shown.empty()) << c.name << ": the silent check said something";
        EXPECT_EQ(check(true, QMessageBox::NoButton, c.kind == UpdateMessage::Failed ? "update-failed.png" : "").first.kind, c.kind)
            << c.name;
        // A file without a version line gives no notice even to a user who asked.
        if (c.kind == UpdateMessage::None) {
            EXPECT_TRUE(shown.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(shown.size(), 1u) << c.name;
        EXPECT_EQ(shown[0].text, c.text) << c.name;
        EXPECT_EQ(shown[0].icon, c.icon) << c.name;
    }
    EXPECT_TRUE(opened().isEmpty());
}

TEST_F(WebUpdateTest, ASilentServerHoldsUpNothing)
{
    SilentTcpListener silent;
    ASSERT_TRUE(silent.ok());
    server.emplace("QUORVEL_UPDATE_SERVER", QStringLiteral("http://127.0.0.1:%1").arg(silent.port()).toUtf8().constData());
    // Declared outside the block so that it outlives update and can time its destruction.
    QElapsedTimer going;
    {
        dialogs::TWebUpdate update;
        ASSERT_TRUE(update.CheckForUpdates(*options, true));
        int ticks = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
        tick.start(50);
        // Ten ticks of 50 ms take about half a second; a check that blocked this thread would
        // allow none meanwhile.
        ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 10; }, 5000)); // the event loop runs on while the server says nothing
        EXPECT_TRUE(update.Busy());
        // Started last in the block, so that it measures little besides the destructor of a check
        // still under way.
        going.start();
    }
    EXPECT_LT(going.elapsed(), 10000) << "quitting cancels the check rather than waiting out its time-out";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
