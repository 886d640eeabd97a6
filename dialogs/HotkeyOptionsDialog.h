// The hotkey dialog: assigns a system-wide key combination to one program action, on a
// private copy of its hotkey that goes back only when the user confirms a valid one.
#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace quorvel::options {
class TProgramOptions;
class TSysHotkeyOptions;
}

namespace quorvel::dialogs {

class HotkeyEdit;

// Whether a combination is free for the hotkey (TProgramOptions::TestHotkey).
using HotkeyTest = std::function<bool(const options::TSysHotkeyOptions &hotkey)>;

// The dialog's verdict on a hotkey: 0 valid (or disabled), 1 no key, 2 no modifier or only
// one of Ctrl, Alt, Shift, 3 taken; and the text that says so.
struct HotkeyDialogStatus {
    int status = 0;
    int textId = 0;
};
HotkeyDialogStatus hotkeyStatus(const options::TSysHotkeyOptions &hotkey, const HotkeyTest &isFree);

class TForm_HotkeyOptions : public QDialog {
    Q_OBJECT
public:
    explicit TForm_HotkeyOptions(HotkeyTest isFree, QWidget *parent = nullptr);
    ~TForm_HotkeyOptions() override;

    // The dialog's copy of the hotkey.
    options::TSysHotkeyOptions &Hotkey() const { return *m_hotkey; }
    // Shows the copy in the controls (after a change of it from outside).
    void ShowHotkey();
    HotkeyDialogStatus Status() const { return m_status; }

private:
    void buildControls();
    void refresh();
    void enabledBoxClicked();
    void modifierBoxClicked();
    void keyChanged(quint16 virtualKey);

    std::unique_ptr<options::TSysHotkeyOptions> m_hotkey;
    HotkeyTest m_isFree;
    HotkeyDialogStatus m_status;
    bool m_filling = false;
    QGroupBox *gbHotkeyOptions = nullptr;
    QCheckBox *chbHotkeyEnabled = nullptr;
    QCheckBox *chbUseCtrl = nullptr;
    QCheckBox *chbUseAlt = nullptr;
    QCheckBox *chbUseShift = nullptr;
    QCheckBox *chbUseWin = nullptr;
    HotkeyEdit *HotKey1 = nullptr;
    QLabel *lblStatus = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
};

// Runs the dialog modally on a copy of item; true (and the copy written back) only when
// the user pressed OK on a valid combination.
bool EditHotkeyDialog(options::TSysHotkeyOptions &item, const HotkeyTest &isFree, QWidget *parent = nullptr);

// Makes EditHotkey of the program options run this dialog, testing combinations with
// their TestHotkey. The options must outlive their editor.
void installHotkeyEditor(options::TProgramOptions &program);

} // namespace quorvel::dialogs
