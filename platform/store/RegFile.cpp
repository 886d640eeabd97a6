// ".reg" reader and writer. The reader is strict about what it cannot represent and
// names the line of the first problem; the writer produces what the reader reads back. Both
// stream: the reader decodes one line at a time from a chunk of its device, and the writer
// hands out one key's text at a time.
#include "platform/store/RegFile.h"

#include "platform/VisibleText.h"

#include <QBuffer>
#include <QIODevice>
#include <QStringDecoder>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>

namespace quorvel::platform {

namespace {

const QString kHeader = QStringLiteral("Windows Registry Editor Version 5.00");
constexpr int kWrapColumn = 80;

struct Line {
    QString text;
    int number;
};

struct ParseFailure {
    RegFileError error;
};

[[noreturn]] void failAt(int line, const QString &message)
{
    throw ParseFailure{{line, message}};
}

// A message that quotes the file's offending text, with invisible characters shown.
[[noreturn]] void failAt(int line, const QString &message, const QString &offending)
{
    failAt(line, message.arg(visibleText(offending)));
}

// The lines of a device, decoded one at a time: a byte-order mark picks UTF-16LE/BE or
// UTF-8, else UTF-8; "\r" before "\n" is dropped. Line breaks are found in the bytes (a
// "\n" byte never occurs inside a UTF-8 sequence, and is found at code-unit boundaries in
// UTF-16), so that a character split between two chunks is decoded whole and every
// decoding error names its line.
class LineSource {
public:
    LineSource(QIODevice &in, qint64 chunkBytes) : m_in(in), m_chunkBytes(std::max<qint64>(chunkBytes, 1)) {}

    // The next line; nothing at the end of the text.
    std::optional<Line> next()
    {
        if (!m_started)
            start();
        for (;;) {
            if (const qsizetype brk = findBreak(); brk >= 0) {
                const QByteArrayView bytes(m_buf.constData() + m_pos, brk - m_pos);
                m_pos = m_scan = brk + m_unit;
                return decodeLine(bytes);
            }
            if (!m_end) {
                fill();
                continue;
            }
            if (m_pos >= m_buf.size())
                return std::nullopt;
            if ((m_buf.size() - m_pos) % m_unit)
                failAt(m_number + 1, QStringLiteral("the file is not whole UTF-16 text (odd length)"));
            const QByteArrayView rest(m_buf.constData() + m_pos, m_buf.size() - m_pos);
            m_pos = m_scan = m_buf.size();
            return decodeLine(rest);
        }
    }

    // The number of the last line read.
    int number() const { return m_number; }

private:
    void start()
    {
        m_started = true;
        while (m_buf.size() < 3 && !m_end)
            fill();
        QStringDecoder::Encoding enc = QStringDecoder::Utf8;
        if (m_buf.startsWith("\xFF\xFE")) {
            enc = QStringDecoder::Utf16LE;
            m_pos = 2;
        } else if (m_buf.startsWith("\xFE\xFF")) {
            enc = QStringDecoder::Utf16BE;
            m_pos = 2;
        } else if (m_buf.startsWith("\xEF\xBB\xBF")) {
            m_pos = 3;
        }
        m_scan = m_pos;
        m_unit = enc == QStringDecoder::Utf8 ? 1 : 2;
        m_bigEndian = enc == QStringDecoder::Utf16BE;
        // The mark is skipped above; a second one is text.
        m_decoder = QStringDecoder(enc, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    }

    // Appends one chunk of the device, first dropping the lines already read.
    void fill()
    {
        if (m_pos > 0 && m_pos >= m_buf.size() / 2) {
            m_buf.remove(0, m_pos);
            m_scan -= m_pos;
            m_pos = 0;
        }
        const qsizetype old = m_buf.size();
        m_buf.resize(old + m_chunkBytes);
        const qint64 n = m_in.read(m_buf.data() + old, m_chunkBytes);
        m_buf.resize(old + std::max<qint64>(n, 0));
        if (n < 0)
            failAt(m_number + 1, QStringLiteral("cannot read the file further: %1").arg(m_in.errorString()));
        m_end = n == 0;
    }

    // The offset of the next line break, or -1 when the bytes read so far hold none; the
    // search goes on from where it stopped.
    qsizetype findBreak()
    {
        if (m_unit == 1) {
            const qsizetype at = m_buf.indexOf('\n', m_scan);
            m_scan = at < 0 ? m_buf.size() : at;
            return at;
        }
        const char *b = m_buf.constData();
        const char lo = m_bigEndian ? '\0' : '\n';
        const char hi = m_bigEndian ? '\n' : '\0';
        for (; m_scan + 1 < m_buf.size(); m_scan += 2)
            if (b[m_scan] == lo && b[m_scan + 1] == hi)
                return m_scan;
        return -1;
    }

    // Most lines are ASCII, where decoding is widening each byte: several times cheaper than
    // the general decoder. False, with m_text unspecified, when a byte is not ASCII.
    bool widenAscii(QByteArrayView bytes)
    {
        m_text.resize(bytes.size());
        char16_t *out = reinterpret_cast<char16_t *>(m_text.data());
        uchar seen = 0;
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const auto b = uchar(bytes[i]);
            seen |= b;
            out[i] = b;
        }
        return seen < 0x80;
    }

