#include "core/IniFile.h"

#include <QFile>

namespace quorvel {

namespace {
bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
} // namespace

IniFile IniFile::parse(const QByteArray &text)
{
    IniFile ini;
    Section *current = nullptr;
    // Editors often save UTF-8 with a byte-order mark, which would hide the first header.
    const QByteArray body = text.startsWith("\xEF\xBB\xBF") ? text.mid(3) : text;
    // Keys before any section header belong to no section and are dropped.
    for (const QByteArray &rawLine : body.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString name = line.mid(1, line.size() - 2).trimmed();
            current = const_cast<Section *>(ini.findSection(name));
            if (!current) {
                ini.m_sections.append(Section{name, {}});
                current = &ini.m_sections.last();
            }
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0 || !current)
            continue;
        current->entries.append(Entry{line.left(eq).trimmed(), line.mid(eq + 1).trimmed()});
    }
    return ini;
}

platform::Result<IniFile> IniFile::load(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return platform::Status<>::failure(QStringLiteral("Cannot read \"%1\": %2").arg(path, f.errorString()));
    return parse(f.readAll());
}

const IniFile::Section *IniFile::findSection(const QString &name) const
{
    for (const Section &s : m_sections)
        if (sameName(s.name, name))
            return &s;
    return nullptr;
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

std::optional<QString> IniFile::find(const QString &section, const QString &key) const
{
    if (const Section *s = findSection(section))
        for (const Entry &e : s->entries)
            if (sameName(e.key, key))
                return e.value;
    return std::nullopt;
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
