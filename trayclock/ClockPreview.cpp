#include "trayclock/ClockPreview.h"

#include "platform/desktop/ImageFile.h"
#include "platform/desktop/SystemAppearance.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace quorvel::trayclock {

namespace {

// Where the clock is painted in the box: centred, at least as tall as the taskbar clock.
QPoint clockOrigin(QSize box, const TTrayClockDrawer &drawer, int trayClockHeight)
{
    const QSize required = drawer.GetRequiredSize();
    return {int(std::lrint((box.width() - required.width()) / 2.0)),
            int(std::lrint((box.height() - std::max(trayClockHeight, required.height())) / 2.0))};
}

// The drawer at its origin in the box, over the themed picture.
void paintCentred(QPainter &g, QPoint at, TTrayClockDrawer &drawer, int trayClockHeight, const QImage &themedImage)
{
    const QSize required = drawer.GetRequiredSize();
    g.setRenderHint(QPainter::Antialiasing);
    if (!themedImage.isNull() && trayClockHeight > 0) {
        g.setRenderHint(QPainter::SmoothPixmapTransform);
        g.drawImage(QRect(at.x(), at.y(), required.width(), trayClockHeight), themedImage);
    }
    drawer.Draw(g, at.x(), at.y(), required.width(), trayClockHeight);
}

} // namespace

void PaintTrayClockPreview(QImage &box, TTrayClockDrawer &drawer, int trayClockHeight, const QImage &themedImage)
{
    box.fill(platform::systemColor(platform::SystemColor::ButtonFace));
    QPainter g(&box);
    paintCentred(g, clockOrigin(box.deviceIndependentSize().toSize(), drawer, trayClockHeight), drawer, trayClockHeight, themedImage);
}

void PaintTrayClockPreview(QPainter &g, QSize box, TTrayClockDrawer &drawer, int trayClockHeight,
                           const QImage &themedImage)
{
    const QPoint at = clockOrigin(box, drawer, trayClockHeight);
    const QRect hidden = drawer.OpaqueBackgroundArea(at.x(), at.y(), drawer.GetRequiredSize().width(), trayClockHeight);
    if (!hidden.contains(QRect(QPoint(0, 0), box))) {  // else every pixel is painted again, each second
        g.save();
        g.setCompositionMode(QPainter::CompositionMode_Source);
        g.fillRect(QRect(QPoint(0, 0), box), platform::systemColor(platform::SystemColor::ButtonFace));
        g.restore();
    }
    paintCentred(g, at, drawer, trayClockHeight, themedImage);
}

namespace {

QString missingPicture(const options::TTrayClockBackgroundOptions &bg, const TAbstractClockDrawer &drawer)
{
    if (bg.BackgroundStyle != options::TTrayClockBackgroundOptions::bgsPicture || bg.PictureFilename.isEmpty() ||
        drawer.HasBackgroundImage())
        return {};
    return QStringLiteral("cannot read the background picture \"%1\"").arg(bg.PictureFilename);
}

} // namespace

QString MissingBackgroundPicture(const TTrayClockDrawer &drawer)
{
    QString e = missingPicture(*drawer.Options().Background, drawer);
    const TClockDrawer &defaultClock = drawer.DefaultClockDrawer();
    e = e.isEmpty() ? missingPicture(*defaultClock.Options().Background, defaultClock) : e;
    for (int i = 0; e.isEmpty() && i < drawer.ClockDrawerCount(); ++i)
        e = missingPicture(*drawer.ClockDrawer(i)->Options().Background, *drawer.ClockDrawer(i));
    return e;
}

int TrayClockHeight(const options::TTrayClockPositionOptions &position)
{
    return int(std::clamp<qint64>(qint64(position.TrayClockPosition->Bottom) - position.TrayClockPosition->Top,
                                  -kMaxRequiredSize, kMaxRequiredSize));
}

QImage LoadThemedClockImage(const options::TTrayClockDefaultOptions &defaults)
{
    return defaults.TrayClockThemed ? platform::loadImageFile(defaults.ThemedImageFullFilename) : QImage();
}

} // namespace quorvel::trayclock
