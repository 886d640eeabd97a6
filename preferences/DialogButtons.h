// The "Ok" and "Cancel" buttons of the preferences' small dialogs.
#pragma once

class QDialog;
class QLayout;

namespace quorvel::preferences {

// A row with btnOk (the default button, accepts) and btnCancel (rejects).
QLayout *okCancelRow(QDialog *dialog);

} // namespace quorvel::preferences
