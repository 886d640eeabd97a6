#include "dialogs/HotkeyEdit.h"

#include "platform/input/VirtualKeys.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace quorvel::dialogs {

namespace {

// On X11 the event carries the key's symbol, which names punctuation and keypad keys the
// way the virtual-key table does; elsewhere Qt's key code stands in.
std::optional<quint16> virtualKeyOf(const QKeyEvent &event)
{
    if (event.nativeVirtualKey() != 0)
        return platform::virtualKeyForKeysym(event.nativeVirtualKey());
    return platform::virtualKeyForKey(QKeyCombination(event.modifiers(), Qt::Key(event.key())));
}

// Keys that keep their meaning in the dialog: focus moves, OK and Cancel.
bool belongsToTheDialog(int key)
{
    return key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Escape || key == Qt::Key_Return
        || key == Qt::Key_Enter;
}

} // namespace

HotkeyEdit::HotkeyEdit(QWidget *parent) : QLineEdit(parent)
{
    // Text never comes in by typing or pasting, only as a key.
    setReadOnly(true);
    setContextMenuPolicy(Qt::NoContextMenu);
    setFocusPolicy(Qt::StrongFocus);
}

void HotkeyEdit::setVirtualKey(quint16 virtualKey)
{
    m_virtualKey = virtualKey;
    const std::optional<QKeyCombination> key = platform::keyForVirtualKey(virtualKey);
    setText(key ? QKeySequence(*key).toString(QKeySequence::NativeText) : QString());
}

void HotkeyEdit::keyPressEvent(QKeyEvent *event)
{
    if (belongsToTheDialog(event->key())) {
        event->ignore();
        return;
    }
    event->accept();
    std::optional<quint16> vk;
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)
        vk = 0;
    else
        vk = virtualKeyOf(*event);
    // A modifier alone, or a key with no virtual key, leaves the field as it was.
    if (!vk || *vk == m_virtualKey)
        return;
    setVirtualKey(*vk);
    emit virtualKeyChanged(*vk);
}

} // namespace quorvel::dialogs