    Line decodeLine(QByteArrayView bytes)
    {
        const int number = ++m_number;
        m_decoder.resetState();
        // Decoded into one buffer kept from line to line: the line handed out before is
        // gone by now, so no allocation is needed (a continuation line, read while the
        // first is held, makes a new buffer).
        if (!(m_unit == 1 && widenAscii(bytes))) {
            m_text.resize(m_decoder.requiredSpace(bytes.size()));
            m_text.truncate(m_decoder.appendToBuffer(m_text.data(), bytes) - m_text.constData());
        }
        QString &text = m_text;
        if (m_decoder.hasError())
            failAt(number, m_unit == 1 ? QStringLiteral("text is neither UTF-8 nor UTF-16 with a byte-order mark")
                                       : QStringLiteral("the line is not valid UTF-16 text"));
        // Qt's UTF-16 decoder lets an unpaired surrogate through; stored, it could not be
        // written back as the same text.
        if (m_unit == 2 && !QStringView(text).isValidUtf16())
            failAt(number, QStringLiteral("the line is not valid UTF-16 text (an unpaired surrogate)"));
        if (text.endsWith(QLatin1Char('\r')))
            text.chop(1);
        return {text, number};
    }

    QIODevice &m_in;
    qint64 m_chunkBytes;
    QByteArray m_buf;
    qsizetype m_pos = 0;   // where the next line starts
    qsizetype m_scan = 0;  // where the search for its end goes on
    qsizetype m_unit = 1;  // bytes of a code unit
    bool m_bigEndian = false;
    bool m_started = false;
    bool m_end = false;
    QStringDecoder m_decoder;
    QString m_text;  // the last line
    int m_number = 0;
};

// A quoted string starting at text[pos] == '"'; pos ends after the closing quote. The text
// between escapes is taken in runs.
QString quoted(const QString &text, qsizetype &pos, int line)
{
    qsizetype run = ++pos;
    // Most strings hold no escape: one search and one copy.
    const QStringView rest = QStringView(text).sliced(pos);
    const auto stop = std::find_if(rest.begin(), rest.end(), [](QChar c) { return c == QLatin1Char('"') || c == QLatin1Char('\\'); });
    if (stop != rest.end() && *stop == QLatin1Char('"')) {
        pos += stop - rest.begin() + 1;
        return rest.first(stop - rest.begin()).toString();
    }
    QString out;
    for (; pos < text.size(); ++pos) {
        const QChar c = text.at(pos);
        if (c == QLatin1Char('"')) {
            out += QStringView(text).sliced(run, pos - run);
            ++pos;
            return out;
        }
        if (c == QLatin1Char('\\')) {
            out += QStringView(text).sliced(run, pos - run);
            if (++pos >= text.size())
                break;
            const QChar e = text.at(pos);
            if (e != QLatin1Char('\\') && e != QLatin1Char('"'))
                failAt(line, QStringLiteral("unknown escape \"\\%1\" in a quoted string"), QString(e));
            run = pos;  // the escaped character starts the next run
        }
    }
    failAt(line, QStringLiteral("a quoted string is not closed"));
}

void skipBlanks(const QString &text, qsizetype &pos)
{
    while (pos < text.size() && (text.at(pos) == QLatin1Char(' ') || text.at(pos) == QLatin1Char('\t')))
        ++pos;
}

void expectEnd(const QString &text, qsizetype pos, int line)
{
    skipBlanks(text, pos);
    if (pos < text.size())
        failAt(line, QStringLiteral("unexpected text after the value: \"%1\""), text.mid(pos));
}

// Each ASCII character's value as a hex digit, -1 for a character that is none: hex data is
// most of a .reg file's characters, read with one look-up each.
constexpr auto kHexValues = [] {
    std::array<signed char, 128> values{};
    values.fill(-1);
    for (int i = 0; i < 10; ++i)
        values['0' + i] = static_cast<signed char>(i);
    for (int i = 0; i < 6; ++i)
        values['a' + i] = values['A' + i] = static_cast<signed char>(10 + i);
    return values;
}();

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return u < kHexValues.size() ? kHexValues[u] : -1;
}

// 1 to maxDigits hex digits and nothing else: no sign, no "0x", no blanks inside, which
// QString::toUInt would let through.
std::optional<quint32> hexNumber(QStringView digits, qsizetype maxDigits)
{
    if (digits.isEmpty() || digits.size() > maxDigits)
        return std::nullopt;
    quint32 value = 0;
    for (const QChar c : digits) {
        const int d = hexDigit(c);
        if (d < 0)
            return std::nullopt;
        value = value << 4 | quint32(d);
    }
    return value;
}

// The comma-separated bytes of hex data, taken a line at a time: the lines read as if joined
// (a byte's digits may even run on over a continuation), but only the bytes are kept, a
// third of the text's size, however long the value.
class HexList {
public:
    explicit HexList(int line) : m_line(line) {}

