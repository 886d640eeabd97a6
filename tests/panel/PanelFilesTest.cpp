// The panel files' texts and names: a state reads back as written, and what is damaged,
// foreign or out of range is refused rather than shown.
#include "panel/PanelFiles.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace quorvel::panel {
namespace {

TEST(PanelFiles, AStateReadsBackAndADamagedOneIsRefused)
{
    const Prepared written{1000, 2000, 1000, "first line\n<second> & last"};
    const std::optional<Prepared> read = decodeState(encodeState(written));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->fromMs, 1000);
    EXPECT_EQ(read->untilMs, 2000);
    EXPECT_EQ(read->pictureMs, 1000);
    EXPECT_EQ(read->tooltip, written.tooltip);
    for (const char *damaged : {"", "quorvel-panel 2\n", "quorvel-panel 2\n1000\n2000\n", "quorvel-panel 1\n1000\n2000\n1000\n",
                                "quorvel-panel 2\n1000\n900\n1000\n", "quorvel-panel 2\n10x0\n2000\n1000\n",
                                "quorvel-panel 2\n\n2000\n1000\n", "quorvel-panel 2\n1000\n2000\n0\n"})
        EXPECT_FALSE(decodeState(damaged)) << damaged;
}

TEST(PanelFiles, AStateHoldsFromItsStartUntilShortlyAfterItsEndWhileItsPictureIsRedrawn)
{
    const Prepared p{10000, 70000, 1000, {}};
    EXPECT_FALSE(p.holdsAt(9999));  // a clock set back: the picture shows a later moment
    EXPECT_TRUE(p.holdsAt(10000));
    EXPECT_TRUE(p.holdsAt(70000 + kLateMs - 1));
    EXPECT_FALSE(p.holdsAt(70000 + kLateMs));  // the program has stopped writing its tooltip
    // The picture of a second, drawn each second: the program stopped once it is older.
    EXPECT_TRUE(p.pictureFresh(20500, 20000));
    EXPECT_TRUE(p.pictureFresh(20000 + 1000 + kLateMs - 1, 20000));
    EXPECT_FALSE(p.pictureFresh(20000 + 1000 + kLateMs, 20000));
    EXPECT_FALSE(p.pictureFresh(20000, 20000 + kLateMs + 1)) << "written in the future: a clock set back";
}

TEST(PanelFiles, NamesAndHeights)
{
    EXPECT_EQ(sizeName(30), "30");
    EXPECT_EQ(sizeName(std::nullopt), "auto");
    EXPECT_EQ(panelFile("/run/q", "30", ".png"), "/run/q/panel-30.png");
    EXPECT_EQ(parseHeight("1"), 1);
    EXPECT_EQ(parseHeight("4096"), 4096);
    for (const char *bad : {"", "0", "4097", "-3", "30px", "99999999999999999999"})
        EXPECT_FALSE(parseHeight(bad)) << bad;
    EXPECT_EQ(polledSize("panel-56.poll"), "56");
    EXPECT_EQ(polledSize("panel-auto.poll"), "auto");
    for (const char *other : {"panel-.poll", "panel-56.state", "panel-0.poll", "panel-../x.poll", "genmon-30.poll"})
        EXPECT_FALSE(polledSize(other)) << other;
    EXPECT_EQ(genmonXml("/p.png", "a<b>&"),
              "<img>/p.png</img><tool>a&lt;b&gt;&amp;</tool><click>quorvelctl action --start CLICK</click>\n");
}

TEST(PanelFiles, PollsAreMarkedAndListedAndFilesReplacedWhole)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    EXPECT_TRUE(trustedFolder(folder));
    ::chmod(folder.c_str(), 0770);
    EXPECT_FALSE(trustedFolder(folder));  // another member of the group could play the program
    ::chmod(folder.c_str(), 0700);
    const int64_t before = nowMs() - 1000;
    ASSERT_TRUE(recordPoll(panelFile(folder, "30", ".poll")));
    ASSERT_TRUE(recordPoll(panelFile(folder, "30", ".poll")));  // again: its time, not a second file
    ASSERT_TRUE(recordPoll(panelFile(folder, "auto", ".poll")));
    ASSERT_EQ(replaceFile(panelFile(folder, "30", ".state"), "first"), "");
    ASSERT_EQ(replaceFile(panelFile(folder, "30", ".state"), "second"), "");
    EXPECT_EQ(readSmallFile(panelFile(folder, "30", ".state")), "second");
    std::vector<std::string> sizes;
    for (const Poll &p : listPolls(folder)) {
        sizes.push_back(p.size);
        EXPECT_GE(p.atMs, before);
    }
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<std::string>{"30", "auto"}));
    EXPECT_NE(replaceFile(folder + "/missing/panel-30.png", "x"), "");
    EXPECT_FALSE(readSmallFile(folder + "/missing"));
}

// Words the poll program does not take are usage errors, status 2 as quorvelctl gives them,
// with a message on standard error and nothing on standard output for the panel to show.
TEST(PanelPoll, UsageErrorsAreStatusTwo)
{
    const QString poll = qEnvironmentVariable("QUORVEL_BIN_DIR") + QStringLiteral("/quorvel-panel");
    const QList<QStringList> cases = {{}, {"clock"}, {"genmon", "--height"}, {"genmon", "--height", "0"},
                                      {"tint2", "--height", "4097"}, {"genmon", "--width", "20"}};
    for (const QStringList &args : cases) {
        QProcess p;
        p.start(poll, args);
        ASSERT_TRUE(p.waitForFinished(10000)) << args.join(' ').toStdString();
        EXPECT_EQ(p.exitCode(), 2) << args.join(' ').toStdString();
        EXPECT_TRUE(p.readAllStandardOutput().isEmpty()) << args.join(' ').toStdString();
        EXPECT_TRUE(p.readAllStandardError().startsWith("quorvel-panel: ")) << args.join(' ').toStdString();
    }
}

} // namespace
} // namespace quorvel::panel
