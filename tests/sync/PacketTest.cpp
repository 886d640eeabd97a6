// The SNTP request, and every check an SNTP or RFC 868 reply must pass.
#include "sync/Eras.h"
#include "sync/SntpPacket.h"
#include "sync/TimeReply.h"

#include <gtest/gtest.h>

using namespace quorvel::sync;
using namespace std::chrono;
using namespace std::chrono_literals;

namespace {

// An NTP timestamp holds seconds in its upper 32 bits and the fraction in its lower 32. The eight
// bytes of kSent all differ, so a swapped byte order shows; kStamp is the next whole second.
constexpr std::uint64_t kSent = 0xE9A1B2C3D4E5F607ULL;
constexpr std::uint64_t kStamp = 0xE9A1B2C400000000ULL;

// The defaults describe a reply that passes, so a test changes just the fields it is about. Their
// root distance is half the delay plus the dispersion: 0.25 s / 2 + 0.03125 s = 0.15625 s.
struct Fields {
    int leap = 0, version = 3, mode = 4, stratum = 2;
    std::uint32_t rootDelay = 0x00004000, rootDispersion = 0x00000800; // 16.16 seconds
    QByteArray refId = "GPS";
    std::uint64_t originate = kSent, receive = kStamp, transmit = kStamp + 1;
    int size = 48;
};

// Writes the lowest bytes of v with the highest of them first. For 4 bytes the shifts are 24, 16,
// 8 and 0. The caller must leave room for at + bytes.
void put(QByteArray &b, int at, std::uint64_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b[at + i] = char(v >> (8 * (bytes - 1 - i)));
}

QByteArray reply(const Fields &f)
{
    // At least a whole header is built, even for size 0 or 47, so that the writes below stay in
    // bounds. The resize at the end cuts it to the length wanted: 47 loses the last byte of the
    // transmit timestamp.
    QByteArray b(std::max(f.size, 48), '\0');
    // Leap takes the top 2 bits, version the next 3 and mode the lowest 3. The defaults give 3 <<
    // 3 | 4 = 28.
    b[0] = char((f.leap << 6) | (f.version << 3) | f.mode);
    b[1] = char(f.stratum);
    put(b, 4, f.rootDelay, 4);
    put(b, 8, f.rootDispersion, 4);
    // A shorter identifier leaves NULs behind it, so "RST" is sent as R, S, T, NUL and an empty
    // one as four NULs.
    for (int i = 0; i < 4 && i < f.refId.size(); ++i)
        b[12 + i] = f.refId[i];
    put(b, 24, f.originate, 8);
    put(b, 32, f.receive, 8);
    put(b, 40, f.transmit, 8);
    b.resize(f.size);
    return b;
}

// The reply is checked against kSent whatever f.originate holds, so changing that field is what
// makes a mismatch.
SntpCheck check(const Fields &f)
{
    const QByteArray b = reply(f);
    return checkSntpReply(b.constData(), std::size_t(b.size()), kSent);
}

// Applies the change to a fresh set of defaults, so no row of a table can affect another.
template <typename Change>
Fields with(Change change)
{
    Fields f;
    change(f);
    return f;
}

// Our send time T1 in the rows of the exchange checks.
const quorvel::core::UtcInstant kT1 = sys_days(2026y / 6 / 15) + 10h;

} // namespace

TEST(SntpPacket, RequestIsVersion3ClientWithOurTransmitOnly)
{
    const QByteArray r = buildSntpRequest(kSent);
    ASSERT_EQ(r.size(), 48);
    // 27 is 3 << 3 | 3: leap 0, version 3, client mode.
    EXPECT_EQ(quint8(r[0]), 27);
    for (int i = 1; i < 40; ++i)
        EXPECT_EQ(r[i], '\0') << i;
    EXPECT_EQ(r.mid(40), QByteArray::fromHex("E9A1B2C3D4E5F607"));
}