    void add(QStringView piece)
    {
        if (m_carry.isEmpty() && addPlain(piece))
            return;
        qsizetype from = 0;
        for (qsizetype comma; (comma = piece.indexOf(QLatin1Char(','), from)) >= 0; from = comma + 1) {
            const QStringView token = piece.sliced(from, comma - from);
            if (m_carry.isEmpty()) {
                addByte(token);
            } else {  // a byte begun before a continuation
                m_carry += token;
                addByte(m_carry);
                m_carry.clear();
            }
        }
        m_carry += piece.sliced(from);
    }

    // The bytes, once the last piece is in: an empty last token is "hex:" with no bytes, or a
    // trailing comma.
    QByteArray finish()
    {
        if (!QStringView(m_carry).trimmed().isEmpty())
            addByte(m_carry);
        return std::move(m_bytes);
    }

private:
    // The usual piece, "xx,xx,...,xx" with or without a last comma, read without tokens: the
    // bytes before each comma are taken, digits after the last one carried as add() carries
    // them. False (nothing taken) for anything else, which add() then reads token by token.
    bool addPlain(QStringView piece)
    {
        const qsizetype whole = piece.size() - piece.size() % 3;  // up to the last comma
        if (piece.size() % 3 == 1)
            return false;
        // Read and checked in one pass; bytes already written are dropped if the piece is not plain.
        const qsizetype at = m_bytes.size();
        m_bytes.resize(at + whole / 3);
        char *out = m_bytes.data() + at;
        for (qsizetype i = 0; i < piece.size(); i += 3) {
            const int high = hexDigit(piece[i]), low = hexDigit(piece[i + 1]);
            const bool comma = i + 2 < piece.size();
            if ((high | low) < 0 || (comma && piece[i + 2] != QLatin1Char(','))) {
                m_bytes.truncate(at);
                return false;
            }
            if (comma)
                *out++ = char(high << 4 | low);
        }
        m_carry = piece.sliced(whole).toString();
        return true;
    }

    void addByte(QStringView token)
    {
        const QStringView t = token.trimmed();
        const std::optional<quint32> b = hexNumber(t, 2);
        if (!b)
            failAt(m_line, QStringLiteral("\"%1\" is not a hex byte"), t.toString());
        m_bytes.append(char(*b));
    }

