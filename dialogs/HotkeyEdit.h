// The hotkey dialog's key field: takes the key of a key press, never its modifiers, and
// holds it as a Windows virtual-key code; shows the key's name.
#pragma once

#include <QLineEdit>

namespace quorvel::dialogs {

class HotkeyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit HotkeyEdit(QWidget *parent = nullptr);

    quint16 virtualKey() const { return m_virtualKey; }
    // Shows the key; no signal.
    void setVirtualKey(quint16 virtualKey);

signals:
    // A key press changed the key (0: Backspace or Delete emptied the field).
    void virtualKeyChanged(quint16 virtualKey);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    quint16 m_virtualKey = 0;
};

} // namespace quorvel::dialogs