TEST(SntpPacket, ValidReplyFieldsAreRead)
{
    Fields f;
    f.size = 68; // extension or MAC after the header is allowed
    // 1.5 s of delay and 0.5 s of dispersion give a distance of 1.25 s, well under the limit. The
    // reply keeps both as raw 16.16 numbers, not converted to seconds.
    f.rootDelay = 0x00018000;
    f.rootDispersion = 0x00008000;
    const SntpCheck c = check(f);
    EXPECT_EQ(c.rejection, SntpRejection::None);
    EXPECT_EQ(c.reply.stratum, 2);
    EXPECT_EQ(c.reply.rootDelay, 0x00018000u);
    EXPECT_EQ(c.reply.rootDispersion, 0x00008000u);
    EXPECT_EQ(c.reply.receive, kStamp);
    EXPECT_EQ(c.reply.transmit, kStamp + 1);
    EXPECT_EQ(c.reply.originate, kSent);
}

TEST(SntpPacket, RepliesAtTheEdgesOfTheChecksAreBelieved)
{
    // The limit of 3 s is itself refused, so these rows come as close as the format allows. In the
    // last one half of 0x00020001 is 0x10000.8, and with 0x0001ffff that makes 0x2ffff.8, just
    // below 0x30000. Rounding the half up would refuse it.
    const struct {
        const char *name;
        Fields fields;
    } cases[] = {
        {"version 1", with([](Fields &f) { f.version = 1; })},
        {"version 4", with([](Fields &f) { f.version = 4; })},
        {"root distance 3 s less 2^-16 s, from the delay",
         with([](Fields &f) { f.rootDelay = 0x0005ffff; f.rootDispersion = 0; })},
        {"root distance 3 s less 2^-16 s, from the dispersion",
         with([](Fields &f) { f.rootDelay = 0; f.rootDispersion = 0x0002ffff; })},
        {"root distance 3 s less 2^-17 s, from both",
         with([](Fields &f) { f.rootDelay = 0x00020001; f.rootDispersion = 0x0001ffff; })},
    };
    for (const auto &c : cases)
        EXPECT_EQ(check(c.fields).rejection, SntpRejection::None) << c.name;
}

