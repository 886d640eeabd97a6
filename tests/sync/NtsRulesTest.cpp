// NTS without a server: the key-establishment records, the request we seal, the checks of a
// reply, and NTS addresses in a server list.
#include "platform/net/AeadSiv.h"
#include "sync/NtsKeyEstablishment.h"
#include "sync/NtsPacket.h"
#include "sync/ServerAddress.h"
#include "sync/SntpPacket.h"
#include "sync/TimeQuery.h"

#include <gtest/gtest.h>

using namespace quorvel;
using namespace quorvel::sync;

namespace {

// The high byte goes first, as NTP and NTS-KE send their numbers, so 0x8001 becomes 80 01.
QByteArray u16(quint16 v) { return QByteArray(1, char(v >> 8)) + char(v & 0xff); }

// A key-establishment record states the length of its body alone and is not padded: record(0x8001,
// u16(0)) is 80 01 00 02 00 00. An extension field counts differently, see field().
QByteArray record(quint16 type, const QByteArray &body) { return u16(type) + u16(quint16(body.size())) + body; }

// An extension field states its whole length, the 4 header bytes and the zero padding included. A
// cookie of 100 bytes needs no padding and states 104.
QByteArray field(quint16 type, const QByteArray &body)
{
    // The outer % 4 is for a body that already fits: 92 bytes would otherwise get 4 bytes of
    // padding instead of none. A body of 5 bytes gets 3.
    const QByteArray padded = body + QByteArray((4 - body.size() % 4) % 4, '\0');
    return u16(type) + u16(quint16(4 + padded.size())) + padded;
}

// The top bit of the type marks a record as critical: a receiver that does not know it must refuse
// the exchange. The body is protocol 0, NTPv4.
const QByteArray kNextNtp = record(0x8001, u16(0));
const QByteArray kAeadSiv = record(0x8004, u16(15));
const QByteArray kEnd = record(0x8000, {});

// Where a header's fields would be cut: the byte offset of the field of that type.
qsizetype offsetOf(const QByteArray &datagram, quint16 type)
{
    // The fields start behind the 48-byte header, and at + 4 <= size keeps the reads of type and
    // length inside the datagram. The loop moves on by the stated length, so it relies on fields
    // that state more than zero, as field() does.
    for (qsizetype at = 48; at + 4 <= datagram.size();) {
        const quint16 t = quint16((quint8(datagram[at]) << 8) | quint8(datagram[at + 1]));
        if (t == type)
            return at;
        at += (quint8(datagram[at + 2]) << 8) | quint8(datagram[at + 3]);
    }
    return -1;
}

// A server's reply as chronyd makes it: header, our identifier, then the authenticator
// sealing the new cookies with the server-to-client key.
QByteArray serverReply(const QByteArray &header, const QByteArray &uid, const QByteArray &key,
                       const std::vector<QByteArray> &cookies)
{
    // What stands in reply at this point is also the associated data of the seal, so header and
    // identifier must be complete before aesSivSeal is called. A byte of them changed later makes
    // the authenticator fail.
    QByteArray reply = header + field(kEfUniqueIdentifier, uid);
    QByteArray plain;
    for (const QByteArray &c : cookies)
        plain += field(kEfCookie, c);
    const QByteArray nonce(16, '\x5a');
    const QByteArray sealed = *platform::aesSivSeal(key, nonce, reply, plain);
    // The authenticator's body is two lengths, then the nonce, then the sealed bytes, which are 16
    // longer than the plaintext. Two cookies of 92 bytes make 192 bytes of plaintext and 208
    // sealed, so the field states 4 + 4 + 16 + 208 = 232.
    return reply + field(kEfAuthenticator, u16(16) + u16(quint16(sealed.size())) + nonce + sealed);
}

QByteArray serverHeader()
{
    // Requests and replies share one header layout, so a request is turned into a reply by
    // changing its first two bytes. The number given lands in the transmit timestamp, bytes 40 to
    // 47.
    QByteArray h = buildSntpRequest(0x1122334455667788ULL);
    h[0] = char(0x24); // version 4, server mode
    // The stratum must not be 0 here, since stratum 0 marks a kiss code such as the NAK in
    // ReplyChecks.
    h[1] = char(2);
    return h;
}

} // namespace

// The comparison covers the whole request, so an added record, another order or a lost critical
// bit fails it.
TEST(NtsKeyEstablishment, RequestOffersNtpV4AndAesSivCritically)
{
    EXPECT_EQ(buildNtsKeRequest(), kNextNtp + kAeadSiv + kEnd);
}

