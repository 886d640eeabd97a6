// Accuracy, not speed: our SNTP offset against chronyd on loopback, next to what
// "chronyd -Q" measures against the same server in the same run; the same against a chronyd
// one hour ahead; and the RFC 868 offset against xinetd one hour ahead. Figures are counters:
// mean offsets less the server's known shift (0 or 3600 s) in microseconds, and the largest
// gap between ours and chronyd's in one round.
#include "sync/TimeQuery.h"
#include "tests/support/peers/Peers.h"

#include <benchmark/benchmark.h>

#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
using namespace quorvel::core;

using namespace quorvel;
using namespace std::chrono_literals;

namespace {

double micros(std::chrono::nanoseconds d) { return double(d.count()) / 1000.0; }

// chronyd's own one-shot measurement: "System clock wrong by 3600.000039 seconds".
std::optional<double> chronydMeasureMicros(quint16 port)
{
    QTemporaryDir dir;
    QString out;
    const int status = test::runToEnd({"chronyd", "-Q", "-u", "root", "-f", "/dev/null",
                                       "pidfile " + dir.filePath("q.pid"),
                                       QStringLiteral("server 127.0.0.1 port %1 iburst maxsamples 1").arg(port)},
                                      {}, &out, 20s);
    const auto m = QRegularExpression("System clock wrong by (-?[0-9.]+) seconds").match(out);
    if (status != 0 || !m.hasMatch())
        return std::nullopt;
    return m.captured(1).toDouble() * 1e6;
}

void compareWithChronyd(benchmark::State &state, const QString &fakeOffset, int expectedSeconds)
{
    test::ChronyPeer chrony;
    if (!chrony.start({true, fakeOffset})) {
        state.SkipWithError(("chronyd did not start: " + chrony.error()).toStdString().c_str());
        return;
    }
    const QString address = QStringLiteral("127.0.0.1:%1").arg(chrony.port());
    double oursSum = 0, theirsSum = 0, worstGap = 0, worstFromExpected = 0;
    int n = 0;
    for (auto _ : state) {
        const sync::QueryResult ours = sync::querySntp(address);
        const auto theirs = chronydMeasureMicros(chrony.port());
        if (!ours.ok() || !theirs) {
            state.SkipWithError(ours.ok() ? "chronyd -Q gave no figure" : ours.status().message.toStdString().c_str());
            return;
        }
        const double o = micros(ours.value().offset() - std::chrono::seconds(expectedSeconds));
        const double t = *theirs - double(expectedSeconds) * 1e6;
        oursSum += o;
        theirsSum += t;
        worstGap = std::max(worstGap, std::fabs(o - t));
        worstFromExpected = std::max(worstFromExpected, std::fabs(o));
        ++n;
    }
    state.counters["ours_us"] = oursSum / n;
    state.counters["chronyd_us"] = theirsSum / n;
    state.counters["max_gap_us"] = worstGap;
    state.counters["max_from_true_us"] = worstFromExpected;
}

void BM_SntpAgainstChronyd(benchmark::State &state) { compareWithChronyd(state, {}, 0); }
void BM_SntpAgainstChronydOneHourAhead(benchmark::State &state) { compareWithChronyd(state, "+3600", 3600); }

void BM_TimeProtocolAgainstXinetdOneHourAhead(benchmark::State &state)
{
    test::XinetdTimePeer xinetd;
    if (!xinetd.start("+3600")) {
        state.SkipWithError(("xinetd did not start: " + xinetd.error()).toStdString().c_str());
        return;
    }
    double sum = 0, lo = 1e18, hi = -1e18;
    int n = 0;
    for (auto _ : state) {
        const auto r = sync::queryTimeProtocol(QStringLiteral("127.0.0.1:%1").arg(xinetd.port()), std::nullopt);
        if (!r.ok()) {
            state.SkipWithError(r.status().message.toStdString().c_str());
            return;
        }
        const double s = micros(r.value().offset() - 3600s) / 1e6;
        sum += s;
        lo = std::min(lo, s);
        hi = std::max(hi, s);
        ++n;
    }
    // Whole seconds from the server: the offset lies within one second below the truth.
    state.counters["mean_minus_3600_s"] = sum / n;
    state.counters["min_minus_3600_s"] = lo;
    state.counters["max_minus_3600_s"] = hi;
}

} // namespace

BENCHMARK(BM_SntpAgainstChronyd)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SntpAgainstChronydOneHourAhead)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimeProtocolAgainstXinetdOneHourAhead)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
