// Copy-to-clipboard on X11: the text goes on the clipboard and the primary selection, and
// this process keeps serving it for a bounded time, since an X selection dies with its
// owner. A clipboard manager that polls (parcellite) reads it meanwhile and restores it
// once we are gone; one that speaks the SAVE_TARGETS protocol gets the clipboard from
// Qt as the application ends. Without a manager the text lives until another client takes
// the selections or the hold ends.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>

namespace quorvel::platform {

class SelectionKeeper : public QObject {
    Q_OBJECT
public:
    // How long a copied text is held at most while nobody takes it.
    static constexpr std::chrono::milliseconds kHoldLimit{60000};
    // Before an exit: long enough for a polling clipboard manager to have read the text.
    static constexpr std::chrono::milliseconds kHandOverTime{1500};

    explicit SelectionKeeper(QObject *parent = nullptr, std::chrono::milliseconds holdLimit = kHoldLimit);

    // Puts text on the clipboard and, where the system has one, the primary selection.
    void setText(const QString &text);
    // Whether this process still owns a selection it was asked to keep, within the hold.
    bool holds() const { return m_holding; }

    // Before the process ends: keeps serving, with the event loop running, until nothing
    // is held or the hand-over time since the copy has passed. Returns at once when
    // nothing is held.
    void handOver();

signals:
    // The hold ended: another client took both selections, or the limit passed.
    void released();

private:
    void ownershipChanged();
    bool ownsAny() const;
    void end();

    QTimer m_limit;
    QElapsedTimer m_since;
    bool m_holding = false;
};

} // namespace quorvel::platform
