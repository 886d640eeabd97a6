// A file reached through a chain of links, watched as the system zone's file is: every way
// it can change is told, changes beside it are not, both from a plain thread and from inside
// a running event loop, and the watch follows the new chain after a change.
#include "platform/time/FileChangeWatch.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

using quorvel::platform::FileChangeWatch;

namespace {

// dir/localtime -> mid -> a, as /etc/localtime -> zoneinfo link -> zone file.
struct Chain {
    QTemporaryDir dir;
    Chain()
    {
        write("a", "zone a");
        write("b", "zone b");
        link("a", "mid");
        link("mid", "localtime");
    }
    QByteArray path(const char *name) const { return QFile::encodeName(dir.filePath(QString::fromLatin1(name))); }
    void write(const char *name, const QByteArray &bytes) const
    {
        QFile f(QString::fromLocal8Bit(path(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    }
    // Put in place by a rename, as timedatectl and dpkg do.
    void link(const char *target, const char *name) const
    {
        const QByteArray next = path(name) + ".new";
        ASSERT_EQ(::symlink(target, next.constData()), 0);
        ASSERT_EQ(::rename(next.constData(), path(name).constData()), 0);
    }
    void replace(const char *name, const QByteArray &bytes) const
    {
        write("next", bytes);
        ASSERT_EQ(::rename(path("next").constData(), path(name).constData()), 0);
    }
};

// Whether the watch tells a change within a second, checking as a clock does.
bool toldWithinASecond(FileChangeWatch &watch, bool insideLoop)
{
    QElapsedTimer waited;
    waited.start();
    if (!insideLoop) {
        while (waited.elapsed() < 1000)
            if (watch.changed())
                return true;
            else
                ::usleep(20000);
        return false;
    }
    bool told = false;
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        told = watch.changed();
        if (told || waited.elapsed() >= 1000)
            loop.quit();
    });
    check.start(20);
    loop.exec();
    return told;
}

} // namespace

TEST(FileChangeWatch, TellsEveryChangeOfTheChainAndNothingBesideIt)
{
    struct Case {
        const char *what;
        std::function<void(const Chain &)> change;
        bool told;
    };
    const Case cases[] = {
        {"nothing", [](const Chain &) {}, false},
        {"another file in the folder", [](const Chain &c) { c.write("other", "x"); }, false},
        {"the first link replaced", [](const Chain &c) { c.link("b", "localtime"); }, true},
        {"a middle link replaced", [](const Chain &c) { c.link("b", "mid"); }, true},
        {"the file rewritten in place", [](const Chain &c) { c.write("a", "zone a, updated"); }, true},
        {"the file replaced", [](const Chain &c) { c.replace("a", "zone a, new"); }, true},
        {"the file removed", [](const Chain &c) { QFile::remove(c.dir.filePath("a")); }, true},
    };
    for (const bool insideLoop : {false, true})
        for (const Case &c : cases) {
            Chain chain;
            FileChangeWatch watch(chain.path("localtime"));
            ASSERT_TRUE(watch.ok());
            EXPECT_FALSE(watch.changed()) << c.what;
            c.change(chain);
            EXPECT_EQ(toldWithinASecond(watch, insideLoop), c.told) << c.what << (insideLoop ? " (in a loop)" : "");
            EXPECT_FALSE(watch.changed()) << c.what << ": told once";
        }
}

// After the link is pointed elsewhere, the new file is the one watched; a file that is
// missing at first is told when it comes.
TEST(FileChangeWatch, FollowsTheNewChainAndAFileThatComesLater)
{
    Chain chain;
    FileChangeWatch watch(chain.path("localtime"));
    chain.link("b", "localtime");
    ASSERT_TRUE(toldWithinASecond(watch, false));
    chain.write("a", "no longer watched");
    EXPECT_FALSE(toldWithinASecond(watch, false));
    chain.write("b", "zone b, updated");
    EXPECT_TRUE(toldWithinASecond(watch, false));

    FileChangeWatch later(chain.path("absent"));
    ASSERT_TRUE(later.ok());
    EXPECT_FALSE(later.changed());
    chain.write("absent", "here now");
    EXPECT_TRUE(toldWithinASecond(later, true));
}

// A folder that does not exist cannot be watched: the caller has to look by itself.
TEST(FileChangeWatch, IsNotOkWithoutItsFolder)
{
    FileChangeWatch watch("/nonexistent-folder/localtime");
    EXPECT_FALSE(watch.ok());
    EXPECT_FALSE(watch.changed());
}
