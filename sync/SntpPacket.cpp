/*
 * Writes the SNTP request and judges replies in two stages. checkSntpReply looks at the packet
 * alone and stops at the first rule broken; checkSntpTimes then compares the server's times with
 * our own clock, and makes sense only for a reply that passed the first stage. sntpTimesOf links
 * the two by turning raw timestamps into instants.
 */
#include "sync/SntpPacket.h"

#include "sync/Eras.h"
#include "sync/NetworkOrder.h"

namespace quorvel::sync {

namespace {

// A kiss code is printable ASCII, padded with NULs at the end; an unsynchronised server's
// zero reference id is not one.
QString kissCodeOf(std::uint32_t id)
{
    QString code;
    // Reads from the highest byte down, so 0x52415445 gives "RATE".
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto c = char((id >> shift) & 0xff);
        if (c == '\0')
            break;
        // Space is refused too. Bytes above 0x7f fail whether char is signed or not: they are
        // negative in one case and too large in the other.
        if (c < 0x21 || c > 0x7e)
            return QString();
        code += QLatin1Char(c);
    }
    // Checks the bytes after the first NUL: "AB", NUL, "C" is no code. With four characters the
    // shift starts at -8 and the loop does not run.
    for (int shift = 24 - 8 * int(code.size()); shift >= 0; shift -= 8) {
        if ((id >> shift) & 0xff)
            return QString();
    }
    return code;
}

// Exact in 16.16 units: delay / 2 + dispersion < max  <=>  delay + 2 * dispersion < 2 * max.
bool withinRootDistance(const SntpReply &r)
{
    // 2 * 3 s in 16.16 units is 6 * 65536 = 393216. A delay of 1 s with a dispersion of 2.5 s
    // gives 65536 + 327680, exactly that, and is refused. The 64-bit sums cannot overflow.
    const std::uint64_t twiceMax = std::uint64_t(2 * kSntpMaxRootDistance.count()) << 16;
    return std::uint64_t(r.rootDelay) + 2 * std::uint64_t(r.rootDispersion) < twiceMax;
}

} // namespace

QByteArray buildSntpRequest(std::uint64_t transmitTimestamp)
{
    QByteArray packet(int(kSntpPacketSize), '\0');
    packet[0] = char(27); // LI 0, version 3, mode 3 (client)
    // Big-endian, the top byte at offset 40. A server returns these eight bytes as the originate
    // timestamp at offset 24.
    for (int i = 0; i < 8; ++i)
        packet[40 + i] = char((transmitTimestamp >> (56 - 8 * i)) & 0xff);
    return packet;
}

SntpCheck checkSntpReply(const char *data, std::size_t size, std::uint64_t sentTransmit)
{
    SntpCheck check;
    if (size < kSntpPacketSize) {
        check.rejection = SntpRejection::TooShort;
        return check;
    }
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    SntpReply &r = check.reply;
    // One byte holds three fields: 0x24 is leap 0, version 4, mode 4.
    r.leap = p[0] >> 6;
    r.version = (p[0] >> 3) & 7;
    r.mode = p[0] & 7;
    r.stratum = p[1];
    r.rootDelay = readNetworkOrder32(p + 4);
    r.rootDispersion = readNetworkOrder32(p + 8);
    r.referenceId = readNetworkOrder32(p + 12);
    r.originate = readNetworkOrder64(p + 24);
    r.receive = readNetworkOrder64(p + 32);
    r.transmit = readNetworkOrder64(p + 40);

    // The order matters. A kiss code is looked for before the leap indicator, so a refusal that
    // also says leap 3 is reported as a refusal. Stratum 0 without a code falls through to the
    // later tests.
    if (r.originate != sentTransmit)
        check.rejection = SntpRejection::OriginateMismatch;
    else if (r.version < 1 || r.version > 4)
        check.rejection = SntpRejection::BadVersion;
    else if (r.mode != 4)
        check.rejection = SntpRejection::NotServerMode;
    else if (r.stratum == 0 && !(check.kissCode = kissCodeOf(r.referenceId)).isEmpty())
        check.rejection = SntpRejection::KissOfDeath;
    else if (r.leap == 3)
        check.rejection = SntpRejection::Unsynchronised;
    else if (r.stratum == 0 || r.stratum > 15)
        check.rejection = SntpRejection::BadStratum;
    else if (r.receive == 0 || r.transmit == 0)
        check.rejection = SntpRejection::ZeroTimestamp;
    else if (!withinRootDistance(r))
        check.rejection = SntpRejection::RootDistance;
    return check;
}

SntpTimes sntpTimesOf(const SntpReply &reply, UtcInstant sent, UtcInstant arrived)
{
    // T1 and T4 come from our clock, T2 and T3 from the server's. Both server times are placed by
    // the same send time.
    return {sent, ntpTimestampNear(reply.receive, sent), ntpTimestampNear(reply.transmit, sent), arrived};
}

SntpRejection checkSntpTimes(const SntpTimes &times)
{
    // Equal times pass, as a server with a coarse clock may report them.
    if (times.t2 > times.t3)
        return SntpRejection::ReceiveAfterTransmit;
    // A 20 ms round trip with 25 ms claimed at the server gives -5 ms and is refused; exactly zero
    // passes.
    if ((times.t4 - times.t1) - (times.t3 - times.t2) < std::chrono::nanoseconds::zero())
        return SntpRejection::NegativeDelay;
    return SntpRejection::None;
}

QString describe(SntpRejection rejection)
{
    switch (rejection) {
    case SntpRejection::None:
        return QStringLiteral("valid reply");
    case SntpRejection::TooShort:
        return QStringLiteral("reply shorter than 48 bytes");
    case SntpRejection::OriginateMismatch:
        return QStringLiteral("reply does not answer our request (originate timestamp differs)");
    case SntpRejection::BadVersion:
        return QStringLiteral("reply version is not 1 to 4");
    case SntpRejection::NotServerMode:
        return QStringLiteral("reply is not in server mode");
    case SntpRejection::KissOfDeath:
        return QStringLiteral("kiss-of-death");
    case SntpRejection::Unsynchronised:
        return QStringLiteral("server is not synchronised (leap indicator 3)");
    case SntpRejection::BadStratum:
        return QStringLiteral("server stratum is 0 or above 15");
    case SntpRejection::ZeroTimestamp:
        return QStringLiteral("receive or transmit timestamp is zero");
    case SntpRejection::RootDistance:
        return QStringLiteral("server's root distance (root delay / 2 + root dispersion) is %1 s or more")
            .arg(kSntpMaxRootDistance.count());
    case SntpRejection::ReceiveAfterTransmit:
        return QStringLiteral("receive timestamp is after the transmit timestamp");
    case SntpRejection::NegativeDelay:
        return QStringLiteral("round-trip delay is negative (the server held the request longer than the whole "
                              "exchange took)");
    }
    // Reached only by a value outside the enumeration.
    return QString();
}

} // namespace quorvel::sync