    int m_line;
    QString m_carry;  // the text after the last comma
    QByteArray m_bytes;
};

// UTF-16LE bytes of a string value (hex(1), hex(2)), one terminating NUL allowed.
QString utf16Text(QByteArray bytes, int line)
{
    if (bytes.size() % 2)
        failAt(line, QStringLiteral("string data in hex must be UTF-16LE (an even number of bytes)"));
    if (bytes.endsWith(QByteArray(2, '\0')))
        bytes.chop(2);
    QStringDecoder dec(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString s = dec.decode(bytes);
    if (dec.hasError() || s.contains(QChar(0)))
        failAt(line, QStringLiteral("string data in hex is not one UTF-16LE string"));
    return s;
}

QByteArray utf16Bytes(const QString &s)
{
    QByteArray out;
    out.reserve((s.size() + 1) * 2);
    for (const QChar c : s) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    out.append(2, '\0');
    return out;
}

RegValue typedValue(const QString &name, quint32 type, const QByteArray &bytes, int line)
{
    if (type == REG_SZ || type == REG_EXPAND_SZ)
        return RegValue::string(name, utf16Text(bytes, line), type);
    if (type == REG_DWORD && bytes.size() != 4)
        failAt(line, QStringLiteral("hex(4) data must be 4 bytes"));
    return RegValue::binary(name, bytes, type);
}

RegFileKey keyLine(const Line &l)
{
    const QStringView t = QStringView(l.text).trimmed();
    if (!t.endsWith(QLatin1Char(']')))
        failAt(l.number, QStringLiteral("a key line must end with \"]\""));
    QStringView name = t.sliced(1, t.size() - 2);
    RegFileKey key;
    key.line = l.number;
    if (name.startsWith(QLatin1Char('-'))) {
        key.remove = true;
        name = name.sliced(1);
    }
    const auto parsed = parseKeyName(name);
    if (!parsed)
        failAt(l.number, QStringLiteral("\"%1\" is not in a hive this registry keeps "
                                        "(HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE)"), name.toString());
    key.hive = parsed->first;
    key.path = parsed->second;
    return key;
}

// The writer appends UTF-8 bytes to one buffer, past QByteArray's general insert (aliasing
// and detach checks for every piece), which took most of an export's time; the buffer grows
// geometrically all the same.
void put(QByteArray &out, QByteArrayView bytes)
{
    const qsizetype at = out.size();
    out.resize(at + bytes.size());
    std::memcpy(out.data() + at, bytes.data(), size_t(bytes.size()));
}

void put(QByteArray &out, char c)
{
    put(out, QByteArrayView(&c, 1));
}

// Stored strings are UTF-8 already: written as they are.
void appendQuoted(QByteArray &out, QByteArrayView utf8)
{
    // At most two characters for each, written in place.
    const qsizetype at = out.size();
    out.resize(at + 2 * utf8.size() + 2);
    char *p = out.data() + at;
    *p++ = '"';
    for (const char c : utf8) {
        if (c == '\\' || c == '"')
            *p++ = '\\';
        *p++ = c;
    }
    *p++ = '"';
    out.truncate(p - out.constData());
}

// A string the quoted form can hold: no line breaks, no NUL.
bool quotable(QByteArrayView utf8)
{
    return !utf8.contains('\n') && !utf8.contains('\r') && !utf8.contains('\0');
}

// The UTF-16 length of UTF-8 text: the column a line has reached, as the reader counts it.
qsizetype utf16Length(QByteArrayView utf8)
{
    qsizetype n = 0;
    for (const char c : utf8) {
        const auto u = uchar(c);
        n += (u & 0xC0) != 0x80;  // a character starts
        n += u >= 0xF0;           // and takes a surrogate pair
    }
    return n;
}

constexpr char kHexDigits[] = "0123456789abcdef";

void appendHexDigits(QByteArray &out, quint32 value, int digits)
{
    char text[8];
    for (int i = digits - 1; i >= 0; --i, value >>= 4)
        text[i] = kHexDigits[value & 15];
    put(out, QByteArrayView(text, digits));
}

// Hex data after the value's "name=hex...:", which starts the line at lineStart; written in
// place, a byte at a time.
void appendHex(QByteArray &out, qsizetype lineStart, QByteArrayView bytes)
{
    qsizetype column = utf16Length(QByteArrayView(out).sliced(lineStart));
    const qsizetype at = out.size();
    // Three characters a byte, a continuation (backslash, line break, two blanks) at most every
    // 25 bytes and once before the first, the line break at the end.
    out.resize(at + bytes.size() * 3 + (bytes.size() / 25 + 2) * 4 + 1);
    char *p = out.data() + at;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const bool last = i + 1 == bytes.size();
        const qsizetype width = last ? 2 : 3;
        if (column + width + 1 > kWrapColumn) {
            p = std::copy_n("\\\n  ", 4, p);
            column = 2;
        }
        const auto b = uchar(bytes[i]);
        *p++ = kHexDigits[b >> 4];
        *p++ = kHexDigits[b & 15];
        if (!last)
            *p++ = ',';
        column += width;
    }
    *p++ = '\n';
    out.truncate(p - out.constData());
}

// One value's line (and its continuations) from stored bytes.
// A value's name: "" is the default value, "@".
void appendValueName(QByteArray &out, QByteArrayView name)
{
    if (name.isEmpty())
        put(out, '@');
    else
        appendQuoted(out, name);
}

void appendValue(QByteArray &out, QByteArrayView name, quint32 type, QByteArrayView data)
{
    const qsizetype lineStart = out.size();
    appendValueName(out, name);
    const bool isString = type == REG_SZ || type == REG_EXPAND_SZ;
    // Text that is not valid UTF-8 goes as it reads back (with replacement characters).
    QByteArray repaired;
    if (isString && !data.isValidUtf8())
        data = repaired = fromUtf8(data).toUtf8();
    if (type == REG_SZ && quotable(data)) {
        put(out, '=');
        appendQuoted(out, data);
        put(out, '\n');
    } else if (type == REG_DWORD && data.size() == 4) {
        put(out, "=dword:");
        appendHexDigits(out, qFromLittleEndian<quint32>(data.data()), 8);
        put(out, '\n');
    } else {
        if (type == REG_BINARY)
            put(out, "=hex:");
        else
            put(out, "=hex(" + QByteArray::number(type, 16) + "):");
        appendHex(out, lineStart, isString ? QByteArrayView(utf16Bytes(fromUtf8(data))) : data);
    }
}

void appendValue(QByteArray &out, const RegFileValue &v)
{
    const QByteArray name = v.value.name.toUtf8();
    if (!v.remove)
        return appendValue(out, name, v.value.type, v.value.data);
    appendValueName(out, name);
    put(out, "=-\n");
}

void appendKeyLine(QByteArray &out, bool remove, HKEY hive, QByteArrayView path)
{
    put(out, remove ? "[-" : "[");
    put(out, hiveName(hive).toLatin1());
    if (!path.isEmpty()) {
        put(out, '\\');
        put(out, path);
    }
    put(out, "]\n");
}

// One key's text: its line, its values and the blank line after them.
void appendKey(QByteArray &out, const RegFileKey &k)
{
    appendKeyLine(out, k.remove, k.hive, k.path.toUtf8());
    for (const RegFileValue &v : k.values)
        appendValue(out, v);
    put(out, '\n');
}

void appendKey(QByteArray &out, HKEY hive, const Registry::StoredKey &k)
{
    appendKeyLine(out, false, hive, k.path);
    for (const Registry::StoredValue &v : k.values)
        appendValue(out, v.name, v.type, v.data);
    put(out, '\n');
}

QByteArray headerText()
{
    return (kHeader + QStringLiteral("\n\n")).toUtf8();
}

// Takes each exported key with its values; hive roots without values are left out.
using KeyTaker = std::function<RegStatus(HKEY, const Registry::StoredKey &)>;

RegStatus exportTree(Registry &store, HKEY hive, const QString &path, const KeyTaker &take)
{
    return store.readTree(hive, path, [&](const Registry::StoredKey &k) {
        return k.path.isEmpty() && k.values.empty() ? RegStatus::success() : take(hive, k);
    });
}

// Exports the trees that run() walks inside one read transaction: a single state of the file.
RegStatus exportInOneState(Registry &store, const std::function<RegStatus()> &run)
{
    Registry::Transaction tx(store, Registry::Transaction::Read);
    if (!tx.status().ok())
        return tx.status();
    const RegStatus st = run();
    const RegStatus ended = tx.commit();
    return st.ok() ? ended : st;
}

// The text of an export on its way to a sink, in pieces of about kPieceBytes; the header
// goes out with the first key, or at the end of an export that found no key with anything
// to show.
class TextExport {
public:
    explicit TextExport(const RegTextSink &sink) : m_sink(sink) {}

