// Live system figures for the clock text: memory, mains and battery, and the load of
// the first processor. Read from /proc and /sys; the roots can be moved for tests.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace quorvel::platform {

struct MemoryStatus {
    int loadPercent = 0;        // physical memory in use
    uint64_t totalBytes = 0;
    uint64_t availableBytes = 0;
};

struct PowerStatus {
    static constexpr uint8_t kUnknown = 255;
    static constexpr uint32_t kUnknownTime = 0xFFFFFFFFu;
    uint8_t acLineStatus = kUnknown;    // 0 off, 1 on, 255 unknown
    uint8_t batteryPercent = kUnknown;  // 0-100, 255 unknown
    uint32_t batteryLifeSeconds = kUnknownTime;
};

// Where the figures are read from: "/proc" and "/sys/class/power_supply" normally.
struct SystemFigureSources {
    QString procDir = QStringLiteral("/proc");
    QString powerSupplyDir = QStringLiteral("/sys/class/power_supply");
};

// Nothing when the figures cannot be read.
std::optional<MemoryStatus> queryMemoryStatus(const SystemFigureSources &src = {});
std::optional<PowerStatus> queryPowerStatus(const SystemFigureSources &src = {});

// Raised by the processor sampler; what() is the user-facing message.
class CpuUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Busy fraction of one processor between the last two samples.
class CpuSampler {
public:
    explicit CpuSampler(int cpuIndex = 0, SystemFigureSources src = {});

    // Takes a new sample; throws CpuUsageError when the counters cannot be read.
    void sample();
    // Busy percent between the two most recent samples (0 when they are equal).
    double usagePercent() const;
    bool hasSample() const { return m_samples > 0; }

private:
    struct Counters {
        uint64_t busy = 0;
        uint64_t total = 0;
    };
    Counters read() const;

    int m_cpu;
    SystemFigureSources m_src;
    Counters m_previous, m_last;
    int m_samples = 0;
};

} // namespace quorvel::platform
