/*
 * Gives clock drawers their shared groundwork: margins taken from border options, the time to
 * show, and the background behind the text. A background goes through DrawBackground, which fills
 * a solid colour directly and, for a gradient or picture, either copies a kept image or paints
 * straight onto the target. Both ways end in paintBackground, so they share one set of drawing
 * rules. The kept image and its key are replaced from const methods, so drawing calls on one
 * drawer must not overlap in different threads.
 */
#include "trayclock/AbstractClockDrawer.h"

#include "options/TrayClockOptions.h"
#include "platform/desktop/ImageFile.h"
#include "platform/desktop/SystemAppearance.h"
#include "trayclock/LogCategory.h"

#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <stdexcept>

using namespace quorvel::core;

namespace quorvel::trayclock {

using options::TTrayClockBackgroundOptions;

// A failed load also drops the image held before. The kept background needs no reset here, because
// its key includes the image's cacheKey.
bool TAbstractClockDrawer::LoadBackgroundImage(const QString &fileName)
{
    m_backgroundImage = platform::loadImageFile(fileName);
    return !m_backgroundImage.isNull();
}

QSize TAbstractClockDrawer::GetRequiredSize() const
{
    // Until m_ready is set, the size is (-1, -1), which QSize counts as invalid.
    return m_ready ? QSize(m_requiredWidth, m_requiredHeight) : QSize(-1, -1);
}

UtcTime TAbstractClockDrawer::Now() const
{
    // A fixed time in the text source takes the place of the system clock.
    return m_textSource.fixedTime ? *m_textSource.fixedTime : currentUtcTime();
}

void TAbstractClockDrawer::FreeResources()
{
    m_backgroundImage = QImage();
    m_kept = QImage();
    m_keptKey = {};
}

void TAbstractClockDrawer::ResetSizes()
{
    m_marginTop = m_marginBottom = m_marginLeft = m_marginRight = 0;
    m_requiredWidth = m_requiredHeight = 0;
    // AddBorder only ever sets this flag, so it has to be cleared here before margins are gathered
    // anew.
    m_marginsBounded = false;
}

void TAbstractClockDrawer::AddBorder(const options::TTrayClockBorderOptions *border, int &top, int &bottom, int &left,
                                     int &right)
{
    if (!border)
        return;
    // The limits are applied to a copy, so the user's stored options keep their values.
    options::TTrayClockBorderOptions bounded;
    bounded.CopyFrom(*border);
    for (int *v : {&bounded.GeneralVal, &bounded.VerticalVal, &bounded.HorizontalVal, &bounded.TopVal, &bounded.BottomVal,
                   &bounded.LeftVal, &bounded.RightVal})
        *v = std::clamp(*v, -kMarginValueRange, kMarginValueRange);
    // Only the values its style uses count.
    int asStored[4] = {0, 0, 0, 0}, drawn[4] = {0, 0, 0, 0};
    // Both versions are applied to zeros and compared, so the flag is raised only when a limit
    // changes the resulting margins; an excessive value that the border's style ignores does not
    // raise it.
    options::ApplyBorder(border, asStored[0], asStored[1], asStored[2], asStored[3]);
    options::ApplyBorder(&bounded, drawn[0], drawn[1], drawn[2], drawn[3]);
    if (!std::equal(std::begin(asStored), std::end(asStored), std::begin(drawn)))
        m_marginsBounded = true;
    options::ApplyBorder(&bounded, top, bottom, left, right);
}

namespace {

// The painter's state back as it was, also when painting throws.
struct PainterState {
    explicit PainterState(QPainter &painter) : g(painter) { g.save(); }
    ~PainterState() { g.restore(); }
    // A copy would call restore() a second time for a single save().
    PainterState(const PainterState &) = delete;
    PainterState &operator=(const PainterState &) = delete;
    QPainter &g;
};

// Whether a picture painted once can stand in for painting the area again: only where it
// lands on whole device pixels unscaled, blends as painted, and lies on the device, which
// bounds the picture kept.
bool copyLandsAsPainted(const QPainter &g, const QRect &area)
{
    const QTransform t = g.deviceTransform();
    // Scaling, rotation or a fractional offset would resample the copy: an offset of 10.5 fails
    // because its whole part is 10. Opacity and blend mode must be the defaults, since a picture
    // painted first and blended afterwards can differ from painting in place.
    if (t.type() > QTransform::TxTranslate || t.dx() != std::trunc(t.dx()) || t.dy() != std::trunc(t.dy()) ||
        g.compositionMode() != QPainter::CompositionMode_SourceOver || g.opacity() != 1.0 || !g.device())
        return false;
    const QRect onDevice = area.translated(int(t.dx()), int(t.dy()));
    return QRect(0, 0, g.device()->width(), g.device()->height()).contains(onDevice);
}

} // namespace

// False means no options or a failed painting; an empty area counts as done. Otherwise the result
// tells whether the painter is still active. Exceptions from std::exception end here and do not
// reach the caller.
bool TAbstractClockDrawer::DrawBackground(const TTrayClockBackgroundOptions *background, QPainter &g, int x, int y,
                                          int w, int h) const
{
    if (!background)
        return false;
    if (w <= 0 || h <= 0)
        return true;
    try {
        const int style = background->BackgroundStyle;
        if (style == TTrayClockBackgroundOptions::bgsSolidColorFill) {
            g.fillRect(QRect(x, y, w, h), platform::colorFromValue(background->SolidColor));
        } else if (style == TTrayClockBackgroundOptions::bgsGradientFill ||
                   (style == TTrayClockBackgroundOptions::bgsPicture && HasBackgroundImage())) {
            // The copy needs no saved state, because drawImage leaves the painter's settings
            // alone; paintBackground moves the origin and may set render hints.
            if (copyLandsAsPainted(g, QRect(x, y, w, h))) {
                g.drawImage(QPoint(x, y), keptBackground(*background, w, h));
            } else {
                const PainterState saved(g);
                paintBackground(*background, g, x, y, w, h);
            }
        }  // bgsNone and values outside the type paint nothing
        return g.isActive();
    } catch (const std::exception &e) {
        // The clock's text is still painted over whatever background there is.
        qCInfo(lcTrayClock) << "background not painted:" << e.what();
        return false;
    }
}

const QImage &TAbstractClockDrawer::keptBackground(const TTrayClockBackgroundOptions &background, int w, int h) const
{
    const bool gradient = background.BackgroundStyle == TTrayClockBackgroundOptions::bgsGradientFill;
    // Only fields that matter to the current style are filled in, the others keep their defaults.
    // Changing a gradient colour while a picture is shown therefore does not force a repaint,
    // whereas a new size or a newly loaded image does.
    KeptBackgroundKey key{.style = background.BackgroundStyle, .size = QSize(w, h)};
    if (gradient) {
        key.direction = background.GradientDirection;
        key.color1 = background.GradientColor1;
        key.color2 = background.GradientColor2;
    } else {
        key.position = background.PicturePosition;
        key.picture = m_backgroundImage.cacheKey();
    }
    if (key == m_keptKey && !m_kept.isNull())
        return m_kept;
    m_keptKey = {};  // nothing kept should painting fail half-way
    m_kept = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    if (m_kept.isNull())
        throw std::runtime_error("no memory for the background");
    // A centred picture smaller than the area, or one with transparency, leaves pixels through
    // which the target must show when the copy is blended.
    m_kept.fill(Qt::transparent);
    QPainter p(&m_kept);
    paintBackground(background, p, 0, 0, w, h);
    // Painting has to be finished before the image is handed out, and the key is set last, so that
    // it only ever describes a complete picture.
    p.end();
    m_keptKey = key;
    return m_kept;
}

// Gradients and pictures; the painter is changed, the caller saves and restores it.
void TAbstractClockDrawer::paintBackground(const TTrayClockBackgroundOptions &background, QPainter &g, int x, int y,
                                           int w, int h) const
{
    if (background.BackgroundStyle == TTrayClockBackgroundOptions::bgsGradientFill) {
        // The gradient spans (-1, -1, w + 1, h + 1), so both end colours lie just outside.
        const bool vertical = background.GradientDirection == TTrayClockBackgroundOptions::gdVertical;
        // With w = 100 a horizontal gradient runs from x = -1 to x = 100 with y fixed; a vertical
        // one fixes x and runs y from -1 to h.
        QLinearGradient gradient(-1, -1, vertical ? -1 : w, vertical ? h : -1);
        gradient.setColorAt(0, platform::colorFromValue(background.GradientColor1));
        gradient.setColorAt(1, platform::colorFromValue(background.GradientColor2));
        // The gradient's points are relative to the area's corner, so the origin moves there
        // first.
        g.translate(x, y);
        g.fillRect(QRect(0, 0, w, h), gradient);
    } else {
        drawPicture(background.PicturePosition, g, x, y, w, h);
    }
}

void TAbstractClockDrawer::drawPicture(int position, QPainter &g, int x, int y, int w, int h) const
{
    const QImage &image = m_backgroundImage;
    switch (position) {
    case TTrayClockBackgroundOptions::ppStretch:
        // Width and height are scaled separately, so the picture's proportions are not kept.
        g.setRenderHint(QPainter::SmoothPixmapTransform);
        g.drawImage(QRect(x, y, w, h), image);
        return;
    case TTrayClockBackgroundOptions::ppCenter: {
        // 1:1; a picture larger than the area shows its central part.
        auto axis = [](int imageSize, int areaSize, int at, int &source, int &dest, int &length) {
            // An image 300 wide in an area of 200 is read from 50 for 200 pixels; one 100 wide in
            // an area of 200 at 10 is drawn whole at 60. In the default rounding mode lrint takes
            // halves to the even number, so a difference of 5 gives 2.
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
        // Each axis is decided alone: a wide, low picture is cropped at the sides and centred
        // vertically.
        axis(image.width(), w, x, sx, dx, sw);
        axis(image.height(), h, y, sy, dy, sh);
        g.drawImage(QRect(dx, dy, sw, sh), image, QRect(sx, sy, sw, sh));
        return;
    }
    default:  // ppTile and values outside the type: the first tile at the top-left corner
        // A brush's pattern starts at the painter's origin; without this move the tiles would not
        // begin at the area's corner.
        g.translate(x, y);
        g.fillRect(QRect(0, 0, w, h), QBrush(image));
        return;
    }
}

} // namespace quorvel::trayclock
