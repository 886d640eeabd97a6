// A paint box with one analog clock: drawn off-screen on the button face colour and put on
// the screen in one step, so that the hands never flicker.
#pragma once

#include "time/Time.h"

#include <QImage>
#include <QWidget>

namespace quorvel::deskclock {
class TAnalogClockDrawer;
}

namespace quorvel::dialogs {

class AnalogClockBox : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSide = 179;
    static constexpr int kTextInset = 6;

    // The drawer is not owned and must outlive the box.
    AnalogClockBox(deskclock::TAnalogClockDrawer &drawer, QWidget *parent = nullptr);

    // The moment shown; deskclock::kUnknownTime shows the skin's "unknown" picture.
    void setMoment(core::LocalTime moment);
    core::LocalTime moment() const { return m_moment; }

    // What the box paints: the clock centred on the button face, or, when the skin has
    // nothing to draw, what is wrong with it.
    QImage picture() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    deskclock::TAnalogClockDrawer &m_drawer;
    core::LocalTime m_moment;
};

} // namespace quorvel::dialogs
