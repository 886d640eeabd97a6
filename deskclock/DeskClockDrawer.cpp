/*
 * Lays out and paints a row of equal cells, one per shown text item, each with a clock face above
 * its caption. The skin and font are set up once in the constructor, and the face size and line
 * height found there fix the cell size that both the client size and the painting use. Every clock
 * in one painting gets the same UTC instant, converted by its own zone's rules.
 */
#include "deskclock/DeskClockDrawer.h"

#include "core/TimeZones.h"
#include "platform/desktop/ReadableColors.h"
#include "platform/desktop/SystemAppearance.h"

#include <QFontMetrics>
#include <QPainter>
#include <cmath>

using namespace quorvel::core;

namespace quorvel::deskclock {

using options::TTextItemOptions;

TDeskClockDrawer::TDeskClockDrawer(const QString &skinFileName)
{
    m_clock.LoadSkin(skinFileName);
    // The GUI font at its size in points on this screen, fixed as pixels.
    const platform::SystemFontInfo gui = platform::systemFont(platform::SystemFont::Gui);
    const int points = platform::pixelsToPoints(gui.pixelHeight);
    m_font = QFont(gui.family);
    // Nine points at 96 dpi give 12 pixels. The lower limit of 1 is needed because Qt rejects a
    // pixel size of zero or less.
    m_font.setPixelSize(std::max(1, int(std::lround(points * platform::screenDpiY() / 72.0))));
    m_font.setBold(gui.weight == 700);
    m_font.setItalic(gui.italic);
    m_lineHeight = QFontMetrics(m_font).height();
}

QSize TDeskClockDrawer::CellSize() const
{
    const QSize face = m_clock.GetClockSize();
    if (!face.isValid())
        return {-1, -1};
    // The margins are 4 pixels on each side, above the face, between face and caption, and below.
    // They must match the offsets in paintClock. A 100 x 100 face with 16-pixel lines gives 108 x
    // 144.
    return {face.width() + 8, face.height() + 2 * m_lineHeight + 12};
}

QList<const TTextItemOptions *> TDeskClockDrawer::Clocks() const
{
    return m_element ? m_element->ShownItems() : QList<const TTextItemOptions *>();
}

QSize TDeskClockDrawer::ClientSize() const
{
    const QSize cell = CellSize();
    const qsizetype n = Clocks().size();
    if (n == 0 || !cell.isValid())
        return {0, 0};
    return {std::max(0, int(n) * cell.width()), std::max(0, cell.height())};
}

void TDeskClockDrawer::Paint(QImage &image, UtcTime utc)
{
    // Filled before the size check, so an image without clocks still gets its background.
    image.fill(platform::systemColor(platform::SystemColor::ButtonFace));
    const QSize cell = CellSize();
    if (!cell.isValid())
        return;
    QPainter g(&image);
    g.setRenderHint(QPainter::Antialiasing);
    int left = 0;
    for (const TTextItemOptions *item : Clocks()) {
        paintClock(g, *item, left, utc);
        left += cell.width();
    }
}

QColor TDeskClockDrawer::CaptionColor() const
{
    const QColor text = platform::systemColor(platform::SystemColor::ButtonText);
    return m_colorsFromTheme ? platform::readableOn(text, {platform::systemColor(platform::SystemColor::ButtonFace)}) : text;
}

void TDeskClockDrawer::paintClock(QPainter &g, const TTextItemOptions &item, int left, UtcTime utc)
{
    const QSize face = m_clock.GetClockSize();
    // The clock shows the zone's time when the item names a known zone, else local time.
    TIME_ZONE_INFORMATION rules = systemZoneRules();
    // An unknown key leaves the system's rules in place. If those cannot be read either, they are
    // all zero and the face shows UTC.
    if (item.EnableTimeZone && !item.TimeZoneName.isEmpty())
        if (const int zone = FindZoneByKeyName(item.TimeZoneName); zone >= 0)
            rules = ZoneAt(zone).rules;
    QString caption =
        options::FormatClockTextForDisplay(item.FormatString, item.EnableTimeZone, item.TimeZoneName, utc, m_engine);
    // The face at the picture's own resolution, so that a high-DPI picture shows sharp hands.
    g.drawImage(left + 4, 4, m_clock.Render(ConvertUtcToZoneTime(rules, utc), g.device()->devicePixelRatioF()));
    g.setFont(m_font);
    g.setPen(CaptionColor());
    // The rectangle is as wide as the face and two lines high, so longer captions wrap within
    // their own cell.
    g.drawText(QRect(left + 4, face.height() + 8, face.width(), 2 * m_lineHeight),
               Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, caption.replace(QLatin1String("\r\n"), QLatin1String("\n")));
}

} // namespace quorvel::deskclock
