// The stored tray clock drawn as the panel shows it, and PNG files written whole or not at all.
#include "cli/Pictures.h"

#include "cli/Commands.h"
#include "cli/StoredSettings.h"
#include "options/SettingsKeys.h"
#include "platform/desktop/ImageFile.h"
#include "platform/desktop/SystemAppearance.h"
#include "trayclock/ClockPreview.h"
#include "trayclock/TrayClockDrawer.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <cerrno>
#include <cstring>

namespace quorvel::cli {

namespace {

// Turns the stored tray clock into an image and images into PNG data. loadStoredTrayClock gathers
// the layout and defaults, drawTrayClock measures and paints them, and writePng encodes any image
// for a file or standard output. Failures come back as messages in the result, so callers test it
// before using the value.
Picture noPicture(const QString &why) { return platform::Status<>::failure(why); }

} // namespace

platform::Result<StoredTrayClock> loadStoredTrayClock()
{
    // Shared by both loads: loadStored fills it only while it is empty, so the first failure is
    // the one told.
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
                      int scale)
{
    using namespace quorvel::trayclock;
    TTrayClockDrawer drawer;
    drawer.SetTextSource({at, nullptr});
    drawer.Prepare(&tray.layout(), tray.defaults->DefaultFont);
    if (const QString e = MissingBackgroundPicture(drawer); !e.isEmpty())
        return noPicture(e);
    const QSize required = drawer.GetRequiredSize();
    // The box grows to the request but never shrinks below the layout: a required height of 30
    // stays 30 when 24 is asked and becomes 40 when 40 is asked.
    const QSize box(std::max(width.value_or(0), required.width()), std::max(height.value_or(0), required.height()));
    if (box.isEmpty())
        return noPicture(QStringLiteral("the tray clock layout has nothing to draw (its size is %1 x %2)")
                             .arg(required.width()).arg(required.height()));
    // Widening the first factor makes the whole product 64-bit; 50000 x 50000 would overflow an
    // int. Tested before the image is allocated.
    if (qint64(box.width()) * box.height() * scale * scale > platform::kMaxImagePixels)
        return noPicture(QStringLiteral("the tray clock layout needs %1 x %2 pixels, more than a picture may hold")
                             .arg(box.width() * scale).arg(box.height() * scale));
    const QImage themed = LoadThemedClockImage(*tray.defaults);
    // A null picture is an error only when the defaults ask for the themed clock.
    if (tray.defaults->TrayClockThemed && themed.isNull())
        return noPicture(QStringLiteral("cannot read the themed clock picture \"%1\"").arg(tray.defaults->ThemedImageFullFilename));
    // As a widget paints itself on a backing store of that scale.
    QImage image(box * scale, QImage::Format_ARGB32);
    // Set before the painter starts, so that painting stays in unscaled units: a 90 x 30 box at
    // scale 2 fills 180 x 60 pixels.
    image.setDevicePixelRatio(scale);
    image.fill(platform::systemColor(platform::SystemColor::ButtonFace));
    QPainter g(&image);
    // Gets the height asked for, not the box's, which may be larger.
    PaintTrayClockPreview(g, box, drawer, height.value_or(required.height()), themed);
    g.end();
    image.setDevicePixelRatio(1);  // a PNG of scale times as many pixels
    return image;
}

platform::Status<> writePng(const QImage &image, const QString &file)
{
    // Encoding comes first, so a failure here leaves the target untouched.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        return platform::Status<>::failure(QStringLiteral("cannot encode the picture: %1").arg(writer.errorString()));
    if (file == QLatin1String("-")) {
        outBytes(png);
        return platform::Status<>::success();
    }
    const auto cannotWrite = [&](const QString &why) {
        return platform::Status<>::failure(QStringLiteral("cannot write \"%1\": %2").arg(file, why));
    };
    QSaveFile save(file);
    // Unbuffered, so that a full disk shows in write below, while errno still tells the reason.
    if (!save.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return cannotWrite(save.errorString());
    // Cleared so that an older error is not blamed for this write.
    errno = 0;
    if (save.write(png) != png.size()) {
        // QSaveFile reports a refused write as "Unknown error"; the system says why.
        const QString why = errno ? QString::fromLocal8Bit(std::strerror(errno)) : save.errorString();
        // Comes after the reason is taken, as further calls may change errno.
        save.cancelWriting();
        return cannotWrite(why);
    }
    if (!save.commit())
        return cannotWrite(save.errorString());
    return platform::Status<>::success();
}

} // namespace quorvel::cli