    KeyTaker taker()
    {
        return [this](HKEY hive, const Registry::StoredKey &k) {
            if (m_text.isNull())
                m_text = headerText();
            appendKey(m_text, hive, k);
            return m_text.size() >= kPieceBytes ? send() : RegStatus::success();
        };
    }
    RegStatus finish(const RegStatus &st)
    {
        if (!st.ok())
            return st;
        if (m_text.isNull())
            m_text = headerText();
        return send();
    }

private:
    static constexpr qsizetype kPieceBytes = 64 * 1024;

    RegStatus send()
    {
        if (!m_sink(m_text))
            return {RegError::Io, QStringLiteral("the exported text could not be written")};
        m_text.resize(0);  // keeps the buffer for the next piece
        return RegStatus::success();
    }

    const RegTextSink &m_sink;
    QByteArray m_text;  // null until the header is in
};

RegStatus exportBothHives(Registry &store, const KeyTaker &take)
{
    return exportInOneState(store, [&] {
        for (const HKEY hive : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE})
            if (RegStatus st = exportTree(store, hive, QString(), take); !st.ok())
                return st;
        return RegStatus::success();
    });
}

KeyTaker intoDocument(RegFileDocument &document)
{
    return [&document](HKEY hive, const Registry::StoredKey &stored) {
        RegFileKey &k = document.keys.emplace_back();
        k.hive = hive;
        k.path = fromUtf8(stored.path);
        for (const Registry::StoredValue &v : stored.values)
            k.values.push_back({RegValue{fromUtf8(v.name), v.type, v.data.toByteArray()}, false, 0});
        return RegStatus::success();
    };
}

