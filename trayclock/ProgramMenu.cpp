#include "trayclock/ProgramMenu.h"

#include "platform/desktop/RuntimeFolder.h"

#include <QFile>
#include <QSaveFile>

namespace quorvel::trayclock {

namespace {

constexpr qint64 kMaxMenuBytes = 64 * 1024;

const char kKinds[] = {'I', 'S', 'M'};

QString fileName(const QString &folder) { return folder + QStringLiteral("/menu"); }

} // namespace

QByteArray encodeMenu(const QList<MenuEntry> &entries)
{
    QByteArray text;
    for (const MenuEntry &entry : entries) {
        QString caption = entry.caption;
        caption.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '))
            .replace(QLatin1Char('\r'), QLatin1Char(' '));
        text += kKinds[int(entry.kind)];
        text += '\t' + QByteArray::number(entry.depth) + '\t' + caption.toUtf8() + '\n';
    }
    return text;
}

std::optional<QList<MenuEntry>> decodeMenu(const QByteArray &text)
{
    QList<MenuEntry> entries;
    bool inSubmenu = false;
    for (const QByteArray &line : text.split('\n')) {
        if (line.isEmpty())
            continue;
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() != 3 || fields[0].size() != 1)
            return std::nullopt;
        const char *kind = std::find(std::begin(kKinds), std::end(kKinds), fields[0][0]);
        bool number = false;
        const int depth = fields[1].toInt(&number);
        if (kind == std::end(kKinds) || !number || depth < 0 || depth > 1 || (depth == 1 && !inSubmenu))
            return std::nullopt;
        MenuEntry entry{MenuEntry::Kind(kind - kKinds), depth, QString::fromUtf8(fields[2])};
        if (entry.kind == MenuEntry::Kind::Submenu && depth == 1)
            return std::nullopt;  // one level of submenus, as the program's menu has
        if (depth == 0)
            inSubmenu = entry.kind == MenuEntry::Kind::Submenu;
        entries << entry;
    }
    return entries;
}

platform::Status<> writeMenuFile(const QList<MenuEntry> &entries)
{
    const platform::Result<QString> folder = platform::runtimeFolder();
    if (!folder)
        return folder.status();
    QSaveFile file(fileName(*folder));
    if (!file.open(QIODevice::WriteOnly) || file.write(encodeMenu(entries)) < 0 || !file.commit())
        return platform::Status<>::failure(QStringLiteral("the menu for the tray icon cannot be written to %1: %2")
                                               .arg(file.fileName(), file.errorString()));
    return {};
}

std::optional<QList<MenuEntry>> readMenuFile()
{
    const platform::Result<QString> folder = platform::runtimeFolder();
    if (!folder)
        return std::nullopt;
    QFile file(fileName(*folder));
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxMenuBytes)
        return std::nullopt;
    return decodeMenu(file.readAll());
}

} // namespace quorvel::trayclock