// Rows with several faults fix the order of the checks: length and originate come first, then the
// version, even before a kiss code. A kiss wins over leap 3, and leap 3 wins over a bad stratum
// and over the root distance. Moving a check changes what the user is told.
TEST(SntpPacket, RepliesAreRefusedByTheirFault)
{
    // Stratum 0 is a kiss if its identifier is printable text, padded by NULs at most at the end;
    // otherwise it is a bad stratum. Root delay counts by half, so 4 s of delay and 1 s of
    // dispersion reach the limit of 3 s. 0xffffffff must be read as unsigned: as a signed number
    // it would lie just below zero and pass.
    const struct {
        const char *name;
        Fields fields;
        SntpRejection expected;
        const char *kiss;
    } cases[] = {
        {"47 bytes", with([](Fields &f) { f.size = 47; }), SntpRejection::TooShort, ""},
        {"empty", with([](Fields &f) { f.size = 0; }), SntpRejection::TooShort, ""},
        {"other originate", with([](Fields &f) { f.originate = kSent ^ 1; }), SntpRejection::OriginateMismatch, ""},
        {"other originate beats bad fields",
         with([](Fields &f) { f.originate = 0; f.leap = 3; f.stratum = 0; f.mode = 3; }),
         SntpRejection::OriginateMismatch, ""},
        {"version 0", with([](Fields &f) { f.version = 0; }), SntpRejection::BadVersion, ""},
        {"version 5", with([](Fields &f) { f.version = 5; }), SntpRejection::BadVersion, ""},
        {"version 7", with([](Fields &f) { f.version = 7; }), SntpRejection::BadVersion, ""},
        {"version 0 kiss", with([](Fields &f) { f.version = 0; f.stratum = 0; f.refId = "RATE"; }),
         SntpRejection::BadVersion, ""},
        {"client mode", with([](Fields &f) { f.mode = 3; }), SntpRejection::NotServerMode, ""},
        {"broadcast mode", with([](Fields &f) { f.mode = 5; }), SntpRejection::NotServerMode, ""},
        {"kiss RATE", with([](Fields &f) { f.stratum = 0; f.leap = 3; f.refId = "RATE"; }), SntpRejection::KissOfDeath,
         "RATE"},
        {"kiss DENY", with([](Fields &f) { f.stratum = 0; f.refId = "DENY"; }), SntpRejection::KissOfDeath, "DENY"},
        {"kiss of three letters", with([](Fields &f) { f.stratum = 0; f.refId = "RST"; }), SntpRejection::KissOfDeath,
         "RST"},
        {"unsynchronised, stratum 0", with([](Fields &f) { f.leap = 3; f.stratum = 0; f.refId = ""; }),
         SntpRejection::Unsynchronised, ""},
        {"unsynchronised, stratum 8", with([](Fields &f) { f.leap = 3; f.stratum = 8; }), SntpRejection::Unsynchronised,
         ""},
        {"stratum 16", with([](Fields &f) { f.stratum = 16; }), SntpRejection::BadStratum, ""},
        {"stratum 255", with([](Fields &f) { f.stratum = 255; }), SntpRejection::BadStratum, ""},
        {"stratum 0 without code", with([](Fields &f) { f.stratum = 0; f.refId = ""; }), SntpRejection::BadStratum, ""},
        {"stratum 0, unprintable id", with([](Fields &f) { f.stratum = 0; f.refId = "\x01\x02\x03\x04"; }),
         SntpRejection::BadStratum, ""},
        {"stratum 0, NUL inside id", with([](Fields &f) { f.stratum = 0; f.refId = QByteArray("R\0TE", 4); }),
         SntpRejection::BadStratum, ""},
        {"zero receive", with([](Fields &f) { f.receive = 0; }), SntpRejection::ZeroTimestamp, ""},
        {"zero transmit", with([](Fields &f) { f.transmit = 0; }), SntpRejection::ZeroTimestamp, ""},
        {"root delay and dispersion 0xFFFFFFFF",
         with([](Fields &f) { f.rootDelay = 0xffffffff; f.rootDispersion = 0xffffffff; }), SntpRejection::RootDistance,
         ""},
        {"root delay 0xFFFFFFFF", with([](Fields &f) { f.rootDelay = 0xffffffff; f.rootDispersion = 0; }),
         SntpRejection::RootDistance, ""},
        {"root dispersion 0xFFFFFFFF", with([](Fields &f) { f.rootDelay = 0; f.rootDispersion = 0xffffffff; }),
         SntpRejection::RootDistance, ""},
        {"root delay 6 s", with([](Fields &f) { f.rootDelay = 0x00060000; f.rootDispersion = 0; }),
         SntpRejection::RootDistance, ""},
        {"root dispersion 3 s", with([](Fields &f) { f.rootDelay = 0; f.rootDispersion = 0x00030000; }),
         SntpRejection::RootDistance, ""},
        {"root delay 4 s and dispersion 1 s",
         with([](Fields &f) { f.rootDelay = 0x00040000; f.rootDispersion = 0x00010000; }), SntpRejection::RootDistance,
         ""},
        {"unsynchronised before root distance",
         with([](Fields &f) { f.leap = 3; f.rootDelay = 0xffffffff; f.rootDispersion = 0xffffffff; }),
         SntpRejection::Unsynchronised, ""},
    };
    for (const auto &c : cases) {
        const SntpCheck got = check(c.fields);
        EXPECT_EQ(got.rejection, c.expected) << c.name;
        // The kiss code is compared in all rows, so a refusal for another reason must leave it
        // empty.
        EXPECT_EQ(got.kissCode, QString::fromLatin1(c.kiss)) << c.name;
    }
}

