/*
 * Lets the user edit one hotkey on a private copy, which goes back to the caller only if it is
 * confirmed and usable. A click or key press is written into the copy by its handler, which then
 * calls refresh(); that judges the copy with hotkeyStatus() and derives the main check box, the
 * enabled state of the other controls and the status line from the verdict. The modifier boxes and
 * the key field are filled from the copy only in ShowHotkey(), so whoever changes the copy through
 * Hotkey() has to call ShowHotkey() afterwards.
 */
#include "dialogs/HotkeyOptionsDialog.h"

#include "dialogs/FormTexts.h"
#include "dialogs/HotkeyEdit.h"
#include "options/ProgramOptions.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvel::dialogs {

using options::TSysHotkeyOptions;
using options::TZintOptions;

namespace {

const QString kFormResource = QStringLiteral("Form_HotkeyOptions");

enum HotkeyText : int {
    kTextDisabled = 24004,
    kTextOk = 24005,
    kTextChooseKey = 24006,
    kTextBadModifiers = 24007,
    kTextBusy = 24008,
};

// Bits of TSysHotkeyOptions::Modifiers, joined with OR: Ctrl and Shift together are 2 | 4 = 6.
constexpr quint16 kAlt = 1, kCtrl = 2, kShift = 4, kWin = 8;

// A click on the greyed box (enabled, but not valid) switches the hotkey off, as a click on
// the checked one does: cycling on to "checked" would keep a taken combination on.
class ToggleCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    // Runs before clicked() goes out, so enabledBoxClicked() already reads the new state. Checked
    // is provisional: refresh() turns it grey if the combination is not valid.
    void nextCheckState() override { setCheckState(checkState() == Qt::Unchecked ? Qt::Checked : Qt::Unchecked); }
};

template <class Box>
Box *checkBox(const QString &name, QWidget *parent)
{
    auto *b = new Box(parent);
    b->setObjectName(name);
    return b;
}

} // namespace

// The first check that fails decides, so isFree is asked only about an enabled hotkey with a key
// and acceptable modifiers.
HotkeyDialogStatus hotkeyStatus(const TSysHotkeyOptions &hotkey, const HotkeyTest &isFree)
{
    // Disabled counts as valid whatever the key and modifiers are, so that OK can confirm
    // switching the hotkey off.
    if (!hotkey.HotkeyEnabled)
        return {0, kTextDisabled};
    if (hotkey.VirtualKeyCode == 0)
        return {1, kTextChooseKey};
    // Win alone (8) passes, and so does a pair such as Ctrl and Alt (2 | 1 = 3), which equals none
    // of these values.
    if (hotkey.Modifiers == 0 || hotkey.Modifiers == kAlt || hotkey.Modifiers == kCtrl || hotkey.Modifiers == kShift)
        return {2, kTextBadModifiers};
    // Calling an empty std::function would throw, so a missing test counts as taken.
    if (!isFree || !isFree(hotkey))
        return {3, kTextBusy};
    return {0, kTextOk};
}

// The order matters: captions and values need the controls to exist, and the size is fixed last
// because the size hint depends on the texts.
TForm_HotkeyOptions::TForm_HotkeyOptions(HotkeyTest isFree, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint),
      m_hotkey(TZintOptions::Create<TSysHotkeyOptions>()), m_isFree(std::move(isFree))
{
    setObjectName(kFormResource);
    buildControls();
    applyFormTexts(this, kFormResource);
    ShowHotkey();
    setFixedSize(sizeHint());
}

// Defined here, where TSysHotkeyOptions is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
TForm_HotkeyOptions::~TForm_HotkeyOptions() = default;