// Applies entries one at a time; the caller holds the transaction.
class Importer {
public:
    explicit Importer(Registry &store) : m_store(store) {}

    RegStatus apply(const RegFileKey &k)
    {
        m_key.reset();
        m_removed = k.remove;
        if (k.remove) {
            const RegStatus st = m_store.deleteTree(k.hive, k.path);
            return st.ok() || st.code == RegError::NotFound ? RegStatus::success() : st;
        }
        RegStatus st;
        m_key = m_store.createKey(k.hive, k.path, KEY_ALL_ACCESS, &st);
        return st;
    }

    RegStatus apply(const RegFileValue &v)
    {
        if (!m_key)
            return {RegError::InvalidArgument, m_removed ? QStringLiteral("a value under a key that is being removed")
                                                         : QStringLiteral("a value before any key")};
        const RegStatus st = v.remove ? m_key->deleteValue(v.value.name) : m_key->setValue(v.value);
        return st.ok() || (v.remove && st.code == RegError::NotFound) ? RegStatus::success() : st;
    }

private:
    Registry &m_store;
    std::optional<RegKey> m_key;
    bool m_removed = false;
};

int lineOf(const RegFileEntry &entry)
{
    return std::visit([](const auto &e) { return e.line; }, entry);
}

RegStatus failedAt(int *failedLine, int line, RegStatus st)
{
    if (failedLine)
        *failedLine = line;
    return st;
}

} // namespace

// Turns lines into entries; a failure is thrown as ParseFailure.
class RegFileReader::Parser {
public:
    Parser(QIODevice &in, qint64 chunkBytes) : m_lines(in, chunkBytes) {}

