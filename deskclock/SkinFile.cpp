/*
 * Finds analog clock skins and reads them. find turns a skin's name into a path; read loads that
 * path as INI text and fills a SkinFile, joining image names to the skin's own folder. The images
 * themselves are not opened or checked here.
 */
#include "deskclock/SkinFile.h"

#include "core/IniFile.h"
#include "platform/system/DataFolder.h"

#include <QDir>
#include <QFileInfo>

using namespace quorvel::core;

namespace quorvel::deskclock {

namespace {
const QString kSection = QStringLiteral("Clock");

// Names are relative to the skin's folder; skins written on Windows may use "\".
QString imagePath(const IniFile &ini, const QDir &folder, const QString &key)
{
    QString name = ini.value(kSection, key);
    // Joining an empty name would give the folder itself, which would look like an image path.
    if (name.isEmpty())
        return {};
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // An absolute name comes back unchanged.
    return folder.filePath(name);
}
} // namespace

platform::Result<SkinFile> SkinFile::read(const QString &fileName)
{
    const platform::Result<IniFile> loaded = IniFile::load(fileName, kMaxBytes);
    if (!loaded)
        return loaded.status();
    const IniFile &ini = *loaded;
    const QDir folder = QFileInfo(fileName).absoluteDir();
    SkinFile skin;
    skin.face = imagePath(ini, folder, QStringLiteral("face"));
    skin.unknown = imagePath(ini, folder, QStringLiteral("unknown"));
    skin.secondHand = imagePath(ini, folder, QStringLiteral("s_hand"));
    skin.minuteHand = imagePath(ini, folder, QStringLiteral("m_hand"));
    skin.hourHand = imagePath(ini, folder, QStringLiteral("h_hand"));
    skin.secondHandDy = ini.intValue(kSection, QStringLiteral("s_hand_dy"), 0);
    skin.minuteHandDy = ini.intValue(kSection, QStringLiteral("m_hand_dy"), 0);
    skin.hourHandDy = ini.intValue(kSection, QStringLiteral("h_hand_dy"), 0);
    return skin;
}

QString SkinFile::find(const QString &name)
{
    // A match from the working folder wins over the data folders, and an absolute path is never
    // searched for, even when nothing is there.
    if (QFileInfo::exists(name) || QDir::isAbsolutePath(name))
        return name;
    for (const QString &folder : platform::dataSearchPath()) {
        const QString candidate = QDir(folder).filePath(name);
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    return name;
}

} // namespace quorvel::deskclock