void TForm_HotkeyOptions::buildControls()
{
    gbHotkeyOptions = new QGroupBox(this);
    gbHotkeyOptions->setObjectName(QStringLiteral("gbHotkeyOptions"));
    chbHotkeyEnabled = checkBox<ToggleCheckBox>(QStringLiteral("chbHotkeyEnabled"), gbHotkeyOptions);
    chbHotkeyEnabled->setTristate(true);
    chbUseCtrl = checkBox<QCheckBox>(QStringLiteral("chbUseCtrl"), gbHotkeyOptions);
    chbUseAlt = checkBox<QCheckBox>(QStringLiteral("chbUseAlt"), gbHotkeyOptions);
    chbUseShift = checkBox<QCheckBox>(QStringLiteral("chbUseShift"), gbHotkeyOptions);
    chbUseWin = checkBox<QCheckBox>(QStringLiteral("chbUseWin"), gbHotkeyOptions);
    HotKey1 = new HotkeyEdit(gbHotkeyOptions);
    HotKey1->setObjectName(QStringLiteral("HotKey1"));
    HotKey1->setMinimumWidth(120);
    lblStatus = new QLabel(gbHotkeyOptions);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setWordWrap(true);
    // Room for the longest status on two lines, so that the dialog keeps its size.
    lblStatus->setMinimumHeight(2 * lblStatus->fontMetrics().lineSpacing());
    lblStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // clicked() comes from the user's action only, not from setChecked() or setCheckState(), so
    // filling the boxes does not come back as an edit.
    connect(chbHotkeyEnabled, &QCheckBox::clicked, this, &TForm_HotkeyOptions::enabledBoxClicked);
    for (QCheckBox *b : {chbUseCtrl, chbUseAlt, chbUseShift, chbUseWin})
        connect(b, &QCheckBox::clicked, this, &TForm_HotkeyOptions::modifierBoxClicked);
    connect(HotKey1, &HotkeyEdit::virtualKeyChanged, this, &TForm_HotkeyOptions::keyChanged);

    auto *combination = new QHBoxLayout;
    for (QCheckBox *b : {chbUseCtrl, chbUseAlt, chbUseShift, chbUseWin})
        combination->addWidget(b);
    combination->addWidget(HotKey1, 1);
    auto *group = new QVBoxLayout(gbHotkeyOptions);
    group->addWidget(chbHotkeyEnabled);
    group->addLayout(combination);
    group->addWidget(lblStatus);

    btnOk = new QPushButton(this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnOk->setText(QStringLiteral("OK"));
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // OK closes the dialog whatever the status is; EditHotkeyDialog() checks the verdict
    // afterwards.
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(gbHotkeyOptions);
    layout->addLayout(buttons);
}

void TForm_HotkeyOptions::ShowHotkey()
{
    // The handlers return at once while this is set, so half-filled boxes cannot be written back
    // over the copy.
    m_filling = true;
    chbUseCtrl->setChecked(m_hotkey->Modifiers & kCtrl);
    chbUseAlt->setChecked(m_hotkey->Modifiers & kAlt);
    chbUseShift->setChecked(m_hotkey->Modifiers & kShift);
    chbUseWin->setChecked(m_hotkey->Modifiers & kWin);
    HotKey1->setVirtualKey(m_hotkey->VirtualKeyCode);
    m_filling = false;
    refresh();
}

void TForm_HotkeyOptions::refresh()
{
    // Kept in m_status because EditHotkeyDialog() reads it through Status() after the dialog has
    // closed.
    m_status = hotkeyStatus(*m_hotkey, m_isFree);
    const bool enabled = m_hotkey->HotkeyEnabled;
    m_filling = true;
    // An enabled hotkey with status 3 (taken) shows grey; it becomes checked as soon as another
    // key or modifier brings the status to 0.
    chbHotkeyEnabled->setCheckState(!enabled ? Qt::Unchecked : m_status.status == 0 ? Qt::Checked : Qt::PartiallyChecked);
    m_filling = false;
    // The list type is spelled out because the check boxes and the key field have different
    // pointer types, from which none could be deduced.
    for (QWidget *w : std::initializer_list<QWidget *>{chbUseCtrl, chbUseAlt, chbUseShift, chbUseWin, HotKey1})
        w->setEnabled(enabled);
    lblStatus->setText(text(m_status.textId));
}

void TForm_HotkeyOptions::enabledBoxClicked()
{
    if (m_filling)
        return;
    // Only the flag changes: key and modifiers stay in the copy and count again once the hotkey is
    // switched back on.
    m_hotkey->HotkeyEnabled = chbHotkeyEnabled->checkState() != Qt::Unchecked;
    refresh();
}

void TForm_HotkeyOptions::modifierBoxClicked()
{
    if (m_filling)
        return;
    // Rebuilt from all four boxes rather than by flipping one bit, so the copy matches what is
    // shown.
    m_hotkey->Modifiers = quint16((chbUseCtrl->isChecked() ? kCtrl : 0) | (chbUseAlt->isChecked() ? kAlt : 0)
                                  | (chbUseShift->isChecked() ? kShift : 0) | (chbUseWin->isChecked() ? kWin : 0));
    refresh();
}

void TForm_HotkeyOptions::keyChanged(quint16 virtualKey)
{
    if (m_filling)
        return;
    // An emptied field arrives as 0, which gives status 1 while the hotkey is enabled.
    m_hotkey->VirtualKeyCode = virtualKey;
    refresh();
}

bool EditHotkeyDialog(TSysHotkeyOptions &item, const HotkeyTest &isFree, QWidget *parent)
{
    TForm_HotkeyOptions dialog(isFree, parent);
    dialog.Hotkey().CopyFrom(item);
    // The constructor showed a newly created hotkey, so the controls must be filled again from the
    // copied one.
    dialog.ShowHotkey();
    centreOnScreen(dialog);
    // On either ground item stays untouched. A disabled hotkey has status 0 and is accepted.
    if (dialog.exec() != QDialog::Accepted || dialog.Status().status != 0)
        return false;
    item.CopyFrom(dialog.Hotkey());
    return true;
}

void installHotkeyEditor(options::TProgramOptions &program)
{
    // Both lambdas refer to program instead of copying it, so a stored editor must not be called
    // once program is gone.
    program.hotkeyEditor = [&program](TSysHotkeyOptions &item) {
        return EditHotkeyDialog(item, [&program](const TSysHotkeyOptions &h) { return program.TestHotkey(h); });
    };
}

} // namespace quorvel::dialogs
