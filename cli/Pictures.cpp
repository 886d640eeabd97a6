// The stored tray clock drawn as the panel shows it, and PNG files written whole or not at all.
#include "cli/Pictures.h"

#include "cli/Commands.h"
#include "cli/StoredSettings.h"
#include "options/SettingsKeys.h"
#include "platform/desktop/ImageFile.h"
#include "trayclock/PanelPicture.h"

namespace quorvel::cli {

platform::Result<StoredTrayClock> loadStoredTrayClock()
{
    QString error;
    StoredTrayClock tray;
    tray.schema = loadSchema<options::TTrayClockLayoutSchema>(QStringLiteral("TrayClock\\LayoutSchema"), error);
    const QString defaultsName = QStringLiteral("TrayClock\\Defaults");
    tray.defaults = options::TZintOptions::CreateAt<options::TTrayClockDefaultOptions>(
        options::HKEY_CURRENT_USER, options::SettingsKey(defaultsName));
    loadStored(*tray.defaults, defaultsName, error);
    if (!error.isEmpty())
        return platform::Status<>::failure(error);
    return tray;
}

Picture drawTrayClock(const StoredTrayClock &tray, core::UtcTime at, std::optional<int> width, std::optional<int> height,
                      qreal scale)
{
    return trayclock::drawPanelPicture(tray.layout(), *tray.defaults, at, width, height, scale);
}

platform::Status<> writePng(const QImage &image, const QString &file)
{
    if (file != QLatin1String("-"))
        return trayclock::writePngFile(image, file);
    const platform::Result<QByteArray> png = trayclock::encodePng(image);
    if (!png)
        return png.status();
    outBytes(*png);
    return platform::Status<>::success();
}

} // namespace quorvel::cli
