// Copy-to-clipboard on X11: the text goes on the clipboard and the primary selection, and
// this process keeps serving it until each selection has been handed over, since an X
// selection dies with its owner. A selection counts as handed over when another client
// owns it now, when another client has fetched our text (a polling clipboard manager such as
// parcellite does so and restores the text once we are gone), or, for the clipboard, when a
// clipboard manager owns CLIPBOARD_MANAGER (Qt converts SAVE_TARGETS for it as the
// application ends). The hold is bounded.
#pragma once

#include <QClipboard>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <memory>

namespace quorvel::platform {

class SelectionKeeper : public QObject {
    Q_OBJECT
public:
    // How long a copied text is held at most while nobody takes it.
    static constexpr std::chrono::milliseconds kHoldLimit{60000};
    // A fetch counts only once this long has passed since the copy: a paste right after the
    // copy must not end the hold before a polling manager (parcellite: every half second)
    // has read the text too.
    static constexpr std::chrono::milliseconds kSettleTime{1500};
    // Before an exit: how long at most to wait for what is not handed over yet.
    static constexpr std::chrono::milliseconds kHandOverTime{3000};

    explicit SelectionKeeper(QObject *parent = nullptr, std::chrono::milliseconds holdLimit = kHoldLimit);
    ~SelectionKeeper() override;

    // Puts text on the clipboard and, where the system has one, the primary selection.
    void setText(const QString &text);
    // Whether a copied text still waits to be handed over, within the hold.
    bool holds() const { return m_holding; }

    // Before the process ends: keeps serving, with the event loop running, until everything
    // is handed over or kHandOverTime has passed. Returns at once when nothing is held.
    void handOver();

signals:
    // The hold ended: every selection was handed over, or the limit passed.
    void released();

private:
    class X11Watch;

    void fetched(QClipboard::Mode mode);
    bool handedOver(QClipboard::Mode mode) const;
    bool owns(QClipboard::Mode mode) const;
    void update();
    void end();

    std::unique_ptr<X11Watch> m_x11;  // null off X11: only a change of owner ends the hold
    QTimer m_limit;
    QTimer m_settle;
    QElapsedTimer m_since;
    bool m_fetched[2] = {false, false};  // by QClipboard::Clipboard and Selection
    bool m_holding = false;
};

} // namespace quorvel::platform
