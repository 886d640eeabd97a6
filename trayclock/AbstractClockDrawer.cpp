#include "trayclock/AbstractClockDrawer.h"

#include "options/TrayClockOptions.h"
#include "platform/desktop/ImageFile.h"
#include "platform/desktop/SystemAppearance.h"
#include "trayclock/LogCategory.h"

#include <QLinearGradient>
#include <QPainter>
#include <cmath>

using namespace quorvel::core;

namespace quorvel::trayclock {

using options::TTrayClockBackgroundOptions;

bool TAbstractClockDrawer::LoadBackgroundImage(const QString &fileName)
{
    m_backgroundImage = platform::loadImageFile(fileName);
    return !m_backgroundImage.isNull();
}

QSize TAbstractClockDrawer::GetRequiredSize() const
{
    return m_ready ? QSize(m_requiredWidth, m_requiredHeight) : QSize(-1, -1);
}

UtcTime TAbstractClockDrawer::Now() const
{
    return m_textSource.fixedTime ? *m_textSource.fixedTime : currentUtcTime();
}

void TAbstractClockDrawer::FreeResources()
{
    m_backgroundImage = QImage();
}

void TAbstractClockDrawer::ResetSizes()
{
    m_marginTop = m_marginBottom = m_marginLeft = m_marginRight = 0;
    m_requiredWidth = m_requiredHeight = 0;
}

bool TAbstractClockDrawer::DrawBackground(const TTrayClockBackgroundOptions *background, QPainter &g, int x, int y,
                                          int w, int h) const
{
    if (!background)
        return false;
    if (w <= 0 || h <= 0)
        return true;
    try {
        g.save();
        switch (background->BackgroundStyle) {
        case TTrayClockBackgroundOptions::bgsSolidColorFill:
            g.fillRect(QRect(x, y, w, h), platform::colorFromValue(background->SolidColor));
            break;
        case TTrayClockBackgroundOptions::bgsGradientFill: {
            // The gradient spans (-1, -1, w + 1, h + 1), so both end colours lie just outside.
            const bool vertical = background->GradientDirection == TTrayClockBackgroundOptions::gdVertical;
            QLinearGradient gradient(-1, -1, vertical ? -1 : w, vertical ? h : -1);
            gradient.setColorAt(0, platform::colorFromValue(background->GradientColor1));
            gradient.setColorAt(1, platform::colorFromValue(background->GradientColor2));
            g.translate(x, y);
            g.fillRect(QRect(0, 0, w, h), gradient);
            break;
        }
        case TTrayClockBackgroundOptions::bgsPicture:
            if (HasBackgroundImage())
                drawPicture(background->PicturePosition, g, x, y, w, h);
            break;
        default:  // bgsNone and values outside the type
            break;
        }
        g.restore();
        return g.isActive();
    } catch (const std::exception &e) {
        // The clock's text is still painted over whatever background there is.
        qCInfo(lcTrayClock) << "background not painted:" << e.what();
        g.restore();
        return false;
    }
}

void TAbstractClockDrawer::drawPicture(int position, QPainter &g, int x, int y, int w, int h) const
{
    const QImage &image = m_backgroundImage;
    switch (position) {
    case TTrayClockBackgroundOptions::ppStretch:
        g.setRenderHint(QPainter::SmoothPixmapTransform);
        g.drawImage(QRect(x, y, w, h), image);
        return;
    case TTrayClockBackgroundOptions::ppCenter: {
        // 1:1; a picture larger than the area shows its central part.
        auto axis = [](int imageSize, int areaSize, int at, int &source, int &dest, int &length) {
            if (imageSize > areaSize) {
                source = int(std::lrint((imageSize - areaSize) / 2.0));
                dest = at;
                length = areaSize;
            } else {
                source = 0;
                dest = at + int(std::lrint((areaSize - imageSize) / 2.0));
                length = imageSize;
            }
        };
        int sx, dx, sw, sy, dy, sh;
        axis(image.width(), w, x, sx, dx, sw);
        axis(image.height(), h, y, sy, dy, sh);
        g.drawImage(QRect(dx, dy, sw, sh), image, QRect(sx, sy, sw, sh));
        return;
    }
    default:  // ppTile and values outside the type: the first tile at the top-left corner
        g.translate(x, y);
        g.fillRect(QRect(0, 0, w, h), QBrush(image));
        return;
    }
}

} // namespace quorvel::trayclock
