// ".reg" reader and writer. The reader is strict about what it cannot represent and
// names the line of the first problem; the writer produces what the reader reads back.
#include "platform/RegFile.h"

#include "platform/VisibleText.h"

#include <QStringDecoder>
#include <QtEndian>

namespace quorvel::platform {

namespace {

const QString kHeader = QStringLiteral("Windows Registry Editor Version 5.00");
// The limit counts the backslash that ends a wrapped line.
constexpr int kWrapColumn = 80;

struct Line {
    QString text;
    int number;
};

// Carries the first problem from any depth of the parser up to parseRegFile, which catches it. The
// helpers can therefore return plain values, without a status to check after each call.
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

// Splits decoded text into lines, dropping "\r" before "\n".
std::vector<Line> splitLines(const QString &text)
{
    std::vector<Line> lines;
    int number = 1;
    // Numbers start at 1 and count each "\n", so they match what an editor shows. Text that ends
    // in "\n" yields one more, empty line, which the parser skips.
    for (const QStringView l : QStringView(text).split(QLatin1Char('\n'))) {
        QString s = l.toString();
        if (s.endsWith(QLatin1Char('\r')))
            s.chop(1);
        lines.push_back({s, number++});
    }
    return lines;
}

// Decodes the file: a byte-order mark picks UTF-16LE/BE or UTF-8, else UTF-8.
QString decode(const QByteArray &bytes)
{
    QStringDecoder::Encoding enc = QStringDecoder::Utf8;
    qsizetype skip = 0;
    if (bytes.startsWith("\xFF\xFE")) {
        enc = QStringDecoder::Utf16LE;
        skip = 2;
    } else if (bytes.startsWith("\xFE\xFF")) {
        enc = QStringDecoder::Utf16BE;
        skip = 2;
    } else if (bytes.startsWith("\xEF\xBB\xBF")) {
        skip = 3;
    }
    const QByteArray body = bytes.mid(skip);
    // UTF-16 units take two bytes each, so an odd rest means that the file was cut or is something
    // else.
    if (enc != QStringDecoder::Utf8 && body.size() % 2)
        failAt(1, QStringLiteral("the file is not whole UTF-16 text (odd length)"));
    // The mark is skipped above; a second one is text.
    QStringDecoder dec(enc, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = dec.decode(body);
    if (dec.hasError()) {
        // Name the first line that does not decode.
        if (enc == QStringDecoder::Utf8) {
            int number = 1;
            for (const QByteArray &l : body.split('\n')) {
                QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
                const QString decoded = d.decode(l);
                if (d.hasError())
                    failAt(number, QStringLiteral("text is neither UTF-8 nor UTF-16 with a byte-order mark"));
                ++number;
            }
        }
        failAt(1, QStringLiteral("the file is not valid UTF-16 text"));
    }
    // Qt's UTF-16 decoder lets an unpaired surrogate through; stored, it could not be
    // written back as the same text.
    if (enc != QStringDecoder::Utf8 && !QStringView(text).isValidUtf16()) {
        int number = 1;
        for (const QStringView l : QStringView(text).split(QLatin1Char('\n'))) {
            if (!l.isValidUtf16())
                failAt(number, QStringLiteral("the line is not valid UTF-16 text (an unpaired surrogate)"));
            ++number;
        }
    }
    return text;
}

// A quoted string starting at text[pos] == '"'; pos ends after the closing quote.
QString quoted(const QString &text, qsizetype &pos, int line)
{
    QString out;
    // The first step passes the opening quote. A backslash must be followed by a backslash or a
    // quote, so "a\\b" in the file reads as a\b and "\n" is refused. The text is one line only: a
    // string can't go on in the next.
    for (++pos; pos < text.size(); ++pos) {
        const QChar c = text.at(pos);
        if (c == QLatin1Char('"')) {
            ++pos;
            return out;
        }
        if (c == QLatin1Char('\\')) {
            // A backslash as the line's last character leaves the string open and ends in the
            // error below.
            if (++pos >= text.size())
                break;
            const QChar e = text.at(pos);
            if (e != QLatin1Char('\\') && e != QLatin1Char('"'))
                failAt(line, QStringLiteral("unknown escape \"\\%1\" in a quoted string"), QString(e));
            out += e;
            continue;
        }
        out += c;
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
    // pos is this function's own copy, so the caller's position doesn't move.
    skipBlanks(text, pos);
    if (pos < text.size())
        failAt(line, QStringLiteral("unexpected text after the value: \"%1\""), text.mid(pos));
}

// 1 to maxDigits hex digits and nothing else: no sign, no "0x", no blanks inside, which
// QString::toUInt would let through.
std::optional<quint32> hexNumber(const QString &digits, qsizetype maxDigits)
{
    // The callers allow at most 8 digits, which just fill the 32 bits of value; more would push
    // the first ones out.
    if (digits.isEmpty() || digits.size() > maxDigits)
        return std::nullopt;
    quint32 value = 0;
    for (const QChar c : digits) {
        const int d = QStringLiteral("0123456789abcdef").indexOf(c.toLower());
        if (d < 0)
            return std::nullopt;
        // Each digit takes four bits: "1f" gives 1, then 1 * 16 + 15 = 31.
        value = value << 4 | quint32(d);
    }
    return value;
}

QByteArray hexBytes(const QString &list, int line)
{
    QByteArray out;
    const QStringList tokens = list.split(QLatin1Char(','));
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const QString t = tokens.at(i).trimmed();
        // Only the last token may be empty. "01,02," gives two bytes, while "01,,02" fails on its
        // empty middle token.
        if (t.isEmpty() && (i == tokens.size() - 1))
            break;  // "hex:" with no bytes, or a trailing comma
        const std::optional<quint32> b = hexNumber(t, 2);
        if (!b)
            failAt(line, QStringLiteral("\"%1\" is not a hex byte"), t);
        out.append(char(*b));
    }
    return out;
}

// UTF-16LE bytes of a string value (hex(1), hex(2)), one terminating NUL allowed.
QString utf16Text(QByteArray bytes, int line)
{
    // This has to come before the NUL is cut: with an even size, the last two bytes are one whole
    // character.
    if (bytes.size() % 2)
        failAt(line, QStringLiteral("string data in hex must be UTF-16LE (an even number of bytes)"));
    // 41 00 00 00 gives "A". Just one terminator is cut, so a second one, or a NUL in the middle,
    // is still there for the check below to refuse.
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
    // Two bytes for each UTF-16 unit and two for the terminator: "A" becomes 41 00 00 00, which
    // utf16Text turns back into "A".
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
    // String types go through text, so bad string data is refused here, with its line, instead of
    // being stored. Other types keep their bytes as given, and only a dword's length is checked.
    if (type == REG_SZ || type == REG_EXPAND_SZ)
        return RegValue::string(name, utf16Text(bytes, line), type);
    if (type == REG_DWORD && bytes.size() != 4)
        failAt(line, QStringLiteral("hex(4) data must be 4 bytes"));
    return RegValue::binary(name, bytes, type);
}

// The data after "name=", starting at pos; may take continuation lines.
RegFileValue valueData(const QString &name, const std::vector<Line> &lines, size_t &index, qsizetype pos)
{
    // index belongs to the caller's loop and moves on over continuation lines. Errors and the
    // value's own line still name this first line, wherever in the value the problem is.
    const Line &first = lines[index];
    const int line = first.number;
    QString text = first.text;
    RegFileValue v;
    v.line = line;
    v.value.name = name;
    // Only a dash standing alone removes the value; a quoted "-" is a string.
    if (text.mid(pos).trimmed() == QLatin1String("-")) {
        v.remove = true;
        return v;
    }
    // quoted moves pos past the closing quote, so that expectEnd sees just what follows the
    // string.
    if (pos < text.size() && text.at(pos) == QLatin1Char('"')) {
        v.value = RegValue::string(name, quoted(text, pos, line));
        expectEnd(text, pos, line);
        return v;
    }
    const QString rest = text.mid(pos);
    if (rest.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
        const QString digits = rest.mid(6).trimmed();
        // Fewer than 8 digits are fine: "dword:1f" is 31. None at all is an error.
        const std::optional<quint32> d = hexNumber(digits, 8);
        if (!d)
            failAt(line, QStringLiteral("\"%1\" is not a dword (up to 8 hex digits)"), digits);
        v.value = RegValue::dword(name, *d);
        return v;
    }
    if (!rest.startsWith(QLatin1String("hex"), Qt::CaseInsensitive))
        failAt(line, QStringLiteral("unknown value data \"%1\""), rest);
    quint32 type = REG_BINARY;
    // p starts behind "hex". Without brackets the type stays REG_BINARY; for "hex(2):" the closing
    // bracket is at 5, the type is 2 and p moves to 6, where the colon has to be.
    qsizetype p = 3;
    if (p < rest.size() && rest.at(p) == QLatin1Char('(')) {
        const qsizetype close = rest.indexOf(QLatin1Char(')'), p);
        // A missing ")" must be caught before the length is worked out from close. The number in
        // the brackets is hex too, so "hex(10)" is type 16.
        const std::optional<quint32> t = close < 0 ? std::nullopt : hexNumber(rest.mid(p + 1, close - p - 1), 8);
        if (!t)
            failAt(line, QStringLiteral("bad value type in \"%1\""), rest.left(close < 0 ? 8 : close + 1));
        type = *t;
        p = close + 1;
    }
    if (p >= rest.size() || rest.at(p) != QLatin1Char(':'))
        failAt(line, QStringLiteral("expected \":\" after \"%1\""), rest.left(p));
    QString list = rest.mid(p + 1).trimmed();
    // A backslash at the end joins the next line on: "01,02,\" followed by "  03" gives
    // "01,02,03". The loop goes on while the joined text ends in another backslash.
    while (list.endsWith(QLatin1Char('\\'))) {
        list.chop(1);
        // A blank line counts as the end too; otherwise a value cut short would be taken as
        // complete.
        if (++index >= lines.size() || lines[index].text.trimmed().isEmpty())
            failAt(line, QStringLiteral("the file ends inside a continued value"));
        list += lines[index].text.trimmed();
    }
    v.value = typedValue(name, type, hexBytes(list, line), line);
    return v;
}

RegFileKey keyLine(const Line &l)
{
    // The caller has seen the "[" already. The name runs up to the line's last "]", so a key name
    // may itself hold brackets.
    const QString t = l.text.trimmed();
    if (!t.endsWith(QLatin1Char(']')))
        failAt(l.number, QStringLiteral("a key line must end with \"]\""));
    QString name = t.mid(1, t.size() - 2);
    RegFileKey key;
    key.line = l.number;
    // "[-HKEY_CURRENT_USER\X]" asks for the key's removal. The dash has to go before the hive's
    // name is looked up.
    if (name.startsWith(QLatin1Char('-'))) {
        key.remove = true;
        name.remove(0, 1);
    }
    const auto parsed = parseKeyName(name);
    if (!parsed)
        failAt(l.number, QStringLiteral("\"%1\" is not in a hive this registry keeps "
                                        "(HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE)"), name);
    key.hive = parsed->first;
    key.path = parsed->second;
    return key;
}

RegFileDocument parseLines(const std::vector<Line> &lines)
{
    RegFileDocument doc;
    size_t i = 0;
    while (i < lines.size() && lines[i].text.trimmed().isEmpty())
        ++i;
    if (i >= lines.size() || lines[i].text.trimmed() != kHeader)
        failAt(i < lines.size() ? lines[i].number : 1,
               QStringLiteral("not a registry file: expected \"%1\"").arg(kHeader));
    for (++i; i < lines.size(); ++i) {
        const Line &l = lines[i];
        QString t = l.text;
        if (t.contains(QChar(0)))
            failAt(l.number, QStringLiteral("a NUL character in the text"));
        qsizetype pos = 0;
        skipBlanks(t, pos);
        if (pos >= t.size() || t.at(pos) == QLatin1Char(';'))
            continue;
        if (t.at(pos) == QLatin1Char('[')) {
            doc.keys.push_back(keyLine(l));
            continue;
        }
        QString name;
        // "@" leaves the name empty, which stands for the key's default value; appendValue turns
        // an empty name back into "@".
        if (t.at(pos) == QLatin1Char('@'))
            ++pos;
        else if (t.at(pos) == QLatin1Char('"'))
            name = quoted(t, pos, l.number);
        else
            failAt(l.number, QStringLiteral("expected a key \"[...]\" or a value \"name\"=..."));
        skipBlanks(t, pos);
        if (pos >= t.size() || t.at(pos) != QLatin1Char('='))
            failAt(l.number, QStringLiteral("expected \"=\" after the value name"));
        ++pos;
        skipBlanks(t, pos);
        // This check guards the two uses of keys.back() below, which need at least one key.
        if (doc.keys.empty())
            failAt(l.number, QStringLiteral("a value before any key"));
        if (doc.keys.back().remove)
            failAt(l.number, QStringLiteral("a value under a key that is being removed"));
        // valueData leaves i at the last line it used, and the loop's own step then goes past it.
        // Without that, continuation lines would be parsed as values of their own.
        doc.keys.back().values.push_back(valueData(name, lines, i, pos));
    }
    return doc;
}

QString quote(const QString &s)
{
    // Escapes exactly the two characters that quoted() accepts after a backslash.
    QString out = QStringLiteral("\"");
    for (const QChar c : s) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out + QLatin1Char('"');
}

// A string the quoted form can hold: no line breaks, no NUL.
bool quotable(const QString &s)
{
    // The reader works line by line, so a line break inside quotes would cut the string in two,
    // and it refuses a NUL anywhere in such a line.
    return !s.contains(QLatin1Char('\n')) && !s.contains(QLatin1Char('\r')) && !s.contains(QChar(0));
}

void appendHex(QString &out, const QString &prefix, const QByteArray &bytes)
{
    QString line = prefix;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        QString tok = QStringLiteral("%1").arg(uchar(bytes.at(i)), 2, 16, QLatin1Char('0'));
        // The comma belongs to the byte before it, so a line is broken after a comma and never
        // inside a byte.
        if (i + 1 < bytes.size())
            tok += QLatin1Char(',');
        // The 1 keeps room for the backslash. After the indent of 2, each byte takes 3 columns: 25
        // bytes reach 77, a further one would need 81 with its backslash, so the line is wrapped.
        // A prefix that is too long by itself is not split.
        if (line.size() + tok.size() + 1 > kWrapColumn) {
            out += line + QStringLiteral("\\\n");
            line = QStringLiteral("  ");
        }
        line += tok;
    }
    // No bytes at all leave just the prefix, such as "hex:", which hexBytes reads as empty data.
    out += line + QLatin1Char('\n');
}

void appendValue(QString &out, const RegFileValue &v)
{
    const QString name = v.value.name.isEmpty() ? QStringLiteral("@") : quote(v.value.name);
    if (v.remove) {
        out += name + QStringLiteral("=-\n");
        return;
    }
    const RegValue &r = v.value;
    // The order matters: the readable forms come first and hex takes what they can't hold. A
    // REG_SZ with a line break becomes "hex(1):" with its terminator, as does any other string
    // type under its own number. A dword of 31 is written "dword:0000001f".
    if (r.type == REG_SZ && quotable(r.text()))
        out += name + QLatin1Char('=') + quote(r.text()) + QLatin1Char('\n');
    else if (r.isString())
        appendHex(out, name + QStringLiteral("=hex(%1):").arg(r.type, 0, 16), utf16Bytes(r.text()));
    else if (const auto d = r.dwordValue())
        out += name + QStringLiteral("=dword:%1\n").arg(*d, 8, 16, QLatin1Char('0'));
    else if (r.type == REG_BINARY)
        appendHex(out, name + QStringLiteral("=hex:"), r.data);
    else
        appendHex(out, name + QStringLiteral("=hex(%1):").arg(r.type, 0, 16), r.data);
}

RegStatus exportTree(Registry &store, HKEY hive, const QString &path, RegFileDocument &doc)
{
    return store.visitTree(hive, path, KEY_READ, [&](const RegKey &key) {
        RegStatus st;
        RegFileKey k;
        k.hive = hive;
        k.path = key.path();
        for (RegValue &v : key.values(&st))
            k.values.push_back({std::move(v), false, 0});
        // Keys without values are kept, so that an import makes them again. Only the hive's root
        // is left out when it has none, since its line would say nothing.
        if (st.ok() && (!k.path.isEmpty() || !k.values.empty()))
            doc.keys.push_back(std::move(k));
        // Handing the status back lets visitTree learn that this key's values could not be read.
        return st;
    });
}

} // namespace

std::optional<std::pair<HKEY, QString>> parseKeyName(const QString &fullName)
{
    // The hive is what stands before the first backslash: "HKEY_CURRENT_USER\Software\X" gives
    // that hive and "Software\X". A name without a backslash is the hive itself.
    const qsizetype slash = fullName.indexOf(QLatin1Char('\\'));
    const QString hiveText = slash < 0 ? fullName : fullName.left(slash);
    const auto hive = hiveFromName(hiveText.trimmed());
    if (!hive)
        return std::nullopt;
    const QString rest = slash < 0 ? QString() : fullName.mid(slash + 1);
    return std::pair<HKEY, QString>{*hive, splitKeyPath(rest).join(QLatin1Char('\\'))};
}

RegFileParse parseRegFile(const QByteArray &bytes)
{
    // The one place where ParseFailure is caught, so it doesn't reach callers. The result holds
    // either the document or the error, and nothing of a file that was read halfway.
    try {
        return parseLines(splitLines(decode(bytes)));
    } catch (const ParseFailure &f) {
        return f.error;
    }
}

QByteArray formatRegFile(const RegFileDocument &document)
{
    // Encoded key by key: the text of a deep tree (every line names the whole path) would
    // otherwise be held twice over.
    QByteArray bytes = (kHeader + QStringLiteral("\n\n")).toUtf8();
    // The document's order is kept, which matters for an import: a removed key followed by the
    // same key is not the same as the reverse.
    for (const RegFileKey &k : document.keys) {
        const QString name = k.path.isEmpty() ? hiveName(k.hive) : hiveName(k.hive) + QLatin1Char('\\') + k.path;
        QString out = (k.remove ? QStringLiteral("[-") : QStringLiteral("[")) + name + QStringLiteral("]\n");
        for (const RegFileValue &v : k.values)
            appendValue(out, v);
        out += QLatin1Char('\n');
        bytes += out.toUtf8();
    }
    return bytes;
}

RegStatus importRegFile(Registry &store, const RegFileDocument &document, int *failedLine)
{
    // All changes belong to one transaction, and commit is reached only when each entry has
    // worked; every failure returns before it.
    Registry::Transaction tx(store, Registry::Transaction::Write);
    if (!tx.status().ok())
        return tx.status();
    // failedLine may be null. It is set only when an entry fails, so a failure to begin or to
    // commit leaves it as the caller had it.
    auto failed = [failedLine](int line, RegStatus st) {
        if (failedLine)
            *failedLine = line;
        return st;
    };
    for (const RegFileKey &k : document.keys) {
        if (k.remove) {
            // A key that is already gone is what the file asks for, so NotFound is no failure; the
            // same goes for a removed value below.
            if (RegStatus st = store.deleteTree(k.hive, k.path); !st.ok() && st.code != RegError::NotFound)
                return failed(k.line, st);
            continue;
        }
        RegStatus st;
        // This runs for a key without values too, so a bare key line is enough to make the key.
        // Since keys are handled in order, "[-K]" followed by "[K]" starts K afresh.
        const auto key = store.createKey(k.hive, k.path, KEY_ALL_ACCESS, &st);
        if (!key)
            return failed(k.line, st);
        for (const RegFileValue &v : k.values) {
            st = v.remove ? key->deleteValue(v.value.name) : key->setValue(v.value);
            if (!st.ok() && !(v.remove && st.code == RegError::NotFound))
                return failed(v.line, st);
        }
    }
    return tx.commit();
}

RegStatus exportRegFile(Registry &store, HKEY hive, const QString &path, RegFileDocument &document)
{
    Registry::Transaction tx(store, Registry::Transaction::Read);
    if (!tx.status().ok())
        return tx.status();
    // Keys are added to what document already holds, and those gathered before a failure stay in
    // it, so look at the status before using it.
    RegStatus st = exportTree(store, hive, path, document);
    tx.commit();
    return st;
}

RegStatus exportRegFile(Registry &store, RegFileDocument &document)
{
    Registry::Transaction tx(store, Registry::Transaction::Read);
    if (!tx.status().ok())
        return tx.status();
    // One transaction spans both hives. An error in the first returns at once, and the second is
    // not visited.
    for (const HKEY hive : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE})
        if (RegStatus st = exportTree(store, hive, QString(), document); !st.ok())
            return st;
    tx.commit();
    return RegStatus::success();
}

} // namespace quorvel::platform
