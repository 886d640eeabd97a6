/*
 * Writes the key establishment request and parses the server's answer, both as records of a 16-bit
 * type with a critical bit, a 16-bit body length and the body. The parser keeps no state between
 * calls: it rereads the whole buffer from the start, and Incomplete tells the caller to append
 * more bytes and call again. Each record updates one shared result until one is refused or the end
 * record arrives; only then are missing records reported.
 */
#include "sync/NtsKeyEstablishment.h"

#include "sync/NetworkOrder.h"

namespace quorvel::sync {

namespace {

enum RecordType : quint16 {
    kEndOfMessage = 0,
    kNextProtocol = 1,
    kError = 2,
    kWarning = 3,
    kAead = 4,
    kNewCookie = 5,
    kNtpServer = 6,
    kNtpPort = 7,
};
// Top bit of the type field, masked off before types are compared: 0x8001 is a critical
// next-protocol record.
constexpr quint16 kCritical = 0x8000;

void append16(QByteArray &out, quint16 v)
{
    out.append(char(v >> 8));
    out.append(char(v & 0xff));
}

// The length field has 16 bits, so a body must not exceed 65535 bytes.
void appendRecord(QByteArray &out, quint16 type, const QByteArray &body)
{
    append16(out, type);
    append16(out, quint16(body.size()));
    out.append(body);
}

// The caller must have checked that two bytes exist at this offset. Reading them as unsigned keeps
// bytes from 0x80 up from turning negative.
quint16 read16(const QByteArray &data, qsizetype at)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data.constData() + at);
    return quint16((p[0] << 8) | p[1]);
}

QByteArray u16Body(quint16 v)
{
    QByteArray b;
    append16(b, v);
    return b;
}

// A list record of exactly the one value we offered.
bool isOnly(const QByteArray &body, quint16 value) { return body.size() == 2 && read16(body, 0) == value; }

// Remembers records that leave no trace in the response, so that a repeat is refused and an
// absence is noticed at the end.
struct Seen {
    bool nextProtocol = false;
    bool aead = false;
};

// Applies one record to the check; false when the response is refused by it.
bool takeRecord(quint16 type, bool critical, const QByteArray &body, NtsKeCheck &check, Seen &seen)
{
    NtsKeResponse &r = check.response;
    switch (type) {
    case kNextProtocol:
        // A repeat is refused even when it names the right protocol.
        check.rejection = seen.nextProtocol ? NtsKeRejection::Malformed
                          : isOnly(body, kNtsNextProtocolNtpV4) ? NtsKeRejection::None
                                                                : NtsKeRejection::NextProtocol;
        seen.nextProtocol = true;
        break;
    case kAead:
        check.rejection = seen.aead                          ? NtsKeRejection::Malformed
                          : isOnly(body, kNtsAeadAesSivCmac256) ? NtsKeRejection::None
                                                                : NtsKeRejection::Aead;
        seen.aead = true;
        break;
    case kError:
        check.rejection = NtsKeRejection::ServerError;
        // An error body of the wrong size still refuses the response, with -1 as its code.
        check.errorCode = body.size() == 2 ? read16(body, 0) : -1;
        break;
    case kNewCookie:
        // Cookies beyond the limit are dropped without refusing the response; an empty one refuses
        // it.
        if (body.isEmpty())
            check.rejection = NtsKeRejection::Malformed;
        else if (int(r.cookies.size()) < kNtsMaxCookies)
            r.cookies.push_back(body);
        break;
    case kNtpServer:
        // A non-empty name doubles as the mark that this record was seen, which is why an empty
        // body cannot be accepted.
        if (body.isEmpty() || !r.ntpServer.isEmpty())
            check.rejection = NtsKeRejection::Malformed;
        r.ntpServer = QString::fromLatin1(body);
        break;
    case kNtpPort:
        // Port 0 is refused along with a repeat or a wrong size.
        if (body.size() != 2 || r.ntpPort || read16(body, 0) == 0)
            check.rejection = NtsKeRejection::Malformed;
        else
            r.ntpPort = read16(body, 0);
        break;
    case kWarning:
        break; // not an error; nothing we act on
    default:
        // Unknown records without the critical bit are skipped, so servers may send extras.
        if (critical)
            check.rejection = NtsKeRejection::UnknownCritical;
        break;
    }
    return check.rejection == NtsKeRejection::None;
}

} // namespace

