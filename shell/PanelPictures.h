// The panel pictures the running program prepares: for each panel height that a panel poll
// asked for (a "panel-<H>.poll" file in the runtime folder), the tray clock layout drawn into
// "panel-<H>.png" and its tooltip and time of validity into "panel-<H>.state", each written
// whole or not at all, at the moments the layout's texts change and at once after a save or
// an import. A poll then only prints what is there. Also tells whether a panel shows our
// clock (polled within the last few seconds).
#pragma once

#include "time/Time.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <string>

namespace quorvel::options {
class TTrayClockDefaultOptions;
}
namespace quorvel::trayclock {
class PanelPainter;
}

namespace quorvel::shell {

class PanelPictures : public QObject {
    Q_OBJECT
public:
    // Looks for polls at once and each second from then on.
    explicit PanelPictures(QObject *parent = nullptr);
    // Removes the states, so that polls draw for themselves at once.
    ~PanelPictures() override;

    // Draws every height asked for now: the layout, the tooltip or the defaults changed.
    void redraw();
    // A panel polled within the last few seconds.
    bool panelShowing() const { return m_showing; }
    // The heights drawn ("30", "auto").
    const QStringList &sizes() const { return m_sizes; }

signals:
    void panelShowingChanged(bool showing);

private:
    void scanPolls();
    void prepare();
    void drawAll();
    // The picture at, then the state (written only once the picture is in place; none when
    // state is empty).
    void draw(const QString &size, core::UtcTime at, const std::string &state);
    void removeState(const QString &size) const;

    QString m_folder;  // empty when the runtime folder is refused
    QStringList m_sizes;
    bool m_showing = false;
    qint64 m_stateUntilMs = 0;  // the states written hold until then
    QTimer m_scan;
    QTimer m_change;
    std::unique_ptr<options::TTrayClockDefaultOptions> m_defaults;
    std::unique_ptr<trayclock::PanelPainter> m_painter;  // prepared for the layout as it is
};

} // namespace quorvel::shell
