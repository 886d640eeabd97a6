// One clock of the tray clock: its own copy of the clock's options, the prepared font,
// alignment and text colour, the size its text needs and the painting of it.
#pragma once

#include "options/TrayClockOptions.h"
#include "trayclock/AbstractClockDrawer.h"

#include <QColor>
#include <QFont>
#include <memory>
#include <optional>

namespace quorvel::trayclock {

class TClockDrawer : public TAbstractClockDrawer {
public:
    TClockDrawer();
    ~TClockDrawer() override;

    // Copies the clock's options (the default font replaces its font unless customised),
    // makes the font and measures the text now. False, not ready, when either is null.
    bool Prepare(const options::TClockLayoutOptions *clockOptions, const options::TFontOptions *defaultFont);
    bool Draw(QPainter &g, int x, int y, int width, int height) override;
    void SetTextSource(const TextSource &source) override;

    // The clock's text at Now(): for its zone when enabled and known, else local time.
    // Formatted once per turn of its finest element (a second, else a minute), however
    // often it is asked for and painted in between. Throws platform::CpuUsageError as the
    // clock text engine does.
    QString GetText() const;
    bool IsVisible() const { return m_options->Visible; }

    const options::TClockLayoutOptions &Options() const { return *m_options; }
    const QFont &Font() const { return m_font; }
    QColor TextColor() const { return m_textColor; }
    Qt::Alignment Alignment() const { return m_alignment; }

protected:
    void FreeResources() override;

private:
    // GetText for painting, lines broken as Qt breaks them: an error of the processor
    // sampler becomes its message.
    QString textForPainting() const;

    // The text of one turn: which turn (a count of periods since the epoch), the text as
    // formatted and as laid out.
    struct TurnText {
        std::optional<qint64> turn;
        QString text;
        QString layout;
    };

    std::unique_ptr<options::TClockLayoutOptions> m_options;
    qint64 m_turnMs = 60000;
    mutable TurnText m_turnText;
    QFont m_font;
    Qt::Alignment m_alignment = Qt::AlignHCenter;
    QColor m_textColor;
};

// Font size in points from a stored size: 0 takes fallback, sizes above kMaxFontPoints
// draw at that size.
int clampedFontPoints(int stored, int fallback);

} // namespace quorvel::trayclock
