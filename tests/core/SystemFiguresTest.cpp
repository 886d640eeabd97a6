// Memory, power and processor elements from fixture /proc and /sys trees.
#include "tests/core/EngineFixtures.h"

#include <functional>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace quorvel::core;

using namespace quorvel;
using namespace quorvel::test;

namespace {

// Builds throwaway "proc" and "power" folders that an engine reads through sources(). The folders
// vanish with the object, so it has to outlive each engine reading from it.
class FigureTree {
public:
    // Only "proc" is made here. "power" appears with the first supply(), which is how a test gets
    // a machine without a supplies folder.
    FigureTree() { QDir(m_dir.path()).mkpath("proc"); }

    void write(const QString &relative, const QByteArray &content)
    {
        const QString path = m_dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        // A failed assertion returns from write() only, and the calling test runs on. Truncating
        // lets a test replace a file's figures between two samples.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    void supply(const QString &name, std::initializer_list<std::pair<const char *, const char *>> files)
    {
        for (const auto &[file, value] : files)
            write("power/" + name + "/" + file, value);
    }
    // Both arguments are running totals, not differences. They land in the first and fourth
    // columns of the cpu0 line with zeros elsewhere, so the total is busy + idle. The aggregate
    // "cpu" line stays the same on every call; a percentage taken from it would not follow the
    // test's figures.
    void cpu(uint64_t busy, uint64_t idle)
    {
        write("proc/stat", QByteArray("cpu  1 2 3 4 5 6 7 8\ncpu0 ") + QByteArray::number(busy) + " 0 0 " +
                               QByteArray::number(idle) + " 0 0 0 0 0 0\nintr 1\n");
    }
    platform::SystemFigureSources sources() const
    {
        return {m_dir.filePath("proc"), m_dir.filePath("power")};
    }

private:
    QTemporaryDir m_dir;
};

QString formatWith(ClockTextEngine &engine, const char *format, UtcTime at = UtcTime(46000.5))
{
    return engine.format(QString::fromLatin1(format), TIME_ZONE_INFORMATION{}, QString(), at);
}

} // namespace

TEST(SystemFigures, MemoryElements)
{
    FigureTree t;
    t.write("proc/meminfo", "MemTotal:       16384000 kB\nMemFree:   1 kB\nMemAvailable:    4096000 kB\n");
    ClockTextEngine engine(localeNamed("en_US"), t.sources());
    // Used is total minus available: (16384000 - 4096000) / 16384000 = 75 %. The sizes are kB
    // divided by 1024, 16000 and 4000. MemFree is only 1 kB, so a figure based on it would differ.
    EXPECT_EQ(formatWith(engine, "%mem %memt %mema"), "75 16000 4000");
}

TEST(SystemFigures, PowerElements)
{
    struct PowerCase {
        const char *name;
        std::function<void(FigureTree &)> setup;
        const char *expected;
    };
    const PowerCase cases[] = {
        {"no supplies folder", [](FigureTree &) {}, "n/a n/a n/a"},
        {"mains only", [](FigureTree &t) { t.supply("AC", {{"type", "Mains"}, {"online", "1"}}); }, "ON n/a n/a"},
        {"discharging at 7 %",
         [](FigureTree &t) {
             t.supply("AC", {{"type", "Mains"}, {"online", "0"}});
             // Energy over power gives the time left: 12500000 / 6000000 = 2.083 hours, shown as
             // 2:05. The one-digit capacity is padded to 07.
             t.supply("BAT0", {{"type", "Battery"}, {"capacity", "7"}, {"status", "Discharging"},
                               {"energy_now", "12500000"}, {"power_now", "6000000"}});
         },
         "OFF 07 2:05"},
        {"full and charging",
         [](FigureTree &t) {
             t.supply("AC", {{"type", "Mains"}, {"online", "1"}});
             // There are no energy or power figures here, so the time left is n/a.
             t.supply("BAT0", {{"type", "Battery"}, {"capacity", "100"}, {"status", "Full"}});
         },
         "ON 100 n/a"},
        {"battery by charge and current",
         [](FigureTree &t) {
             // Charge over current serves the same way: 3000000 / 1500000 = 2 hours. With no mains
             // supply listed, %ac is n/a rather than OFF.
             t.supply("BAT1", {{"type", "Battery"}, {"capacity", "55"}, {"status", "Discharging"},
                               {"charge_now", "3000000"}, {"current_now", "1500000"}});
         },
         "n/a 55 2:00"},
    };
    for (const PowerCase &c : cases) {
        // A fresh tree for each case keeps the supplies of one out of the next.
        FigureTree t;
        c.setup(t);
        ClockTextEngine engine(localeNamed("en_US"), t.sources());
        EXPECT_EQ(formatWith(engine, "%ac %batt %timebatt"), c.expected) << c.name;
    }
}

TEST(SystemFigures, CpuIsSampledAtMostTwiceASecond)
{
    FigureTree t;
    t.cpu(100, 900);
    ClockTextEngine engine(localeNamed("en_US"), t.sources());
    // A day ahead of the real clock, so the moments passed in are later than the engine's
    // construction.
    const UtcTime start = currentUtcTime() + Days(1);
    const Days second = std::chrono::seconds(1);
    EXPECT_EQ(formatWith(engine, "%cpu", start), "00");  // first and second sample coincide
    t.cpu(175, 925);                                     // 75 of 100 ticks busy
    EXPECT_EQ(formatWith(engine, "%cpu", start + 0.3 * second), "00");  // too soon: no sample
    // The sample taken here sees 75 more busy and 25 more idle ticks. The second %cpu in the same
    // text repeats the figure instead of sampling again over no ticks.
    EXPECT_EQ(formatWith(engine, "%cpu %cpu", start + 0.6 * second), "75 75");
    // One busy tick in 100 since the last sample. At 0.9 s only 0.3 s have passed since the sample
    // at 0.6 s, so 75 stays; at 1.2 s the new figure shows.
    t.cpu(176, 1024);
    EXPECT_EQ(formatWith(engine, "%cpu", start + 0.9 * second), "75");
    EXPECT_EQ(formatWith(engine, "%cpu", start + 1.2 * second), "01");
}

TEST(SystemFigures, CpuPercentIsRounded)
{
    // The two cases pin rounding to nearest: cutting off would give 66 for the first, rounding up
    // 34 for the second.
    const struct {
        uint64_t busy, idle;  // ticks between the two samples
        const char *expected;
    } cases[] = {
        {2, 1, "67"},  // 66.7
        {1, 2, "33"},  // 33.3
    };
    for (const auto &c : cases) {
        FigureTree t;
        t.cpu(100, 900);
        ClockTextEngine engine(localeNamed("en_US"), t.sources());
        const UtcTime start = currentUtcTime() + Days(1);
        EXPECT_EQ(formatWith(engine, "%cpu", start), "00");
        t.cpu(100 + c.busy, 900 + c.idle);
        EXPECT_EQ(formatWith(engine, "%cpu", start + 0.6 * Days(std::chrono::seconds(1))), c.expected)
            << c.busy << " of " << c.busy + c.idle;
    }
}

TEST(SystemFigures, CpuErrorsReachTheCaller)
{
    struct ErrorCase {
        const char *stat;  // nullptr: no file
        const char *message;
    };
    // The second case has an aggregate line but no cpu0, which counts as a bad index; the third
    // has cpu0 with a field that is no number, which counts as unreadable data.
    const ErrorCase cases[] = {
        {nullptr, "Unable to read performance data"},
        {"cpu  1 2 3 4\nintr 5\n", "CPU index out of bounds"},
        {"cpu0 1 x 3 4 5\n", "Unable to read performance data"},
    };
    for (const ErrorCase &c : cases) {
        FigureTree t;
        if (c.stat)
            t.write("proc/stat", c.stat);
        // Built outside the try block: the error is expected from formatting, and one thrown by
        // the constructor would fail the test.
        ClockTextEngine engine(localeNamed("en_US"), t.sources());
        try {
            formatWith(engine, "HH %cpu");
            ADD_FAILURE() << "no error for " << (c.stat ? c.stat : "missing file");
        } catch (const platform::CpuUsageError &e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}