    std::optional<RegFileEntry> next()
    {
        if (!m_headerRead)
            readHeader();
        while (const std::optional<Line> l = m_lines.next()) {
            const QString &t = l->text;
            if (t.contains(QChar(0)))
                failAt(l->number, QStringLiteral("a NUL character in the text"));
            qsizetype pos = 0;
            skipBlanks(t, pos);
            if (pos >= t.size() || t.at(pos) == QLatin1Char(';'))
                continue;
            if (t.at(pos) == QLatin1Char('[')) {
                RegFileKey key = keyLine(*l);
                m_keyState = key.remove ? KeyState::Removed : KeyState::Open;
                return key;
            }
            QString name;
            if (t.at(pos) == QLatin1Char('@'))
                ++pos;
            else if (t.at(pos) == QLatin1Char('"'))
                name = quoted(t, pos, l->number);
            else
                failAt(l->number, QStringLiteral("expected a key \"[...]\" or a value \"name\"=..."));
            skipBlanks(t, pos);
            if (pos >= t.size() || t.at(pos) != QLatin1Char('='))
                failAt(l->number, QStringLiteral("expected \"=\" after the value name"));
            ++pos;
            skipBlanks(t, pos);
            if (m_keyState == KeyState::None)
                failAt(l->number, QStringLiteral("a value before any key"));
            if (m_keyState == KeyState::Removed)
                failAt(l->number, QStringLiteral("a value under a key that is being removed"));
            return valueData(name, *l, pos);
        }
        return std::nullopt;
    }

private:
    void readHeader()
    {
        m_headerRead = true;
        std::optional<Line> l;
        do
            l = m_lines.next();
        while (l && l->text.trimmed().isEmpty());
        if (!l || l->text.trimmed() != kHeader)
            failAt(l ? l->number : 1, QStringLiteral("not a registry file: expected \"%1\"").arg(kHeader));
    }

    // The data after "name=", starting at pos; may take continuation lines.
    RegFileValue valueData(const QString &name, const Line &first, qsizetype pos)
    {
        const int line = first.number;
        const QString &text = first.text;
        RegFileValue v;
        v.line = line;
        v.value.name = name;
        if (QStringView(text).sliced(pos).trimmed() == QLatin1String("-")) {
            v.remove = true;
            return v;
        }
        if (pos < text.size() && text.at(pos) == QLatin1Char('"')) {
            v.value = RegValue::string(name, quoted(text, pos, line));
            expectEnd(text, pos, line);
            return v;
        }
        const QStringView rest = QStringView(text).sliced(pos);
        if (rest.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
            const QStringView digits = rest.sliced(6).trimmed();
            const std::optional<quint32> d = hexNumber(digits, 8);
            if (!d)
                failAt(line, QStringLiteral("\"%1\" is not a dword (up to 8 hex digits)"), digits.toString());
            v.value = RegValue::dword(name, *d);
            return v;
        }
        if (!rest.startsWith(QLatin1String("hex"), Qt::CaseInsensitive))
            failAt(line, QStringLiteral("unknown value data \"%1\""), rest.toString());
        quint32 type = REG_BINARY;
        qsizetype p = 3;
        if (p < rest.size() && rest.at(p) == QLatin1Char('(')) {
            const qsizetype close = rest.indexOf(QLatin1Char(')'), p);
            const std::optional<quint32> t = close < 0 ? std::nullopt : hexNumber(rest.sliced(p + 1, close - p - 1), 8);
            if (!t)
                failAt(line, QStringLiteral("bad value type in \"%1\""), rest.left(close < 0 ? 8 : close + 1).toString());
            type = *t;
            p = close + 1;
        }
        if (p >= rest.size() || rest.at(p) != QLatin1Char(':'))
            failAt(line, QStringLiteral("expected \":\" after \"%1\""), rest.left(p).toString());
        HexList list(line);
        QStringView piece = rest.sliced(p + 1).trimmed();
        std::optional<Line> more;
        while (piece.endsWith(QLatin1Char('\\'))) {
            list.add(piece.chopped(1));
            more = m_lines.next();
            if (!more || more->text.trimmed().isEmpty())
                failAt(line, QStringLiteral("the file ends inside a continued value"));
            piece = QStringView(more->text).trimmed();
        }
        list.add(piece);
        v.value = typedValue(name, type, list.finish(), line);
        return v;
    }

    enum class KeyState { None, Open, Removed };

    LineSource m_lines;
    bool m_headerRead = false;
    KeyState m_keyState = KeyState::None;
};

RegFileReader::RegFileReader(QIODevice &in, qint64 chunkBytes) : m_parser(std::make_unique<Parser>(in, chunkBytes)) {}

RegFileReader::~RegFileReader() = default;

