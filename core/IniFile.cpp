#include "core/IniFile.h"

#include <QFile>

namespace quorvel {

IniFile IniFile::parse(const QByteArray &text)
{
    IniFile ini;
    qsizetype current = -1;
    // Editors often save UTF-8 with a byte-order mark, which would hide the first header.
    const QByteArray body = text.startsWith("\xEF\xBB\xBF") ? text.mid(3) : text;
    // Keys before any section header belong to no section and are dropped.
    for (const QByteArray &rawLine : body.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            current = ini.addSection(line.mid(1, line.size() - 2).trimmed());
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0 || current < 0)
            continue;
        ini.addEntry(current, Entry{line.left(eq).trimmed(), line.mid(eq + 1).trimmed()});
    }
    return ini;
}

std::optional<IniFile> IniFile::load(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot read \"%1\": %2").arg(path, f.errorString());
        return std::nullopt;
    }
    return parse(f.readAll());
}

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

QString IniFile::value(const QString &section, const QString &key, const QString &fallback) const
{
    return find(section, key).value_or(fallback);
}

int IniFile::intValue(const QString &section, const QString &key, int fallback) const
{
    const auto v = find(section, key);
    if (!v)
        return fallback;
    bool ok = false;
    const int n = v->toInt(&ok, 10);
    return ok ? n : fallback;
}

bool IniFile::boolValue(const QString &section, const QString &key, bool fallback) const
{
    const auto v = find(section, key);
    if (!v)
        return fallback;
    bool ok = false;
    const int n = v->toInt(&ok, 10);
    return ok ? n != 0 : fallback;
}

} // namespace quorvel
