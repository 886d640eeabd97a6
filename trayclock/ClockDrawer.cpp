#include "trayclock/ClockDrawer.h"

#include "core/FormatElements.h"
#include "options/TextElementOptions.h"
#include "platform/system/SystemFigures.h"
#include "platform/desktop/SystemAppearance.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace quorvel::trayclock {

using options::TClockLayoutOptions;
using options::TFontOptions;
using options::TZintOptions;

namespace {
// Texts break lines with CR LF; Qt's layout breaks at LF alone.
QString layoutText(QString text)
{
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

Qt::Alignment alignmentOf(int alignment)
{
    switch (alignment) {
    case TFontOptions::taLeftJustify:
        return Qt::AlignLeft;
    case TFontOptions::taRightJustify:
        return Qt::AlignRight;
    default:  // taCenter and values outside the type
        return Qt::AlignHCenter;
    }
}

int clampMargin(int v)
{
    return std::clamp(v, -kMaxMargin, kMaxMargin);
}

int clampedSize(double v)
{
    return int(std::clamp(v, -double(kMaxRequiredSize), double(kMaxRequiredSize)));
}

// Every element that is not of the second turns at most on a whole minute in any zone.
qint64 turnPeriodMs(const QString &format)
{
    return core::FormatChangeInterval(format) == core::ChangeInterval::EverySecond ? 1000 : 60000;
}

// Days count from a midnight, so whole periods of the count are whole seconds and minutes.
qint64 turnOf(core::UtcTime t, qint64 periodMs)
{
    const qint64 ms = std::llround(t.days() * 86400000.0);
    return ms >= 0 ? ms / periodMs : (ms + 1) / periodMs - 1;
}
} // namespace

int clampedFontPoints(int stored, int fallback)
{
    if (stored <= 0)
        stored = fallback > 0 ? fallback : 9;
    return std::min(stored, kMaxFontPoints);
}

TClockDrawer::TClockDrawer() : m_options(TZintOptions::Create<TClockLayoutOptions>()) {}

TClockDrawer::~TClockDrawer() = default;

void TClockDrawer::FreeResources()
{
    TAbstractClockDrawer::FreeResources();
    m_font = QFont();
    m_alignment = Qt::AlignHCenter;
    m_textColor = QColor();
    m_turnText = {};
}

void TClockDrawer::SetTextSource(const TextSource &source)
{
    if (source.engine != GetTextSource().engine)
        m_turnText = {};  // another engine may word the same moment otherwise
    TAbstractClockDrawer::SetTextSource(source);
}

QString TClockDrawer::GetText() const
{
    const qint64 turn = turnOf(Now(), m_turnMs);
    if (m_turnText.turn != turn) {
        // A failure is not kept: the next call asks the engine again.
        QString text = options::FormatClockTextForZoneKey(m_options->FormatString, m_options->EnableTimeZone,
                                                          m_options->TimeZoneName, Now(), GetTextSource().engine);
        m_turnText = {turn, text, layoutText(text)};
    }
    return m_turnText.text;
}

QString TClockDrawer::textForPainting() const
{
    try {
        GetText();
        return m_turnText.layout;
    } catch (const platform::CpuUsageError &e) {
        return layoutText(QString::fromLocal8Bit(e.what()));
    }
}

bool TClockDrawer::Prepare(const TClockLayoutOptions *clockOptions, const TFontOptions *defaultFont)
{
    FreeResources();
    ResetSizes();
    m_ready = false;
    if (!clockOptions || !defaultFont)
        return false;
    m_options->CopyFrom(*clockOptions);
    m_turnMs = turnPeriodMs(m_options->FormatString);
    TFontOptions &font = *m_options->Text->Font;
    if (!m_options->Text->CustomizeFont)
        font.CopyFrom(*defaultFont);
    m_textColor = platform::colorFromValue(clockOptions->Text->CustomizeTextColor ? clockOptions->Text->Font->TextColor
                                                                                  : defaultFont->TextColor);
    AddBorder(m_options->InternalBorder, m_marginTop, m_marginBottom, m_marginLeft, m_marginRight);
    for (int *m : {&m_marginTop, &m_marginBottom, &m_marginLeft, &m_marginRight})
        *m = clampMargin(*m);

    // Points at the screen's resolution, fixed as pixels, so that measuring and painting on
    // any device agree.
    const int points = clampedFontPoints(font.FontSize, defaultFont->FontSize);
    m_font = QFont(font.TypefaceName);
    m_font.setPixelSize(std::max(1, int(std::lround(points * platform::screenDpiY() / 72.0))));
    m_font.setBold(font.Bold);
    m_font.setItalic(font.Italic);
    m_alignment = alignmentOf(font.Alignment);

    const QSizeF box = QFontMetricsF(m_font).size(0, textForPainting());
    const int extraWidth = 2 * QFontMetrics(m_font).averageCharWidth();
    m_requiredHeight = clampedSize(std::ceil(box.height()) + m_marginTop + m_marginBottom);
    m_requiredWidth = clampedSize(std::ceil(box.width()) + m_marginLeft + m_marginRight + extraWidth);

    LoadBackgroundImage(m_options->Background->PictureFilename);
    m_ready = true;
    return true;
}

bool TClockDrawer::Draw(QPainter &g, int x, int y, int width, int height)
{
    if (!m_ready)
        return false;
    const int w = std::max(m_requiredWidth, width);
    const int h = std::max(m_requiredHeight, height);
    const QString text = textForPainting();
    DrawBackground(m_options->Background, g, x, y, w, h);
    const QRect layout(x + m_marginLeft, y + m_marginTop, w - m_marginLeft - m_marginRight,
                       h - m_marginTop - m_marginBottom);
    if (layout.width() <= 0 || layout.height() <= 0)
        return true;
    g.save();
    g.setFont(m_font);
    g.setPen(m_textColor);
    g.drawText(layout, int(m_alignment | Qt::AlignTop), text);
    g.restore();
    return true;
}

} // namespace quorvel::trayclock
