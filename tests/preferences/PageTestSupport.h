// A hand for the modal dialogs that the pages open (server, proxy, hotkey).
#pragma once

#include <QDialog>

#include <functional>

namespace quorvel::test {

// Runs trigger (which opens a modal dialog) and, once the dialog shows, act on it; act must
// close it (accept or reject). Fails the test when no dialog comes within two seconds.
void withModalDialog(const std::function<void()> &trigger, const std::function<void(QDialog &)> &act);

} // namespace quorvel::test
