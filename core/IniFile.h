// Reader for INI texts: language files, built-in string and form resources, server
// lists and skins. Sections and keys keep file order; names match case-insensitively,
// as the Windows profile functions do; blanks around names and values are trimmed.
#pragma once

#include "platform/Status.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace quorvel {

class IniFile {
public:
    struct Entry {
        QString key;
        QString value;
    };
    struct Section {
        QString name;
        QList<Entry> entries;  // file order
    };

    IniFile() = default;

    // Parses UTF-8 text (LF or CR LF line ends, an optional byte-order mark). Never fails: lines that are neither a
    // section header, a comment (";") nor "key=value" are ignored.
    static IniFile parse(const QByteArray &text);

    // Reads and parses a file, or says why it cannot be read, naming the file.
    static platform::Result<IniFile> load(const QString &path);

    bool hasSection(const QString &name) const { return findSection(name) != nullptr; }
    QStringList sectionNames() const;
    // Entries of a section in file order; empty when the section is absent. A section
    // that appears twice is one section: the later lines are appended to the first.
    QList<Entry> entries(const QString &section) const;

    // The first value of key in section, or nothing.
    std::optional<QString> find(const QString &section, const QString &key) const;
    QString value(const QString &section, const QString &key, const QString &fallback = {}) const;
    // A decimal integer value; fallback when absent or malformed.
    int intValue(const QString &section, const QString &key, int fallback) const;
    // "1"/"0" (and any integer: non-zero is true); fallback when absent or malformed.
    bool boolValue(const QString &section, const QString &key, bool fallback) const;

private:
    const Section *findSection(const QString &name) const;
    QList<Section> m_sections;
};

} // namespace quorvel
