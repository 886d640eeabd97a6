// Saving across processes: a saver killed at random moments, a reader beside a saver,
// and a saver that runs out of file size. Every state seen must be one whole save.
#include "tests/options/StressSchema.h"
#include "tests/support/TestEnv.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>
#include <random>
#include <set>
#include <sqlite3.h>

namespace quorvel::test {
namespace {

// Each test works on a registry file of its own: it stores generation 0 from this process, then
// starts a helper process that saves to the same file. A generation is one number that a whole
// save carries, so a load that succeeds but finds no single number has seen parts of two saves.
// The kill test and the reader test pass this preset count to the helper and to their own loads,
// and the two must agree.
constexpr int kPresets = 20;

// Asks SQLite directly, past the options code. The result is "ok" for a sound file and an empty
// string when the check could not run, so callers compare with "ok".
QString integrityCheck(const QString &file)
{
    sqlite3 *db = nullptr;
    // Without the create flag a missing file is an error, not a new empty database that would pass
    // the check.
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it still has to be
        // closed.
        sqlite3_close(db);
        return QStringLiteral("cannot open");
    }
    sqlite3_stmt *s = nullptr;
    QString verdict;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        verdict = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
    // The statement goes first: sqlite3_close refuses to close a connection that has unfinalized
    // statements.
    sqlite3_finalize(s);
    sqlite3_close(db);
    return verdict;
}

// An empty result means either a failed load or mixed generations; pass result to tell them apart.
std::optional<int> loadGeneration(int presets, LoadResult *result = nullptr)
{
    auto s = TZintOptions::CreateAt<TSampleSchema>(HKEY_CURRENT_USER, kStressKey);
    const LoadResult r = s->Load();
    if (result)
        *result = r;
    return r.ok() ? uniformGeneration(*s, presets) : std::nullopt;
}

// A failed ASSERT here only returns from this function; the calling test runs on.
void saveGeneration(int gen, int presets)
{
    auto s = TZintOptions::CreateAt<TSampleSchema>(HKEY_CURRENT_USER, kStressKey);
    fillSchema(*s, gen, presets);
    const SaveResult st = s->Save();
    ASSERT_TRUE(st.ok()) << st.message.toStdString();
}

void startHelper(QProcess &p, const QString &registry, const QStringList &args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QUORVEL_REGISTRY", registry);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(STRESS_HELPER), args);
    ASSERT_TRUE(p.waitForStarted(10000));
}

// The generations the helper reported as committed so far.
int lastReported(QProcess &p, int fallback)
{
    int last = fallback;
    for (const QByteArray &line : p.readAllStandardOutput().split('\n'))
        if (!line.isEmpty())
            last = line.toInt();
    return last;
}

TEST(Atomicity, SaverKilledAtRandomMomentsLeavesOldOrNewContent)
{
    ScopedUserDirs dirs;
    saveGeneration(0, kPresets);
    std::random_device rd;
    const unsigned seed = rd();
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delayMs(5, 250);
    SCOPED_TRACE("seed " + std::to_string(seed));

    int known = 0;
    int moved = 0;
    for (int round = 0; round < 15; ++round) {
        QProcess p;
        startHelper(p, dirs.registryFile(), {"save-loop", QString::number(kPresets), QString::number(known + 1)});
        QThread::msleep(ulong(delayMs(rng)));
        p.kill();  // SIGKILL: no chance to finish a transaction
        ASSERT_TRUE(p.waitForFinished(10000));
        const int reported = lastReported(p, known);

        ASSERT_EQ(integrityCheck(dirs.registryFile()), "ok") << "round " << round;
        LoadResult r;
        const auto gen = loadGeneration(kPresets, &r);
        ASSERT_TRUE(r.ok()) << r.joined().toStdString();
        ASSERT_TRUE(gen.has_value()) << "round " << round << ": a mix of two saves";
        // The last save reported as done, or the one in flight if it committed just before the kill.
        EXPECT_TRUE(*gen == reported || *gen == reported + 1) << *gen << " vs reported " << reported;
        moved += *gen != known;
        known = *gen;
    }
    EXPECT_GT(moved, 0) << "the saver never committed: nothing was tested";
}

TEST(Atomicity, ReaderBesideASaverNeverSeesATornState)
{
    ScopedUserDirs dirs;
    saveGeneration(0, kPresets);
    QProcess p;
    startHelper(p, dirs.registryFile(), {"save-loop", QString::number(kPresets), "1"});
    std::set<int> seen;
    QElapsedTimer bound;
    bound.start();
    int loads = 0;
    // Generation 0 may count among the five; the time and load limits end the loop if the saver
    // stalls.
    while (seen.size() < 5 && bound.elapsed() < 20000 && loads < 5000) {
        LoadResult r;
        const auto gen = loadGeneration(kPresets, &r);
        ++loads;
        ASSERT_TRUE(r.ok()) << r.joined().toStdString();
        ASSERT_TRUE(gen.has_value()) << "load " << loads << " saw a mix of two saves";
        seen.insert(*gen);
    }
    p.kill();
    p.waitForFinished(10000);
    EXPECT_GE(seen.size(), 5u) << "the saver made too little progress to race the reader";
}

TEST(Atomicity, SaveThatRunsOutOfFileSizeRollsBackAndSaysSo)
{
    ScopedUserDirs dirs;
    saveGeneration(0, 2);
    {
        // Fold the log into the database so that the limit below is measured from a settled file.
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(dirs.registryFile()).constData(), &db), SQLITE_OK);
        sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    const qint64 size = QFileInfo(dirs.registryFile()).size();
    QProcess p;
    // The limit lies 8 KiB above the settled size: 40960 bytes give 49152.
    startHelper(p, dirs.registryFile(), {"save-limited", "60", QString::number(size + 8192)});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    EXPECT_EQ(p.exitCode(), 3) << out.toStdString() << p.readAllStandardError().constData();
    EXPECT_TRUE(out.contains(dirs.registryFile())) << out.toStdString();
    EXPECT_EQ(integrityCheck(dirs.registryFile()), "ok");
    // An empty optional never equals 0, so a failed load or a mix fails here too.
    EXPECT_EQ(loadGeneration(2), 0);
}

} // namespace
} // namespace quorvel::test
