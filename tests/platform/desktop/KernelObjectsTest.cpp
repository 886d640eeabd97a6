// Named mutexes and shared memory between real processes: one winner among simultaneous
// creators, a look that never takes the mutex, holders that die, and a record that an opener
// in another process reads.
#include "platform/desktop/KernelObjects.h"
#include "tests/support/session/SessionPeer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

using namespace quorvel::platform;
using quorvel::test::ScopedRuntimeDir;
using quorvel::test::SessionPeer;

namespace quorvel::platform {
// Failed comparisons name the codes.
void PrintTo(KernelObjectError code, std::ostream *os)
{
    static const char *const names[] = {"None", "AlreadyExists", "NotFound", "Failed"};
    *os << names[static_cast<int>(code)];
}
} // namespace quorvel::platform

namespace {

// The code of a result, None when it holds a handle: an unexpected success then fails the
// comparison with both codes shown, where status() would throw.
template <typename T>
KernelObjectError codeOf(const Result<T, KernelStatus> &result)
{
    return result ? KernelObjectError::None : result.status().code;
}

class KernelObjectsTest : public ::testing::Test {
protected:
    ScopedRuntimeDir runtime;
};

} // namespace

TEST_F(KernelObjectsTest, OfTwentySimultaneousCreatorsOneOwnsTheMutexWhileOthersLook)
{
    constexpr int kPeers = 20;
    std::vector<std::unique_ptr<SessionPeer>> peers;
    for (int i = 0; i < kPeers; ++i)
        peers.push_back(std::make_unique<SessionPeer>());
    // A look at the same time must not make any creator lose.
    std::atomic<bool> stop{false};
    std::thread looker([&] {
        while (!stop)
            OpenMutexA(QStringLiteral("QuorvelMutex"));
    });
    for (auto &p : peers)
        p->write(QStringLiteral("mutex QuorvelMutex"));
    int owners = 0, refused = 0;
    for (auto &p : peers) {
        const auto answer = p->waitFor(QStringLiteral("mutex"));
        owners += answer == QStringLiteral("ok");
        refused += answer == QStringLiteral("exists");
    }
    stop = true;
    looker.join();
    EXPECT_EQ(owners, 1);
    EXPECT_EQ(refused, kPeers - 1);
    EXPECT_EQ(OpenMutexA(QStringLiteral("QuorvelMutex")).code, KernelObjectError::None);
    EXPECT_EQ(codeOf(CreateMutexA(QStringLiteral("QuorvelMutex"))), KernelObjectError::AlreadyExists);
}

TEST_F(KernelObjectsTest, AMutexOfAKilledOrFinishedHolderIsFreeAtOnce)
{
    for (const bool killed : {true, false}) {
        SCOPED_TRACE(killed ? "killed" : "ended");
        {
            SessionPeer holder;
            ASSERT_EQ(holder.command(QStringLiteral("mutex Quorvel\\Loader"), QStringLiteral("mutex")), QStringLiteral("ok"));
            EXPECT_EQ(OpenMutexA(QStringLiteral("Quorvel\\Loader")).code, KernelObjectError::None);
            if (killed)
                holder.kill();
        }
        EXPECT_EQ(OpenMutexA(QStringLiteral("Quorvel\\Loader")).code, KernelObjectError::NotFound);
        auto mine = CreateMutexA(QStringLiteral("Quorvel\\Loader"));
        ASSERT_TRUE(mine.ok()) << mine.status().message.toStdString();
        SessionPeer rival;
        EXPECT_EQ(rival.command(QStringLiteral("mutex Quorvel\\Loader"), QStringLiteral("mutex")), QStringLiteral("exists"));
    }
}

TEST_F(KernelObjectsTest, BadNamesAreRefused)
{
    for (const QString &name : {QString(), QString(201, QLatin1Char('x'))}) {
        EXPECT_EQ(codeOf(CreateMutexA(name)), KernelObjectError::Failed);
        EXPECT_EQ(codeOf(CreateFileMappingA(name, 17)), KernelObjectError::Failed);
    }
    // Path characters stay inside the runtime folder.
    ASSERT_TRUE(CreateMutexA(QStringLiteral("../../escape")).ok());
    EXPECT_FALSE(QFile::exists(runtime.path() + QStringLiteral("/escape")));
}

TEST_F(KernelObjectsTest, AMappingExistsWhileAnyHolderLivesAndItsRecordReachesAnOpener)
{
    {
        SessionPeer holder;
        ASSERT_EQ(holder.command(QStringLiteral("mapping QuorvelMMF 17"), QStringLiteral("mapping")), QStringLiteral("ok"));
        EXPECT_EQ(codeOf(CreateFileMappingA(QStringLiteral("QuorvelMMF"), 17)), KernelObjectError::AlreadyExists);
        holder.kill();
    }
    // The file the killed holder left is reclaimed, and reads zeros.
    auto mapping = CreateFileMappingA(QStringLiteral("QuorvelMMF"), 17);
    ASSERT_TRUE(mapping.ok()) << mapping.status().message.toStdString();
    auto view = MapViewOfFile(**mapping, true);
    ASSERT_TRUE(view.ok());
    const QByteArray zeros(17, '\0');
    EXPECT_EQ(std::memcmp((*view)->data(), zeros.constData(), 17), 0);
    const QByteArray record = QByteArray::fromHex("0102030405060708090a0b0c0d0e0f1011");
    std::memcpy((*view)->data(), record.constData(), 17);
    UnmapViewOfFile(*view);
    EXPECT_FALSE(*view);

    SessionPeer reader;
    EXPECT_EQ(reader.command(QStringLiteral("read-mapping QuorvelMMF"), QStringLiteral("bytes")), QString::fromLatin1(record.toHex()));
    mapping->reset();
    EXPECT_EQ(codeOf(OpenFileMappingA(QStringLiteral("QuorvelMMF"))), KernelObjectError::NotFound);
    EXPECT_TRUE(reader.command(QStringLiteral("read-mapping QuorvelMMF"), QStringLiteral("failed")).has_value());
}

TEST_F(KernelObjectsTest, AnOpenerKeepsTheMappingInExistence)
{
    auto created = CreateFileMappingA(QStringLiteral("QuorvelMMF"), 17);
    ASSERT_TRUE(created.ok());
    auto opened = OpenFileMappingA(QStringLiteral("QuorvelMMF"));
    ASSERT_TRUE(opened.ok()) << opened.status().message.toStdString();
    EXPECT_EQ((*opened)->size(), 17u);
    created->reset();
    SessionPeer late;
    EXPECT_EQ(late.command(QStringLiteral("mapping QuorvelMMF 17"), QStringLiteral("mapping")), QStringLiteral("exists"));
    opened->reset();
    EXPECT_EQ(late.command(QStringLiteral("mapping QuorvelMMF 17"), QStringLiteral("mapping")), QStringLiteral("ok"));
}
