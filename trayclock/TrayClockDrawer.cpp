#include "trayclock/TrayClockDrawer.h"

#include "trayclock/LogCategory.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <optional>

namespace quorvel::trayclock {

using options::TFontOptions;
using options::TTrayClockLayoutOptions;
using options::TZintOptions;

TTrayClockDrawer::TTrayClockDrawer()
    : m_options(TZintOptions::Create<TTrayClockLayoutOptions>()), m_defaultClock(std::make_unique<TClockDrawer>())
{
}

TTrayClockDrawer::~TTrayClockDrawer() = default;

TClockDrawer *TTrayClockDrawer::ClockDrawer(int index) const
{
    return index >= 0 && index < ClockDrawerCount() ? m_clocks[size_t(index)].get() : nullptr;
}

int TTrayClockDrawer::AddClockDrawer(std::unique_ptr<TClockDrawer> drawer)
{
    if (!drawer)
        return -1;
    m_clocks.push_back(std::move(drawer));
    return ClockDrawerCount() - 1;
}

void TTrayClockDrawer::DeleteClockDrawer(int index)
{
    if (index >= 0 && index < ClockDrawerCount())
        m_clocks.erase(m_clocks.begin() + index);
}

void TTrayClockDrawer::ClearClockDrawers()
{
    m_clocks.clear();
}

void TTrayClockDrawer::SetTextSource(const TextSource &source)
{
    TAbstractClockDrawer::SetTextSource(source);
    m_defaultClock->SetTextSource(source);
    for (const auto &clock : m_clocks)
        clock->SetTextSource(source);
}

void TTrayClockDrawer::ResetSizes()
{
    TAbstractClockDrawer::ResetSizes();
    m_outerTop = m_outerBottom = m_outerLeft = m_outerRight = 0;
    m_clocksWidth = m_clocksHeight = 0;
}

bool TTrayClockDrawer::multiple() const
{
    // A mode outside the type draws as the default, one clock.
    return m_options->ClocksMode == TTrayClockLayoutOptions::cmMultipleClock;
}

std::vector<TClockDrawer *> TTrayClockDrawer::shownClocks() const
{
    if (!multiple())
        return {m_defaultClock.get()};
    std::vector<TClockDrawer *> shown;
    if (m_defaultClock->IsVisible())
        shown.push_back(m_defaultClock.get());
    for (const auto &clock : m_clocks)
        if (clock->IsVisible())
            shown.push_back(clock.get());
    return shown;
}

bool TTrayClockDrawer::Prepare(const TTrayClockLayoutOptions *layoutOptions, const TFontOptions *defaultFont)
{
    FreeResources();
    ResetSizes();
    m_ready = false;
    if (!layoutOptions || !defaultFont)
        return false;
    m_options->CopyFrom(*layoutOptions);

    AddBorder(m_options->ExternalBorder, m_outerTop, m_outerBottom, m_outerLeft, m_outerRight);
    for (int *m : {&m_outerTop, &m_outerBottom, &m_outerLeft, &m_outerRight})
        *m = std::clamp(*m, -kMaxMargin, kMaxMargin);
    m_marginTop = m_outerTop, m_marginBottom = m_outerBottom, m_marginLeft = m_outerLeft, m_marginRight = m_outerRight;
    AddBorder(m_options->InternalBorder, m_marginTop, m_marginBottom, m_marginLeft, m_marginRight);
    for (int *m : {&m_marginTop, &m_marginBottom, &m_marginLeft, &m_marginRight})
        *m = std::clamp(*m, -2 * kMaxMargin, 2 * kMaxMargin);

    m_defaultClock->Prepare(m_options->DefaultClock, defaultFont);
    m_clocks.clear();
    if (multiple()) {
        for (int i = 0; i < m_options->Clocks->Count(); ++i) {
            auto clock = std::make_unique<TClockDrawer>();
            clock->SetTextSource(GetTextSource());
            clock->Prepare(m_options->Clocks->Clock(i), defaultFont);
            m_clocks.push_back(std::move(clock));
        }
    }

    // The widest shown clock, even when negative margins made every width negative; 0 when
    // none is shown.
    std::optional<qint64> widest;
    qint64 height = 0;
    for (const TClockDrawer *clock : shownClocks()) {
        widest = std::max<qint64>(widest.value_or(clock->GetRequiredSize().width()), clock->GetRequiredSize().width());
        height += clock->GetRequiredSize().height();
    }
    const qint64 width = widest.value_or(0);
    m_clocksWidth = int(std::clamp<qint64>(width, -kMaxRequiredSize, kMaxRequiredSize));
    m_clocksHeight = int(std::clamp<qint64>(height, -kMaxRequiredSize, kMaxRequiredSize));
    m_requiredWidth = std::clamp(m_clocksWidth + m_marginLeft + m_marginRight, 0, kMaxRequiredSize);
    m_requiredHeight = std::clamp(m_clocksHeight + m_marginTop + m_marginBottom, 0, kMaxRequiredSize);
    for (int *m : {&m_marginTop, &m_marginBottom, &m_marginLeft, &m_marginRight, &m_outerTop, &m_outerBottom,
                   &m_outerLeft, &m_outerRight})
        *m = std::max(*m, 0);

    for (const TClockDrawer *clock : shownClocks())
        m_marginsBounded = m_marginsBounded || clock->MarginsBounded();
    reportBoundedMargins();

    LoadBackgroundImage(m_options->Background->PictureFilename);
    m_ready = true;
    return true;
}

void TTrayClockDrawer::reportBoundedMargins()
{
    // Once while the layout keeps such a margin, not at every prepare.
    if (m_marginsBounded && !m_boundedReported)
        qCWarning(lcTrayClock).nospace() << "the layout has margins outside " << -kMarginValueRange << " to "
                                         << kMarginValueRange << " px; they are drawn as the nearest in that range";
    m_boundedReported = m_marginsBounded;
}

// Drawn at least as large as required, inside the outer margins.
QRect TTrayClockDrawer::backgroundArea(int x, int y, int width, int height) const
{
    const int w = std::max(m_requiredWidth, width);
    const int h = std::max(m_requiredHeight, height);
    return {x + m_outerLeft, y + m_outerTop, w - m_outerLeft - m_outerRight, h - m_outerTop - m_outerBottom};
}

QRect TTrayClockDrawer::OpaqueBackgroundArea(int x, int y, int width, int height) const
{
    const auto opaque = [](qint32 argb) { return qAlpha(QRgb(quint32(argb))) == 255; };
    const options::TTrayClockBackgroundOptions &bg = *m_options->Background;
    const bool hides = bg.BackgroundStyle == options::TTrayClockBackgroundOptions::bgsSolidColorFill
                           ? opaque(bg.SolidColor)
                           : bg.BackgroundStyle == options::TTrayClockBackgroundOptions::bgsGradientFill &&
                                 opaque(bg.GradientColor1) && opaque(bg.GradientColor2);
    return m_ready && hides ? backgroundArea(x, y, width, height) : QRect();
}

bool TTrayClockDrawer::Draw(QPainter &g, int x, int y, int width, int height)
{
    if (!m_ready)
        return false;
    const int w = std::max(m_requiredWidth, width);
    const int h = std::max(m_requiredHeight, height);
    const QRect background = backgroundArea(x, y, width, height);
    DrawBackground(m_options->Background, g, background.x(), background.y(), background.width(), background.height());

    // Rounding to nearest, ties to even (the default rounding mode).
    const int available = h - m_marginTop - m_marginBottom;
    int r = m_clocksHeight < available ? int(std::lrint((available - m_clocksHeight) / 2.0)) : 0;
    r += m_marginTop;
    const int across = w - m_marginLeft - m_marginRight;
    const int u = across < m_clocksWidth ? int(std::lrint((across - m_clocksWidth) / 2.0)) : 0;
    const int clockWidth = std::max(across, m_clocksWidth);
    for (TClockDrawer *clock : shownClocks()) {
        const int clockHeight = clock->GetRequiredSize().height();
        clock->Draw(g, x + m_marginLeft + u, y + r, clockWidth, clockHeight);
        r += clockHeight;
    }
    return true;
}

} // namespace quorvel::trayclock
