// NTS beside SNTP and chrony's own NTS client, all against one chronyd on loopback serving
// NTS with a certificate made here: per round, the time an NTS query takes with a kept
// cookie and with a fresh key establishment, the time an SNTP query takes, and the offsets
// each measures next to what "chronyd -Q" (with ntstrustedcerts for our authority) measures.
// Counters are means in microseconds, with the ratios of the query times.
#include "sync/NtsSessions.h"
#include "sync/TimeQuery.h"
#include "tests/support/peers/Peers.h"

#include <benchmark/benchmark.h>

#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

using namespace quorvel;
using namespace std::chrono_literals;

namespace {

double micros(std::chrono::nanoseconds d) { return double(d.count()) / 1000.0; }

// "System clock wrong by -0.000004 seconds" from chrony's NTS client, in microseconds.
std::optional<double> chronydNtsMicros(const test::ChronyPeer &chrony, const QString &authority)
{
    QTemporaryDir dir;
    QString out;
    const int status = test::runToEnd({"chronyd", "-Q", "-u", "root", "-f", "/dev/null", "pidfile " + dir.filePath("q.pid"),
                                       "ntstrustedcerts " + authority,
                                       QStringLiteral("server localhost port %1 nts ntsport %2 iburst maxsamples 1")
                                           .arg(chrony.port())
                                           .arg(chrony.ntsPort())},
                                      {}, &out, 20s);
    const auto m = QRegularExpression("System clock wrong by (-?[0-9.]+) seconds").match(out);
    if (status != 0 || !m.hasMatch())
        return std::nullopt;
    return m.captured(1).toDouble() * 1e6;
}

struct Timed {
    sync::QueryResult result;
    double micros;
};

template <typename Query>
Timed timed(Query query)
{
    const auto start = std::chrono::steady_clock::now();
    sync::QueryResult r = query();
    return {std::move(r), micros(std::chrono::steady_clock::now() - start)};
}

void BM_NtsAgainstSntpAndChronyd(benchmark::State &state)
{
    test::TestCertificates certs;
    test::ChronyPeer chrony;
    QString base;
    if (!certs.makeAuthority("Quorvel Bench Authority") || (base = certs.makeServer("server", "localhost")).isEmpty()) {
        state.SkipWithError(certs.error().toStdString().c_str());
        return;
    }
    chrony.serveNts(base + ".crt", base + ".key");
    if (!chrony.start({true, {}})) {
        state.SkipWithError(("chronyd did not start: " + chrony.error()).toStdString().c_str());
        return;
    }
    const QString nts = QStringLiteral("nts://localhost:%1").arg(chrony.ntsPort());
    const QString session = QStringLiteral("localhost:%1").arg(chrony.ntsPort());
    const QString sntp = QStringLiteral("127.0.0.1:%1").arg(chrony.port());
    double ntsTime = 0, ntsKeTime = 0, sntpTime = 0, ntsOffset = 0, sntpOffset = 0, chronyOffset = 0, worstGap = 0;
    int n = 0;
    for (auto _ : state) {
        sync::NtsSessionStore::instance().forget(session);
        const Timed fresh = timed([&] { return sync::queryNts(nts, certs.authority()); });
        const Timed kept = timed([&] { return sync::queryNts(nts, certs.authority()); });
        const Timed plain = timed([&] { return sync::querySntp(sntp); });
        const auto theirs = chronydNtsMicros(chrony, certs.authority());
        for (const Timed *t : {&fresh, &kept, &plain}) {
            if (!t->result.ok()) {
                state.SkipWithError(t->result.status().message.toStdString().c_str());
                return;
            }
        }
        if (!theirs) {
            state.SkipWithError("chronyd -Q gave no figure over NTS");
            return;
        }
        ntsKeTime += fresh.micros;
        ntsTime += kept.micros;
        sntpTime += plain.micros;
        const double o = micros(kept.result->offset());
        ntsOffset += o;
        sntpOffset += micros(plain.result->offset());
        chronyOffset += *theirs;
        worstGap = std::max(worstGap, std::fabs(o - *theirs));
        ++n;
    }
    state.counters["nts_query_us"] = ntsTime / n;
    state.counters["nts_with_ke_us"] = ntsKeTime / n;
    state.counters["sntp_query_us"] = sntpTime / n;
    state.counters["nts_to_sntp_time"] = ntsTime / sntpTime;
    state.counters["ke_to_sntp_time"] = ntsKeTime / sntpTime;
    state.counters["nts_offset_us"] = ntsOffset / n;
    state.counters["sntp_offset_us"] = sntpOffset / n;
    state.counters["chronyd_nts_offset_us"] = chronyOffset / n;
    state.counters["max_gap_to_chronyd_us"] = worstGap;
}

} // namespace

BENCHMARK(BM_NtsAgainstSntpAndChronyd)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
