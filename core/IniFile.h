// Reader for INI texts: language files, built-in string and form resources, server
// lists and skins. Sections and keys keep file order; names match case-insensitively,
// as the Windows profile functions do; blanks around names and values are trimmed.
#pragma once

#include "platform/Status.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace quorvel::core {

class IniFile {
public:
    struct Entry {
        QString key;
        QString value;
        bool valid = true;  // false: its line was not valid in the text's encoding
        int line = 0;       // counted from 1
    };
    struct Section {
        QString name;
        QList<Entry> entries;  // file order
    };

    IniFile() = default;

    // Parses UTF-8 text (an optional byte-order mark), or UTF-16 with a byte-order mark
    // (little- or big-endian); LF or CR LF line ends. Never fails: lines that are neither a
    // section header, a comment (";") nor "key=value" are ignored, and a line whose bytes
    // are not valid in the encoding is read with U+FFFD in their place (and noted).
    static IniFile parse(const QByteArray &text);

    // Reads and parses a file that must be a regular file of at most maxBytes (a FIFO or a
    // device is refused rather than waited on), or says why it cannot be read, naming it.
    static constexpr qint64 kDefaultMaxBytes = qint64(16) << 20;
    static platform::Result<IniFile> load(const QString &path, qint64 maxBytes = kDefaultMaxBytes);

    // "FILE:LINE: invalid UTF-8" (or UTF-16) for each line that was not valid in the text's
    // encoding, for a reader who can mend the file.
    QStringList encodingProblems(const QString &fileName) const;

    bool hasSection(const QString &name) const { return findSection(name) != nullptr; }
    QStringList sectionNames() const;
    // Entries of a section in file order; empty when the section is absent. A section
    // that appears twice is one section: the later lines are appended to the first.
    QList<Entry> entries(const QString &section) const;

    // The first entry or value of key in section, or nothing.
    const Entry *findEntry(const QString &section, const QString &key) const;
    std::optional<QString> find(const QString &section, const QString &key) const;
    QString value(const QString &section, const QString &key, const QString &fallback = {}) const;
    // A decimal integer value; fallback when absent or malformed.
    int intValue(const QString &section, const QString &key, int fallback) const;
    // "1"/"0" (and any integer: non-zero is true); fallback when absent or malformed.
    bool boolValue(const QString &section, const QString &key, bool fallback) const;

    // The work lookups have done so far: one step per index probed. Lets a test see that a
    // lookup does not grow with the size of the section.
    qint64 lookupSteps() const { return m_lookupSteps; }

private:
    qsizetype addSection(const QString &name);
    void addEntry(qsizetype section, Entry entry);
    qsizetype sectionIndex(const QString &name) const;  // -1 when absent
    const Section *findSection(const QString &name) const;

    QList<Section> m_sections;
    const char *m_encoding = "UTF-8";
    QList<int> m_invalidLines;  // 1-based
    // Case-folded names to positions, so that a lookup is one probe and not a scan: large
    // language files made reading quadratic. Keys map to their first entry.
    QHash<QString, qsizetype> m_sectionAt;
    QList<QHash<QString, qsizetype>> m_firstEntryAt;  // per section
    mutable qint64 m_lookupSteps = 0;
};

} // namespace quorvel::core
