// The panel picture: the tray clock preview's painting at a panel's height, and its texts.
#include "trayclock/PanelPicture.h"

#include "core/FormatElements.h"
#include "platform/desktop/ImageFile.h"
#include "platform/desktop/SystemAppearance.h"
#include "platform/system/FileRead.h"
#include "trayclock/ClockPreview.h"
#include "trayclock/TrayClockDrawer.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QtMath>
#include <algorithm>
#include <chrono>

namespace quorvel::trayclock {

namespace {

Picture noPicture(const QString &why) { return platform::Status<>::failure(why); }

qint64 stepOf(const QStringList &formats)
{
    const bool seconds = std::any_of(formats.begin(), formats.end(), [](const QString &f) {
        return core::FormatChangeInterval(f) == core::ChangeInterval::EverySecond;
    });
    return seconds ? 1000 : 60000;
}

} // namespace

PanelPainter::PanelPainter() = default;
PanelPainter::~PanelPainter() = default;

platform::Status<> PanelPainter::prepare(const options::TTrayClockLayoutOptions &layout,
                                         const options::TTrayClockDefaultOptions &defaults)
{
    m_drawer = std::make_unique<TTrayClockDrawer>();
    m_drawer->Prepare(&layout, defaults.DefaultFont);
    m_themed = LoadThemedClockImage(defaults);
    if (const QString e = MissingBackgroundPicture(*m_drawer); !e.isEmpty())
        m_prepared = platform::Status<>::failure(e);
    else if (defaults.TrayClockThemed && m_themed.isNull())
        m_prepared = platform::Status<>::failure(
            QStringLiteral("cannot read the themed clock picture \"%1\"").arg(defaults.ThemedImageFullFilename));
    else
        m_prepared = platform::Status<>::success();
    return m_prepared;
}

Picture PanelPainter::draw(core::UtcTime at, std::optional<int> width, std::optional<int> height, qreal scale)
{
    if (!m_prepared)
        return m_prepared;
    m_drawer->SetTextSource({at, nullptr});
    const QSize required = m_drawer->GetRequiredSize();
    const QSize box(std::max(width.value_or(0), required.width()), std::max(height.value_or(0), required.height()));
    if (box.isEmpty())
        return noPicture(QStringLiteral("the tray clock layout has nothing to draw (its size is %1 x %2)")
                             .arg(required.width()).arg(required.height()));
    const QSize pixels(qCeil(box.width() * scale), qCeil(box.height() * scale));
    if (qint64(pixels.width()) * pixels.height() > platform::kMaxImagePixels)
        return noPicture(QStringLiteral("the tray clock layout needs %1 x %2 pixels, more than a picture may hold")
                             .arg(box.width()).arg(box.height()));
    // Filled as the preview fills its box, then painted in the box's own pixels at the scale.
    QImage image(pixels, QImage::Format_ARGB32);
    image.setDevicePixelRatio(scale);
    image.fill(platform::systemColor(platform::SystemColor::ButtonFace));
    QPainter g(&image);
    PaintTrayClockPreview(g, box, *m_drawer, height.value_or(required.height()), m_themed);
    g.end();
    return image;
}

Picture drawPanelPicture(const options::TTrayClockLayoutOptions &layout, const options::TTrayClockDefaultOptions &defaults,
                         core::UtcTime at, std::optional<int> width, std::optional<int> height, qreal scale)
{
    PanelPainter painter;
    if (const platform::Status<> prepared = painter.prepare(layout, defaults); !prepared)
        return prepared;
    return painter.draw(at, width, height, scale);
}

platform::Result<QByteArray> encodePng(const QImage &image, PngPacking packing)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (packing == PngPacking::Quick)
        writer.setQuality(89);  // zlib level 1
    if (!writer.write(image))
        return platform::Status<>::failure(QStringLiteral("cannot encode the picture: %1").arg(writer.errorString()));
    return png;
}

platform::Status<> writePngFile(const QImage &image, const QString &file)
{
    const platform::Result<QByteArray> png = encodePng(image);
    if (!png)
        return png.status();
    return platform::replaceFile(file, *png);
}

QString panelTooltip(const options::TTextElementOptions &tooltip, core::UtcTime at)
{
    return options::ComposeTextElement(tooltip, at).replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

qint64 pictureStepMs(const options::TTrayClockLayoutOptions &layout)
{
    QStringList formats{layout.DefaultClock->FormatString};
    for (int i = 0; i < layout.Clocks->Count(); ++i)
        formats << layout.Clocks->Clock(i)->FormatString;
    return stepOf(formats);
}

qint64 tooltipStepMs(const options::TTextElementOptions &tooltip)
{
    QStringList formats;
    for (const options::TTextItemOptions *item : tooltip.ShownItems())
        formats << item->FormatString;
    return stepOf(formats);
}

TextsHold textsHoldAround(core::UtcTime at, qint64 stepMs)
{
    using namespace std::chrono;
    const qint64 ms = duration_cast<milliseconds>(core::utcInstantOf(at).time_since_epoch()).count();
    const qint64 from = ms - ((ms % stepMs) + stepMs) % stepMs;
    return {from, from + stepMs};
}

TextsHold panelTextsHold(const options::TTrayClockLayoutOptions &layout, const options::TTextElementOptions &tooltip,
                         core::UtcTime at)
{
    return textsHoldAround(at, std::min(pictureStepMs(layout), tooltipStepMs(tooltip)));
}

} // namespace quorvel::trayclock