// The delay is the round trip by our clock less the time held by the server's clock, (t4 - T1) -
// (t3 - t2). In the first row that is 10 ms - 1 ms = 9 ms. The difference between the two clocks
// cancels out, so being hours off is no reason to refuse.
TEST(SntpPacket, ExchangesAreCheckedAgainstOurOwnTimes)
{
    const struct {
        const char *name;
        nanoseconds t2, t3, t4; // after T1
        SntpRejection expected;
    } cases[] = {
        {"5 s ahead, 1 ms at the server of a 10 ms round trip", 5s + 4ms, 5s + 5ms, 10ms, SntpRejection::None},
        {"3 h behind", -3h + 4ms, -3h + 5ms, 10ms, SntpRejection::None},
        {"no time at the server nor on the way", 5s, 5s, 0ns, SntpRejection::None},
        {"held for exactly the round trip", 5s, 5s + 10ms, 10ms, SntpRejection::None},
        {"held 1 ns longer than the round trip", 5s, 5s + 10ms + 1ns, 10ms, SntpRejection::NegativeDelay},
        {"held 10 s", -5s, 5s, 10ms, SntpRejection::NegativeDelay},
        {"received 1 ns after sending", 5s + 1ns, 5s, 10ms, SntpRejection::ReceiveAfterTransmit},
        {"received 100 000 s after sending", 5s + 100000s, 5s, 10ms, SntpRejection::ReceiveAfterTransmit},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(checkSntpTimes(SntpTimes{kT1, kT1 + c.t2, kT1 + c.t3, kT1 + c.t4}), c.expected) << c.name;
    }
}

TEST(SntpPacket, ServerTimesAreReadNearOurSendTime)
{
    // A receive timestamp of 1 is the start of the next era, ten years on: never believed.
    Fields f;
    // It is not zero, so checkSntpReply lets it pass and the order of the times has to catch it.
    f.receive = 1;
    f.transmit = toNtpTimestamp(kT1 + 5s);
    const SntpTimes one = sntpTimesOf(check(f).reply, kT1, kT1 + 10ms);
    // NTP seconds wrap after about 136 years, and the era nearest to T1 is taken. The next one
    // begins some 3524 days after kT1, far nearer than 1900, so t2 lands in 2036.
    EXPECT_GT(one.t2 - kT1, days(3000));
    EXPECT_EQ(one.t3, kT1 + 5s);
    EXPECT_EQ(checkSntpTimes(one), SntpRejection::ReceiveAfterTransmit);
    // Received before and sent after the wrap of 2036-02-07 06:28:16 UTC: in order.
    const quorvel::core::UtcInstant beforeWrap = sys_days(2036y / 2 / 7) + 6h + 28min + 15s;
    f.receive = 0xFFFFFFFF80000000ULL; // 06:28:15.5
    f.transmit = 0x0000000040000000ULL; // 06:28:16.25
    const SntpTimes wrap = sntpTimesOf(check(f).reply, beforeWrap, beforeWrap + 2s);
    // 16.25 s - 15.5 s is 0.75 s. With both times put in one era, t3 would lie about 136 years
    // before t2 and a good reply would be refused.
    EXPECT_EQ(wrap.t3 - wrap.t2, 750ms);
    EXPECT_EQ(checkSntpTimes(wrap), SntpRejection::None);
}

// Zero is the one count refused; 1 and 0xFFFFFFFF at the two ends pass. The length must be exactly
// four, so a longer reply is not cut down to its first bytes.
TEST(TimeReply, ExactlyFourNonZeroBytes)
{
    const struct {
        QByteArray bytes;
        TimeReplyRejection expected;
        std::uint32_t seconds;
    } cases[] = {
        {QByteArray::fromHex("E9A1B2C3"), TimeReplyRejection::None, 0xE9A1B2C3u},
        {QByteArray::fromHex("FFFFFFFF"), TimeReplyRejection::None, 0xFFFFFFFFu},
        {QByteArray::fromHex("00000001"), TimeReplyRejection::None, 1},
        {QByteArray::fromHex("00000000"), TimeReplyRejection::ZeroCount, 0},
        {QByteArray(), TimeReplyRejection::WrongLength, 0},
        {QByteArray::fromHex("E9A1"), TimeReplyRejection::WrongLength, 0},
        {QByteArray::fromHex("E9A1B2"), TimeReplyRejection::WrongLength, 0},
        {QByteArray::fromHex("E9A1B2C3D4"), TimeReplyRejection::WrongLength, 0},
    };
    for (const auto &c : cases) {
        const TimeReplyCheck got = checkTimeReply(c.bytes.constData(), std::size_t(c.bytes.size()));
        EXPECT_EQ(got.rejection, c.expected) << c.bytes.toHex().constData();
        // The seconds are compared for accepted replies alone; the 0 in the other rows is just a
        // filler.
        if (c.expected == TimeReplyRejection::None) {
            EXPECT_EQ(got.seconds, c.seconds);
        }
    }
}
