#include "platform/system/SystemFigures.h"

#include <QDir>
#include <QFile>

namespace quorvel::platform {

namespace {

std::optional<QByteArray> readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

std::optional<QByteArray> readTrimmed(const QString &dir, const char *name)
{
    auto b = readFile(dir + QLatin1Char('/') + QLatin1String(name));
    if (b)
        *b = b->trimmed();
    return b;
}

std::optional<uint64_t> toNumber(const std::optional<QByteArray> &b)
{
    if (!b)
        return std::nullopt;
    bool ok = false;
    const qulonglong v = b->toULongLong(&ok);
    return ok ? std::optional<uint64_t>(v) : std::nullopt;
}

// "MemTotal:  16318480 kB" -> bytes.
std::optional<uint64_t> meminfoValue(const QByteArray &text, QByteArrayView key)
{
    for (const QByteArray &line : text.split('\n')) {
        if (!line.startsWith(key) || line.size() <= key.size() || line[key.size()] != ':')
            continue;
        const QList<QByteArray> parts = line.mid(key.size() + 1).simplified().split(' ');
        bool ok = false;
        const qulonglong kb = parts.value(0).toULongLong(&ok);
        return ok ? std::optional<uint64_t>(kb * 1024) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace

std::optional<MemoryStatus> queryMemoryStatus(const SystemFigureSources &src)
{
    const auto text = readFile(src.procDir + QStringLiteral("/meminfo"));
    if (!text)
        return std::nullopt;
    const auto total = meminfoValue(*text, "MemTotal");
    const auto available = meminfoValue(*text, "MemAvailable");
    if (!total || !available || *total == 0 || *available > *total)
        return std::nullopt;
    MemoryStatus m;
    m.totalBytes = *total;
    m.availableBytes = *available;
    m.loadPercent = int(((*total - *available) * 100 + *total / 2) / *total);
    return m;
}

std::optional<PowerStatus> queryPowerStatus(const SystemFigureSources &src)
{
    const QDir dir(src.powerSupplyDir);
    if (!dir.exists())
        return std::nullopt;
    PowerStatus p;
    bool anyMains = false, mainsOnline = false;
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name)) {
        const QString supply = dir.filePath(name);
        const QByteArray type = readTrimmed(supply, "type").value_or(QByteArray());
        if (type == "Mains" || type == "USB") {
            if (const auto online = toNumber(readTrimmed(supply, "online"))) {
                anyMains = true;
                mainsOnline = mainsOnline || *online != 0;
            }
        } else if (type == "Battery" && p.batteryPercent == PowerStatus::kUnknown) {
            if (readTrimmed(supply, "present").value_or("1") == "0")
                continue;
            if (const auto capacity = toNumber(readTrimmed(supply, "capacity")); capacity && *capacity <= 100)
                p.batteryPercent = uint8_t(*capacity);
            const QByteArray status = readTrimmed(supply, "status").value_or(QByteArray());
            if (status == "Discharging") {
                // energy in µWh over power in µW, or charge in µAh over current in µA
                auto now = toNumber(readTrimmed(supply, "energy_now"));
                auto rate = toNumber(readTrimmed(supply, "power_now"));
                if (!now || !rate) {
                    now = toNumber(readTrimmed(supply, "charge_now"));
                    rate = toNumber(readTrimmed(supply, "current_now"));
                }
                if (now && rate && *rate > 0)
                    p.batteryLifeSeconds = uint32_t(std::min<uint64_t>(*now * 3600 / *rate, 0xFFFFFFFEu));
            }
        }
    }
    if (anyMains)
        p.acLineStatus = mainsOnline ? 1 : 0;
    return p;
}

CpuSampler::CpuSampler(int cpuIndex, SystemFigureSources src) : m_cpu(cpuIndex), m_src(std::move(src)) {}

CpuSampler::Counters CpuSampler::read() const
{
    const auto text = readFile(m_src.procDir + QStringLiteral("/stat"));
    if (!text)
        throw CpuUsageError("Unable to read performance data");
    const QByteArray name = "cpu" + QByteArray::number(m_cpu);
    for (const QByteArray &line : text->split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.value(0) != name)
            continue;
        if (f.size() < 5)
            throw CpuUsageError("Unable to read performance data");
        Counters c;
        for (qsizetype i = 1; i < f.size() && i <= 8; ++i) {  // user .. steal; guest is inside user
            bool ok = false;
            const qulonglong v = f[i].toULongLong(&ok);
            if (!ok)
                throw CpuUsageError("Unable to read performance data");
            c.total += v;
            if (i != 4 && i != 5)  // idle and iowait are not busy
                c.busy += v;
        }
        return c;
    }
    throw CpuUsageError("CPU index out of bounds");
}

void CpuSampler::sample()
{
    const Counters c = read();
    m_previous = m_samples == 0 ? c : m_last;
    m_last = c;
    ++m_samples;
}

double CpuSampler::usagePercent() const
{
    if (m_last.total <= m_previous.total || m_last.busy < m_previous.busy)
        return 0.0;
    return 100.0 * double(m_last.busy - m_previous.busy) / double(m_last.total - m_previous.total);
}

} // namespace quorvel::platform