// Rows with two faults also fix which one is reported: a server error wins although next protocol
// and AEAD are absent as well. Incomplete is kept apart from Malformed because more bytes may
// still complete the response.
TEST(NtsKeyEstablishment, ResponseChecks)
{
    // Cut to 50 bytes, this record still states a body of 100 but holds 46 of it, which is the
    // "record cut short" row.
    const QByteArray cookie = record(5, QByteArray(100, 'c'));
    // The two unknown records differ in type by the critical bit alone, 0x8123 against 0x0123, and
    // that decides between refusing and ignoring them. A second AEAD record is refused even when
    // it repeats the first.
    const struct {
        const char *name;
        QByteArray response;
        NtsKeRejection rejection;
    } cases[] = {
        {"complete", kNextNtp + kAeadSiv + cookie + cookie + kEnd, NtsKeRejection::None},
        {"no end yet", kNextNtp + kAeadSiv + cookie, NtsKeRejection::Incomplete},
        {"record cut short", kNextNtp + kAeadSiv + cookie.left(50), NtsKeRejection::Incomplete},
        {"server error", record(0x8002, u16(1)) + kEnd, NtsKeRejection::ServerError},
        {"another next protocol", record(0x8001, u16(1)) + kAeadSiv + cookie + kEnd, NtsKeRejection::NextProtocol},
        {"two next protocols", record(0x8001, u16(0) + u16(1)) + kAeadSiv + cookie + kEnd, NtsKeRejection::NextProtocol},
        {"no next protocol", kAeadSiv + cookie + kEnd, NtsKeRejection::NextProtocol},
        {"another AEAD", kNextNtp + record(0x8004, u16(17)) + cookie + kEnd, NtsKeRejection::Aead},
        {"no AEAD", kNextNtp + cookie + kEnd, NtsKeRejection::Aead},
        {"repeated AEAD", kNextNtp + kAeadSiv + kAeadSiv + cookie + kEnd, NtsKeRejection::Malformed},
        {"unknown critical record", kNextNtp + kAeadSiv + record(0x8123, "x") + cookie + kEnd,
         NtsKeRejection::UnknownCritical},
        {"unknown plain record", kNextNtp + kAeadSiv + record(0x0123, "x") + cookie + kEnd, NtsKeRejection::None},
        {"no cookie", kNextNtp + kAeadSiv + kEnd, NtsKeRejection::NoCookies},
        {"empty cookie", kNextNtp + kAeadSiv + record(5, {}) + kEnd, NtsKeRejection::Malformed},
        {"bad port", kNextNtp + kAeadSiv + cookie + record(7, "x") + kEnd, NtsKeRejection::Malformed},
    };
    for (const auto &c : cases)
        EXPECT_EQ(checkNtsKeResponse(c.response).rejection, c.rejection) << c.name;
}

TEST(NtsKeyEstablishment, ResponseGivesServerPortAndAtMostEightCookies)
{
    QByteArray response = kNextNtp + kAeadSiv;
    // Ten cookies, filled with 'a' to 'j', are two more than are kept. Different letters show
    // which ones survive.
    for (int i = 0; i < 10; ++i)
        response += record(5, QByteArray(64, char('a' + i)));
    response += record(6, "ntp.example") + record(7, u16(10123)) + kEnd;
    const NtsKeCheck check = checkNtsKeResponse(response);
    ASSERT_EQ(check.rejection, NtsKeRejection::None);
    // The size is asserted because front() on an empty vector is undefined.
    ASSERT_EQ(check.response.cookies.size(), 8u);
    EXPECT_EQ(check.response.cookies.front(), QByteArray(64, 'a'));
    EXPECT_EQ(check.response.ntpServer, "ntp.example");
    EXPECT_EQ(check.response.ntpPort, 10123);
    // The context is the protocol in two bytes, the AEAD in two (15 is 0x000f) and one byte for
    // the direction. That last byte gives the two directions different keys from the same TLS
    // session.
    EXPECT_EQ(ntsExporterContext(false), QByteArray::fromHex("0000000f00"));
    EXPECT_EQ(ntsExporterContext(true), QByteArray::fromHex("0000000f01"));
}

TEST(NtsPacket, RequestCarriesIdentifierCookiePlaceholdersAndASealOverThem)
{
    const QByteArray c2s(32, '\x01');
    // The 2 is the number of placeholders expected below. They are as long as the cookie, so the
    // request leaves room for a reply with that many more cookies.
    NtsRequestParts parts{0x0102030405060708ULL, QByteArray(32, 'u'), QByteArray(100, 'c'), 2, QByteArray(16, 'n')};
    const QByteArray request = buildNtsRequest(parts, c2s);
    ASSERT_FALSE(request.isEmpty());
    EXPECT_EQ(quint8(request[0]), 0x23) << "version 4, client mode";
    const QByteArray expectedFields = field(kEfUniqueIdentifier, parts.uniqueId) + field(kEfCookie, parts.cookie) +
                                      field(kEfCookiePlaceholder, QByteArray(100, '\0')) +
                                      field(kEfCookiePlaceholder, QByteArray(100, '\0'));
    EXPECT_EQ(request.mid(48, expectedFields.size()), expectedFields);
    // With a 36-byte identifier field and three fields of 104 bytes, the authenticator must begin
    // at 48 + 348 = 396. An absent one gives -1 and stops the test before anything is cut at that
    // offset.
    const qsizetype auth = offsetOf(request, kEfAuthenticator);
    ASSERT_EQ(auth, 48 + expectedFields.size());
    const QByteArray body = request.mid(auth + 4);
    ASSERT_EQ(body.left(4), u16(16) + u16(16)) << "nonce and the tag of an empty plaintext";
    EXPECT_EQ(body.mid(4, 16), parts.nonce);
    // The associated data is all that precedes the authenticator. In its body the tag starts at
    // 20, behind 4 bytes of lengths and 16 of nonce; opening with another key must fail, which
    // shows that the tag depends on the key.
    EXPECT_TRUE(platform::aesSivOpen(c2s, parts.nonce, request.left(auth), body.mid(20, 16)));
    EXPECT_FALSE(platform::aesSivOpen(QByteArray(32, '\x02'), parts.nonce, request.left(auth), body.mid(20, 16)));
    EXPECT_TRUE(buildNtsRequest(parts, QByteArray(16, 'k')).isEmpty()) << "a key of the wrong size";
    // The nonce is cleared last because the checks above still read parts.nonce.
    parts.nonce.clear();
    EXPECT_TRUE(buildNtsRequest(parts, c2s).isEmpty()) << "no nonce";
}

