// The SNTP request, and every check an SNTP or RFC 868 reply must pass.
#include "sync/SntpPacket.h"
#include "sync/TimeReply.h"

#include <gtest/gtest.h>

using namespace quorvel::sync;

namespace {

constexpr std::uint64_t kSent = 0xE9A1B2C3D4E5F607ULL;
constexpr std::uint64_t kStamp = 0xE9A1B2C400000000ULL;

struct Fields {
    int leap = 0, version = 3, mode = 4, stratum = 2;
    QByteArray refId = "GPS";
    std::uint64_t originate = kSent, receive = kStamp, transmit = kStamp + 1;
    int size = 48;
};

void put(QByteArray &b, int at, std::uint64_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b[at + i] = char(v >> (8 * (bytes - 1 - i)));
}

QByteArray reply(const Fields &f)
{
    QByteArray b(std::max(f.size, 48), '\0');
    b[0] = char((f.leap << 6) | (f.version << 3) | f.mode);
    b[1] = char(f.stratum);
    for (int i = 0; i < 4 && i < f.refId.size(); ++i)
        b[12 + i] = f.refId[i];
    put(b, 24, f.originate, 8);
    put(b, 32, f.receive, 8);
    put(b, 40, f.transmit, 8);
    b.resize(f.size);
    return b;
}

SntpCheck check(const Fields &f)
{
    const QByteArray b = reply(f);
    return checkSntpReply(b.constData(), std::size_t(b.size()), kSent);
}

} // namespace

TEST(SntpPacket, RequestIsVersion3ClientWithOurTransmitOnly)
{
    const QByteArray r = buildSntpRequest(kSent);
    ASSERT_EQ(r.size(), 48);
    EXPECT_EQ(quint8(r[0]), 27);
    for (int i = 1; i < 40; ++i)
        EXPECT_EQ(r[i], '\0') << i;
    EXPECT_EQ(r.mid(40), QByteArray::fromHex("E9A1B2C3D4E5F607"));
}

TEST(SntpPacket, ValidReplyFieldsAreRead)
{
    Fields f;
    f.size = 68; // extension or MAC after the header is allowed
    const SntpCheck c = check(f);
    EXPECT_EQ(c.rejection, SntpRejection::None);
    EXPECT_EQ(c.reply.stratum, 2);
    EXPECT_EQ(c.reply.receive, kStamp);
    EXPECT_EQ(c.reply.transmit, kStamp + 1);
    EXPECT_EQ(c.reply.originate, kSent);
}

TEST(SntpPacket, RepliesAreRefusedByTheirFault)
{
    auto with = [](auto change) {
        Fields f;
        change(f);
        return f;
    };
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
    };
    for (const auto &c : cases) {
        const SntpCheck got = check(c.fields);
        EXPECT_EQ(got.rejection, c.expected) << c.name;
        EXPECT_EQ(got.kissCode, QString::fromLatin1(c.kiss)) << c.name;
    }
}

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
        if (c.expected == TimeReplyRejection::None) {
            EXPECT_EQ(got.seconds, c.seconds);
        }
    }
}
