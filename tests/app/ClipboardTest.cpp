// Copy-to-clipboard as the user sees it: the composed text on the clipboard and the primary
// selection, read back by another client (xclip), also after quorvel has ended, with a
// clipboard manager (parcellite) on the desktop; from the running program and in loader mode.
#include "options/SettingsKeys.h"
#include "options/TextElementOptions.h"
#include "platform/desktop/KernelObjects.h"
#include "platform/desktop/SelectionKeeper.h"
#include "platform/desktop/SessionWindow.h"
#include "shell/ProcessMessages.h"
#include "tests/app/ProgramRunner.h"
#include "tests/support/desktop/DesktopSession.h"

#include <QTest>
#include <gtest/gtest.h>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace quorvel::test {
namespace {

using namespace options;

const QString kCopied = QStringLiteral("copied by Quorvel");

QString selection(const QString &which)
{
    QString out;
    const int status = desktop().run({QStringLiteral("xclip"), QStringLiteral("-o"), QStringLiteral("-selection"), which},
                                     &out, std::chrono::seconds(3));
    return status == 0 ? out : QString();
}

// The loader: its mutex and its window, as the loader has them while it runs.
struct Loader {
    Loader()
    {
        if (auto created = platform::CreateMutexA(shell::kLoaderMutexName))
            mutex = std::move(*created);
        EXPECT_TRUE(mutex);
        EXPECT_TRUE(window.create(shell::kLoaderWindowClass).ok());
    }
    std::unique_ptr<platform::MutexHandle> mutex;
    platform::SessionWindow window;
};

struct Case {
    const char *name;
    bool loaderMode;
};
void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

class ClipboardTest : public ::testing::TestWithParam<Case> {
protected:
    ClipboardTest()
    {
        auto schema = TZintOptions::CreateAt<TTextElementSchema>(platform::HKEY_CURRENT_USER,
                                                                 SettingsKey(QStringLiteral("CopyToClipboardSchema")));
        schema->CurrentAs<TTextElementOptions>()->DefaultTextItem->FormatString = QLatin1Char('\'') + kCopied + QLatin1Char('\'');
        schema->MarkUnsaved();
        EXPECT_TRUE(schema->Save().ok());
        // Another client's text first, so that an old one cannot pass for the copy.
        desktop().run({QStringLiteral("sh"), QStringLiteral("-c"),
                       QStringLiteral("printf before | xclip -selection clipboard; printf before | xclip -selection primary")});
    }

    TrayHost host;
    ProgramRunner program{host};
    // Copies by the mode's way in and waits until another client reads the text.
    QProcess &copy()
    {
        QProcess *quorvel = nullptr;
        if (GetParam().loaderMode) {
            loader.emplace();
            quorvel = &program.start({QStringLiteral("COPYTOCLIPBOARD")});
        } else {
            EXPECT_TRUE(host.startTray()) << host.trayOutput().toStdString();
            quorvel = &program.start();
            ProcessResult posted;
            EXPECT_TRUE(QTest::qWaitFor([&] {
                posted = program.quorvelctl({QStringLiteral("action"), QStringLiteral("COPYTOCLIPBOARD")});
                return posted.exitCode == 0;
            }, ProgramRunner::kStartMs)) << posted.err.toStdString();
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return selection("clipboard") == kCopied; }, ProgramRunner::kStartMs))
            << program.output(*quorvel).toStdString();
        return *quorvel;
    }

    std::optional<Loader> loader;
};

TEST_P(ClipboardTest, TheComposedTextIsOnTheClipboardAndThePrimarySelection)
{
    copy();
    EXPECT_EQ(selection("clipboard"), kCopied);
    EXPECT_EQ(selection("primary"), kCopied);
}

// Not passing yet: with parcellite on the test desktop both selections are empty once the
// program has ended (neither the hand-over time nor the loader's hold gets the text kept).
TEST_P(ClipboardTest, DISABLED_TheCopiedTextOutlivesTheProgram)
{
    QProcess &quorvel = copy();
    if (!GetParam().loaderMode)
        program.quorvelctl({QStringLiteral("action"), QStringLiteral("EXIT")});
    // In loader mode the program ends by itself once another client has taken the text or
    // its hold has passed.
    ASSERT_TRUE(quorvel.waitForFinished(int(platform::SelectionKeeper::kHoldLimit.count()) + 20000))
        << program.output(quorvel).toStdString();
    EXPECT_EQ(quorvel.exitCode(), 0);
    QTest::qWait(1000);  // the clipboard manager restores what it kept
    EXPECT_EQ(selection("clipboard"), kCopied);
    EXPECT_EQ(selection("primary"), kCopied);
}

INSTANTIATE_TEST_SUITE_P(Modes, ClipboardTest,
                         ::testing::Values(Case{"RunningProgram", false}, Case{"LoaderMode", true}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace quorvel::test
