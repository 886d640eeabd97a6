// The whole tray clock: the layout's outer and inner margins and background around one
// clock, or a stack of clocks centred in the area.
#pragma once

#include "options/TrayClockOptions.h"
#include "trayclock/ClockDrawer.h"

#include <memory>
#include <vector>

namespace quorvel::trayclock {

class TTrayClockDrawer : public TAbstractClockDrawer {
public:
    TTrayClockDrawer();
    ~TTrayClockDrawer() override;

    // Copies the layout, prepares the default clock and, in multiple-clock mode, one drawer
    // per listed clock (hidden ones too), then sizes the stack. False, not ready, when either
    // argument is null.
    bool Prepare(const options::TTrayClockLayoutOptions *layoutOptions, const options::TFontOptions *defaultFont);
    bool Draw(QPainter &g, int x, int y, int width, int height) override;
    void SetTextSource(const TextSource &source) override;  // also of every clock

    const options::TTrayClockLayoutOptions &Options() const { return *m_options; }
    TClockDrawer &DefaultClockDrawer() { return *m_defaultClock; }
    const TClockDrawer &DefaultClockDrawer() const { return *m_defaultClock; }
    QMargins OuterMargins() const { return {m_outerLeft, m_outerTop, m_outerRight, m_outerBottom}; }

    // The list of clock drawers.
    int ClockDrawerCount() const { return int(m_clocks.size()); }
    TClockDrawer *ClockDrawer(int index) const;  // nullptr out of range
    int AddClockDrawer(std::unique_ptr<TClockDrawer> drawer);  // the new index; -1 for null
    void DeleteClockDrawer(int index);                         // frees it; nothing out of range
    void ClearClockDrawers();

    // The clocks drawn, top to bottom.
    std::vector<TClockDrawer *> shownClocks() const;

    // Where Draw with these arguments paints the layout's background, when that is an opaque
    // colour or gradient and so hides whatever lay there; else empty.
    QRect OpaqueBackgroundArea(int x, int y, int width, int height) const;

protected:
    void ResetSizes() override;

private:
    bool multiple() const;
    QRect backgroundArea(int x, int y, int width, int height) const;
    void reportBoundedMargins();

    std::unique_ptr<options::TTrayClockLayoutOptions> m_options;
    std::unique_ptr<TClockDrawer> m_defaultClock;
    std::vector<std::unique_ptr<TClockDrawer>> m_clocks;
    int m_outerTop = 0;
    int m_outerBottom = 0;
    int m_outerLeft = 0;
    int m_outerRight = 0;
    int m_clocksWidth = 0;   // W: the widest shown clock
    int m_clocksHeight = 0;  // H: the stack's height
    bool m_boundedReported = false;
};

} // namespace quorvel::trayclock