TEST(NtsPacket, ReplyChecks)
{
    const QByteArray uid(32, 'u');
    const QByteArray key(32, '\x07');
    const QByteArray good = serverReply(serverHeader(), uid, key, {QByteArray(92, 'x'), QByteArray(92, 'y')});
    QByteArray changed = good;
    // This byte lies in the header, not in an extension field, so the row shows that the seal
    // covers the header too.
    changed[40] = char(changed[40] ^ 1); // the transmit timestamp
    QByteArray nak = serverHeader();
    nak[1] = '\0';
    // A NAK is stratum 0 with the code NTSN in the reference identifier, bytes 12 to 15. It is
    // recognised without an authenticator, because a server that cannot read our cookie has no key
    // to seal with.
    nak.replace(12, 4, "NTSN");
    // The good reply is split in front of its authenticator so that the rows can leave that field
    // out, replace it, or put it before the identifier. An identifier behind it is not covered by
    // the seal and does not count.
    const QByteArray headerAndId = good.left(offsetOf(good, kEfAuthenticator));
    const QByteArray authField = good.mid(headerAndId.size());
    const struct {
        const char *name;
        QByteArray reply;
        NtsRejection rejection;
    } cases[] = {
        {"authentic", good, NtsRejection::None},
        {"a byte changed", changed, NtsRejection::AuthenticatorFailed},
        {"another identifier", serverReply(serverHeader(), QByteArray(32, 'v'), key, {}), NtsRejection::UniqueIdMismatch},
        {"sealed with another key", serverReply(serverHeader(), uid, QByteArray(32, '\x08'), {}),
         NtsRejection::AuthenticatorFailed},
        {"authenticator stripped", headerAndId, NtsRejection::Unauthenticated},
        {"plain SNTP", serverHeader(), NtsRejection::Unauthenticated},
        {"identifier behind the authenticator", serverHeader() + authField + field(kEfUniqueIdentifier, uid),
         NtsRejection::Unauthenticated},
        {"NAK", nak + field(kEfUniqueIdentifier, uid), NtsRejection::Nak},
        {"field longer than the datagram", good.left(good.size() - 4), NtsRejection::Malformed},
        // An empty nonce made the AES-SIV library abort: refused before it is reached.
        {"empty nonce", headerAndId + field(kEfAuthenticator, u16(0) + u16(16) + QByteArray(16, 't')),
         NtsRejection::AuthenticatorFailed},
        {"short nonce", headerAndId + field(kEfAuthenticator, u16(8) + u16(16) + QByteArray(24, 't')),
         NtsRejection::AuthenticatorFailed},
    };
    for (const auto &c : cases)
        EXPECT_EQ(checkNtsReply(c.reply, uid, key).rejection, c.rejection) << c.name;
    // The cookies come out of the sealed part. 92 is a multiple of 4, so field() added no padding
    // and the cookie returns exactly as it went in.
    const NtsReplyCheck check = checkNtsReply(good, uid, key);
    ASSERT_EQ(check.cookies.size(), 2u);
    EXPECT_EQ(check.cookies[1], QByteArray(92, 'y'));
}

TEST(NtsAddress, NtsEntriesOfAServerList)
{
    const struct {
        const char *text;
        std::optional<ServerEndpoint> endpoint;
    } cases[] = {
        {"nts://time.example", ServerEndpoint{"time.example", kNtsKePort}},
        {"NTS://time.example:4461", ServerEndpoint{"time.example", 4461}},
        {" nts://[::1]:4460 ", ServerEndpoint{"::1", 4460}},
        {"nts://::1", ServerEndpoint{"::1", kNtsKePort}},
        {"nts://", std::nullopt},
        {"nts://time.example:0", std::nullopt},
        {"nts://time.example/path", std::nullopt},
        {"nts://user@time.example", std::nullopt},
        {"time.example", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parseNtsAddress(QString::fromLatin1(c.text), kNtsKePort), c.endpoint) << c.text;
}

TEST(NtsAddress, PlainSntpRefusesAnNtsEntryWithoutAskingAnyone)
{
    // What a build without NTS does with such an entry: no address, so the next server is asked.
    const QueryResult r = querySntp(QStringLiteral("nts://localhost"));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.status().code, FailureKind::BadAddress);
}
