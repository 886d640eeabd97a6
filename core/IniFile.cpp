/*
 * Reads INI text into ordered sections and entries and answers lookups by name. The bytes are
 * first cut into lines in the encoding that the byte-order mark selects, and each line is decoded
 * alone; the parser then files entries under the latest header. Adding sections and entries also
 * fills case-folded indexes, which the lookups probe instead of scanning. The typed getters all go
 * through the same first-entry lookup and differ only in how they convert the text and when they
 * fall back.
 */
#include "core/IniFile.h"

#include "platform/system/FileRead.h"

#include <QStringDecoder>

namespace quorvel::core {

namespace {

struct Line {
    QString text;
    bool valid;  // false: read with U+FFFD for the bytes that could not be decoded
};

struct Decoded {
    const char *encoding;
    QList<Line> lines;
};

struct Encoding {
    const char *name;
    QStringDecoder::Encoding codec;
    QByteArrayView byteOrderMark;
    QByteArrayView lineFeed;  // one code unit
};

// Editors save UTF-8 with or without a byte-order mark (which would hide the first
// header), and "Unicode" text as UTF-16 with one.
const Encoding kEncodings[] = {
    {"UTF-16", QStringDecoder::Utf16LE, QByteArrayView("\xFF\xFE", 2), QByteArrayView("\n\0", 2)},
    {"UTF-16", QStringDecoder::Utf16BE, QByteArrayView("\xFE\xFF", 2), QByteArrayView("\0\n", 2)},
    {"UTF-8", QStringDecoder::Utf8, QByteArrayView("\xEF\xBB\xBF", 3), QByteArrayView("\n", 1)},
};
// The choice when no byte-order mark matches; the index depends on the order of the table.
const Encoding &kUtf8 = kEncodings[2];

// One line decoded alone, so that a fault is told with its line.
Line decodeLine(const Encoding &encoding, QByteArrayView bytes)
{
    // Stateless makes a sequence cut off at the line's end an error here rather than carrying it
    // over. ConvertInitialBom keeps a U+FEFF that begins a line, since the file's own mark is
    // already removed.
    QStringDecoder decoder(encoding.codec, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder(bytes);
    // Qt's UTF-16 decoder reports neither an odd byte nor an unpaired surrogate.
    const bool valid = !decoder.hasError() && bytes.size() % encoding.lineFeed.size() == 0 && QStringView(text).isValidUtf16();
    return Line{std::move(text), valid};
}

Decoded decodeLines(QByteArrayView text)
{
    const Encoding *encoding = &kUtf8;
    for (const Encoding &e : kEncodings)
        if (text.startsWith(e.byteOrderMark)) {
            encoding = &e;
            text = text.sliced(e.byteOrderMark.size());
            break;
        }
    const qsizetype unit = encoding->lineFeed.size();
    Decoded decoded{encoding->name, {}};
    qsizetype start = 0;
    for (qsizetype i = text.indexOf(encoding->lineFeed); i >= 0; i = text.indexOf(encoding->lineFeed, i + 1)) {
        // In little-endian text the units 0x0A41 0x4200 are the bytes 41 0A 00 42: the pattern
        // matches at offset 1, which is odd, so the search goes on from the next byte.
        if (i % unit != 0)
            continue;  // the bytes of two UTF-16 code units, not a line feed
        decoded.lines.append(decodeLine(*encoding, text.sliced(start, i - start)));
        start = i + unit;
    }
    // The rest after the last line feed, possibly empty, so even empty input yields one line.
    decoded.lines.append(decodeLine(*encoding, text.sliced(start)));
    return decoded;
}

} // namespace

IniFile IniFile::parse(const QByteArray &text)
{
    IniFile ini;
    const Decoded decoded = decodeLines(text);
    ini.m_encoding = decoded.encoding;
    qsizetype current = -1;
    for (qsizetype n = 0; n < decoded.lines.size(); ++n) {
        const bool valid = decoded.lines[n].valid;
        // Noted before any filtering, so a badly encoded comment or ignored line is reported too.
        if (!valid)
            ini.m_invalidLines.append(int(n + 1));
        // Trimming also removes the CR that a CR LF ending leaves behind.
        const QString line = decoded.lines[n].text.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // A repeated header returns the earlier position, so its entries join the first
            // section.
            current = ini.addSection(line.mid(1, line.size() - 2).trimmed());
            continue;
        }
        // Keys before any section header belong to no section and are dropped.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0 || current < 0)
            continue;
        // Only the first "=" splits: "a=b=c" gives key "a" and value "b=c".
        ini.addEntry(current, Entry{line.left(eq).trimmed(), line.mid(eq + 1).trimmed(), valid, int(n + 1)});
    }
    return ini;
}

QStringList IniFile::encodingProblems(const QString &fileName) const
{
    QStringList problems;
    for (int line : m_invalidLines)
        problems << QStringLiteral("%1:%2: invalid %3").arg(fileName).arg(line).arg(QLatin1String(m_encoding));
    return problems;
}

// Only a failed read is an error; encoding faults stay in the result for encodingProblems.
platform::Result<IniFile> IniFile::load(const QString &path, qint64 maxBytes)
{
    const platform::Result<QByteArray> bytes = platform::readRegularFile(path, maxBytes);
    if (!bytes)
        return bytes.status();
    return parse(*bytes);
}

// m_sections and m_firstEntryAt grow together, so one position serves both. A repeated name keeps
// its first spelling.
qsizetype IniFile::addSection(const QString &name)
{
    const QString folded = name.toCaseFolded();
    if (const auto it = m_sectionAt.constFind(folded); it != m_sectionAt.cend())
        return *it;
    m_sectionAt.insert(folded, m_sections.size());
    m_sections.append(Section{name, {}});
    m_firstEntryAt.append(QHash<QString, qsizetype>());
    return m_sections.size() - 1;
}

void IniFile::addEntry(qsizetype section, Entry entry)
{
    QList<Entry> &entries = m_sections[section].entries;
    QHash<QString, qsizetype> &first = m_firstEntryAt[section];
    const QString folded = entry.key.toCaseFolded();
    // The size before the append is the new entry's position. After "A=1" and "a=2", lookups give
    // 1, while entries() lists both.
    if (!first.contains(folded))
        first.insert(folded, entries.size());
    entries.append(std::move(entry));
}

qsizetype IniFile::sectionIndex(const QString &name) const
{
    ++m_lookupSteps;
    return m_sectionAt.value(name.toCaseFolded(), -1);
}

const IniFile::Section *IniFile::findSection(const QString &name) const
{
    const qsizetype i = sectionIndex(name);
    return i < 0 ? nullptr : &m_sections[i];
}

QStringList IniFile::sectionNames() const
{
    QStringList names;
    for (const Section &s : m_sections)
        names.append(s.name);
    return names;
}

QList<IniFile::Entry> IniFile::entries(const QString &section) const
{
    const Section *s = findSection(section);
    return s ? s->entries : QList<Entry>{};
}

// The pointer refers into this object's own list, so it must not outlive the object. A missing
// section costs one step, otherwise two.
const IniFile::Entry *IniFile::findEntry(const QString &section, const QString &key) const
{
    const qsizetype s = sectionIndex(section);
    if (s < 0)
        return nullptr;
    ++m_lookupSteps;
    const auto it = m_firstEntryAt[s].constFind(key.toCaseFolded());
    return it == m_firstEntryAt[s].cend() ? nullptr : &m_sections[s].entries[*it];
}

std::optional<QString> IniFile::find(const QString &section, const QString &key) const
{
    const Entry *e = findEntry(section, key);
    return e ? std::optional<QString>(e->value) : std::nullopt;
}

// A key present with nothing after "=" gives an empty string, not the fallback.
QString IniFile::value(const QString &section, const QString &key, const QString &fallback) const
{
    return find(section, key).value_or(fallback);
}

// Base 10 is fixed: "010" is 10, while "0x10", an empty value or one too large for int gives the
// fallback.
int IniFile::intValue(const QString &section, const QString &key, int fallback) const
{
    const auto v = find(section, key);
    if (!v)
        return fallback;
    bool ok = false;
    const int n = v->toInt(&ok, 10);
    return ok ? n : fallback;
}

// Words such as "true" are not integers and give the fallback; "-1" is true.
bool IniFile::boolValue(const QString &section, const QString &key, bool fallback) const
{
    const auto v = find(section, key);
    if (!v)
        return fallback;
    bool ok = false;
    const int n = v->toInt(&ok, 10);
    return ok ? n != 0 : fallback;
}

} // namespace quorvel::core
