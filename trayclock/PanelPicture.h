// The tray clock as a panel shows it: drawn for a panel height, written as a PNG file whole
// or not at all, its tooltip, and how long both hold. The program draws it for the panels
// while it runs; quorvelctl draws it when the program does not.
#pragma once

#include "options/TextElementOptions.h"
#include "options/TrayClockOptions.h"
#include "platform/Status.h"
#include "time/Time.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <memory>
#include <optional>

namespace quorvel::trayclock {

// A picture, or a message saying why there is none.
using Picture = platform::Result<QImage>;

class TTrayClockDrawer;

// The layout prepared once and drawn at many moments, as a running program draws it each
// second: the drawers and the themed picture are made again only by prepare.
class PanelPainter {
public:
    PanelPainter();
    ~PanelPainter();
    // A message when the layout cannot be drawn (a missing picture); it is then drawn by no
    // draw until the next prepare.
    platform::Status<> prepare(const options::TTrayClockLayoutOptions &layout, const options::TTrayClockDefaultOptions &defaults);
    // The layout at a moment: at its required size, or placed in a box of the given width and
    // height as in a panel of that height; painted in the box's own pixels at the scale (a
    // high-DPI screen's device pixel ratio).
    Picture draw(core::UtcTime at, std::optional<int> width, std::optional<int> height, qreal scale = 1);

private:
    std::unique_ptr<TTrayClockDrawer> m_drawer;
    QImage m_themed;
    platform::Status<> m_prepared = platform::Status<>::failure(QStringLiteral("not prepared"));
};

// Prepared and drawn once.
Picture drawPanelPicture(const options::TTrayClockLayoutOptions &layout, const options::TTrayClockDefaultOptions &defaults,
                         core::UtcTime at, std::optional<int> width, std::optional<int> height, qreal scale = 1);

// Packed: smallest, for files users keep; Quick: barely compressed, for the pictures a
// program draws each second and a panel reads once.
enum class PngPacking { Packed, Quick };
platform::Result<QByteArray> encodePng(const QImage &image, PngPacking packing = PngPacking::Packed);
// Encoded in memory, then written beside the target and renamed into place, so that a failed
// write (a full disk) never leaves a cut picture where a good one was, and a panel reading it
// meanwhile gets the old one or the new one.
platform::Status<> writePngFile(const QImage &image, const QString &file);

// The tooltip's text at a moment, lines separated by '\n'.
QString panelTooltip(const options::TTextElementOptions &tooltip, core::UtcTime at);

// The stretch of time around a moment in which the picture and the tooltip show the same
// texts: its second, or its minute when no format changes faster (milliseconds since 1970).
struct TextsHold {
    qint64 fromMs = 0;
    qint64 untilMs = 0;
};
TextsHold panelTextsHold(const options::TTrayClockLayoutOptions &layout, const options::TTextElementOptions &tooltip,
                         core::UtcTime at);
// The same for a step of milliseconds (1000 or 60000).
TextsHold textsHoldAround(core::UtcTime at, qint64 stepMs);
// How often the picture's texts change, and the tooltip's: 1000 or 60000 ms.
qint64 pictureStepMs(const options::TTrayClockLayoutOptions &layout);
qint64 tooltipStepMs(const options::TTextElementOptions &tooltip);

} // namespace quorvel::trayclock
