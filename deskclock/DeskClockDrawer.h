// The desktop clock's client area: one analog clock per shown text item, side by side,
// each with its caption of up to two lines below it.
#pragma once

#include "deskclock/AnalogClockDrawer.h"
#include "options/TextElementOptions.h"

#include <QFont>
#include <QImage>

namespace quorvel::core {
class ClockTextEngine;
}

namespace quorvel::deskclock {

using core::ClockTextEngine;
using core::UtcTime;

class TDeskClockDrawer {
public:
    // Loads the skin; Clock().Loaded() and LastError() tell whether it could be read.
    explicit TDeskClockDrawer(const QString &skinFileName);

    // The text element whose items are the clocks; not owned, may be null (no clocks).
    void SetOptions(const options::TTextElementOptions *element) { m_element = element; }
    void SetTextEngine(ClockTextEngine *engine) { m_engine = engine; }
    // With colours from the theme, the caption is made readable on the background.
    void SetColorsFromTheme(bool on) { m_colorsFromTheme = on; }

    const TAnalogClockDrawer &Clock() const { return m_clock; }
    const QFont &CaptionFont() const { return m_font; }
    int LineHeight() const { return m_lineHeight; }

    // (face width + 8) x (face height + 2 line heights + 12); (-1, -1) without a face.
    QSize CellSize() const;
    // n cells side by side; (0, 0) when no clock is shown or the skin has no face.
    QSize ClientSize() const;
    QList<const options::TTextItemOptions *> Clocks() const;

    // Fills image with the button-face colour and paints every clock at utc, at the image's
    // device pixel ratio (its size in device pixels is the client size times the ratio).
    void Paint(QImage &image, UtcTime utc);
    // The caption's colour: the button text, readable on the button face with colours from
    // the theme.
    QColor CaptionColor() const;

private:
    void paintClock(QPainter &g, const options::TTextItemOptions &item, int left, UtcTime utc);

    TAnalogClockDrawer m_clock;
    const options::TTextElementOptions *m_element = nullptr;
    ClockTextEngine *m_engine = nullptr;
    QFont m_font;
    int m_lineHeight = 0;
    bool m_colorsFromTheme = false;
};

} // namespace quorvel::deskclock
