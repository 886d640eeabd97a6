// The base of the clock drawers: readiness, margins, the required size, the decoded
// background picture, the moment the clocks show and the background painting.
#pragma once

#include "time/Time.h"

#include <QImage>
#include <QMargins>
#include <QSize>
#include <QString>
#include <optional>

class QPainter;

namespace quorvel::core {
class ClockTextEngine;
}
namespace quorvel::options {
class TTrayClockBackgroundOptions;
class TTrayClockBorderOptions;
}

namespace quorvel::trayclock {

using core::ClockTextEngine;
using core::UtcTime;

class TAbstractClockDrawer {
public:
    virtual ~TAbstractClockDrawer() = default;
    TAbstractClockDrawer(const TAbstractClockDrawer &) = delete;
    TAbstractClockDrawer &operator=(const TAbstractClockDrawer &) = delete;

    // Frees any previous picture and decodes the file. False, and no picture, when the file
    // cannot be decoded (a normal outcome: picture backgrounds then paint nothing).
    bool LoadBackgroundImage(const QString &fileName);
    const QImage &BackgroundImage() const { return m_backgroundImage; }
    bool HasBackgroundImage() const { return !m_backgroundImage.isNull(); }

    // The size fixed by the last successful prepare; (-1, -1) when not ready.
    QSize GetRequiredSize() const;
    bool Ready() const { return m_ready; }
    QMargins Margins() const { return {m_marginLeft, m_marginTop, m_marginRight, m_marginBottom}; }
    // Whether the last prepare met a margin outside what the preferences can set, and drew
    // it as the nearest value inside.
    bool MarginsBounded() const { return m_marginsBounded; }

    // Where the texts come from: a fixed UTC instant (pictures for a given time, tests) or
    // nothing for the current time at each prepare and draw; an engine of the caller's or
    // nothing for the process-wide one.
    struct TextSource {
        std::optional<UtcTime> fixedTime;
        ClockTextEngine *engine = nullptr;
    };
    virtual void SetTextSource(const TextSource &source) { m_textSource = source; }
    const TextSource &GetTextSource() const { return m_textSource; }
    UtcTime Now() const;

    // Paints the background over (x, y, w, h) by its style; false when background is null
    // or painting failed.
    bool DrawBackground(const options::TTrayClockBackgroundOptions *background, QPainter &g, int x, int y, int w,
                        int h) const;

    // Paints into the rectangle at (x, y) of at least the given size; false when not ready.
    virtual bool Draw(QPainter &g, int x, int y, int width, int height) = 0;

protected:
    TAbstractClockDrawer() = default;
    // Releases the owned drawing objects (the picture here; derived drawers add theirs).
    virtual void FreeResources();
    // Margins and the required size back to 0.
    virtual void ResetSizes();
    // ApplyBorder with each of the border's values bounded to kMarginValueRange; the stored
    // values stay as they are.
    void AddBorder(const options::TTrayClockBorderOptions *border, int &top, int &bottom, int &left, int &right);

    bool m_ready = false;
    int m_marginTop = 0;
    int m_marginBottom = 0;
    int m_marginLeft = 0;
    int m_marginRight = 0;
    int m_requiredWidth = 0;
    int m_requiredHeight = 0;
    bool m_marginsBounded = false;

private:
    // What a gradient or picture background was painted from.
    struct KeptBackgroundKey {
        int style = -1, direction = 0, color1 = 0, color2 = 0, position = 0;
        qint64 picture = 0;
        QSize size;
        bool operator==(const KeptBackgroundKey &) const = default;
    };

    void paintBackground(const options::TTrayClockBackgroundOptions &background, QPainter &g, int x, int y, int w,
                         int h) const;
    const QImage &keptBackground(const options::TTrayClockBackgroundOptions &background, int w, int h) const;
    void drawPicture(int position, QPainter &g, int x, int y, int w, int h) const;

    QImage m_backgroundImage;
    TextSource m_textSource;
    // A clock repaints the same background every second; gradients and pictures are painted
    // once and copied after that.
    mutable KeptBackgroundKey m_keptKey;
    mutable QImage m_kept;
};

// Bounds that keep damaged settings from making a drawer measure or allocate without
// limit: margins per side, font sizes in points, and required sizes in pixels.
constexpr int kMaxMargin = 4096;
// What a margin field of the preferences takes, either way: a value from a damaged or
// hand-written store draws as the nearest of these.
constexpr int kMarginValueRange = 99;
constexpr int kMaxFontPoints = 200;
constexpr int kMaxRequiredSize = 1 << 20;

} // namespace quorvel::trayclock