std::optional<RegFileEntry> RegFileReader::next()
{
    if (m_error)
        return std::nullopt;
    try {
        return m_parser->next();
    } catch (const ParseFailure &f) {
        m_error = f.error;
        return std::nullopt;
    }
}

std::optional<std::pair<HKEY, QString>> parseKeyName(QStringView fullName)
{
    const qsizetype slash = fullName.indexOf(QLatin1Char('\\'));
    const auto hive = hiveFromName((slash < 0 ? fullName : fullName.left(slash)).trimmed());
    if (!hive)
        return std::nullopt;
    const QString rest = slash < 0 ? QString() : fullName.sliced(slash + 1).toString();
    // Most names have no empty component to drop: those need no split and join.
    const bool clean = !rest.startsWith(QLatin1Char('\\')) && !rest.endsWith(QLatin1Char('\\'))
                       && !rest.contains(QLatin1String("\\\\"));
    return std::pair<HKEY, QString>{*hive, clean ? rest : splitKeyPath(rest).join(QLatin1Char('\\'))};
}

RegFileParse parseRegFile(const QByteArray &bytes)
{
    QBuffer in;
    in.setData(bytes);  // shared, not copied
    in.open(QIODevice::ReadOnly);
    RegFileReader reader(in);
    RegFileDocument doc;
    while (std::optional<RegFileEntry> e = reader.next()) {
        if (RegFileKey *k = std::get_if<RegFileKey>(&*e))
            doc.keys.push_back(std::move(*k));
        else
            doc.keys.back().values.push_back(std::get<RegFileValue>(std::move(*e)));
    }
    if (reader.error())
        return *reader.error();
    return doc;
}

QByteArray formatRegFile(const RegFileDocument &document)
{
    // Encoded key by key: the text of a deep tree (every line names the whole path) would
    // otherwise be held twice over.
    QByteArray bytes = headerText();
    for (const RegFileKey &k : document.keys)
        appendKey(bytes, k);
    return bytes;
}

RegStatus importRegFile(Registry &store, const RegFileDocument &document, int *failedLine)
{
    Registry::Transaction tx(store, Registry::Transaction::Write);
    if (!tx.status().ok())
        return tx.status();
    Importer importer(store);
    for (const RegFileKey &k : document.keys) {
        if (RegStatus st = importer.apply(k); !st.ok())
            return failedAt(failedLine, k.line, std::move(st));
        for (const RegFileValue &v : k.values)
            if (RegStatus st = importer.apply(v); !st.ok())
                return failedAt(failedLine, v.line, std::move(st));
    }
    return tx.commit();
}

RegStatus importRegFile(Registry &store, RegFileReader &reader, int *failedLine,
                        const std::function<void(const RegFileKey &)> &applied)
{
    Registry::Transaction tx(store, Registry::Transaction::Write);
    if (!tx.status().ok())
        return tx.status();
    Importer importer(store);
    while (const std::optional<RegFileEntry> e = reader.next()) {
        if (RegStatus st = std::visit([&](const auto &entry) { return importer.apply(entry); }, *e); !st.ok())
            return failedAt(failedLine, lineOf(*e), std::move(st));
        if (const RegFileKey *key = std::get_if<RegFileKey>(&*e); key && applied)
            applied(*key);
    }
    if (const std::optional<RegFileError> &e = reader.error())
        return failedAt(failedLine, e->line, {RegError::InvalidArgument, e->message});
    return tx.commit();
}

RegStatus exportRegFile(Registry &store, HKEY hive, const QString &path, RegFileDocument &document)
{
    return exportInOneState(store, [&] { return exportTree(store, hive, path, intoDocument(document)); });
}

RegStatus exportRegFile(Registry &store, RegFileDocument &document)
{
    return exportBothHives(store, intoDocument(document));
}

RegStatus exportRegFile(Registry &store, HKEY hive, const QString &path, const RegTextSink &sink)
{
    TextExport text(sink);
    return text.finish(exportInOneState(store, [&] { return exportTree(store, hive, path, text.taker()); }));
}

RegStatus exportRegFile(Registry &store, const RegTextSink &sink)
{
    TextExport text(sink);
    return text.finish(exportBothHives(store, text.taker()));
}

} // namespace quorvel::platform