QByteArray buildNtsKeRequest()
{
    QByteArray out;
    // The finished request is 16 bytes: 80 01 00 02 00 00, then 80 04 00 02 00 0f, then 80 00 00
    // 00.
    appendRecord(out, kCritical | kNextProtocol, u16Body(kNtsNextProtocolNtpV4));
    appendRecord(out, kCritical | kAead, u16Body(kNtsAeadAesSivCmac256));
    appendRecord(out, kCritical | kEndOfMessage, {});
    return out;
}

NtsKeCheck checkNtsKeResponse(const QByteArray &data)
{
    NtsKeCheck check;
    Seen seen;
    qsizetype at = 0;
    for (;;) {
        // A record header takes four bytes. With fewer left, more data is awaited unless the
        // buffer has already passed the size limit.
        if (at + 4 > data.size()) {
            check.rejection = data.size() > kNtsMaxResponseSize ? NtsKeRejection::Malformed : NtsKeRejection::Incomplete;
            return check;
        }
        const quint16 head = read16(data, at);
        const quint16 length = read16(data, at + 2);
        // The body must be wholly present before it is read; this holds for the end record too.
        if (at + 4 + length > data.size()) {
            check.rejection = NtsKeRejection::Incomplete;
            return check;
        }
        const quint16 type = head & ~kCritical;
        // Bytes after the end record are ignored.
        if (type == kEndOfMessage)
            break;
        if (!takeRecord(type, head & kCritical, data.mid(at + 4, length), check, seen))
            return check;
        at += 4 + length;
    }
    // Reached only when no record was refused, so rejection is still None here and stays so if all
    // three checks pass.
    if (!seen.nextProtocol)
        check.rejection = NtsKeRejection::NextProtocol;
    else if (!seen.aead)
        check.rejection = NtsKeRejection::Aead;
    else if (check.response.cookies.empty())
        check.rejection = NtsKeRejection::NoCookies;
    return check;
}

QByteArray ntsExporterContext(bool serverToClient)
{
    // Five bytes, 00 00 00 0f and the direction, so each direction exports its own key.
    QByteArray context = u16Body(kNtsNextProtocolNtpV4) + u16Body(kNtsAeadAesSivCmac256);
    context.append(char(serverToClient ? 1 : 0));
    return context;
}

QString describe(NtsKeRejection rejection, int errorCode)
{
    switch (rejection) {
    case NtsKeRejection::None:
        return QStringLiteral("valid response");
    case NtsKeRejection::Incomplete:
        return QStringLiteral("response ended before its end-of-message record");
    case NtsKeRejection::Malformed:
        return QStringLiteral("malformed response record");
    case NtsKeRejection::ServerError:
        return QStringLiteral("server sent error %1").arg(errorCode);
    case NtsKeRejection::NextProtocol:
        return QStringLiteral("server did not agree to NTPv4 as the next protocol");
    case NtsKeRejection::Aead:
        return QStringLiteral("server did not agree to AEAD_AES_SIV_CMAC_256");
    case NtsKeRejection::UnknownCritical:
        return QStringLiteral("response has a critical record we do not know");
    case NtsKeRejection::NoCookies:
        return QStringLiteral("response carries no cookie");
    }
    // Reached only by a value outside the enumeration; without a default case the compiler can
    // warn when a new enumerator is left out.
    return QString();
}

} // namespace quorvel::sync
