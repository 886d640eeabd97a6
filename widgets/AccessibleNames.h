// Names for screen readers where a control shows none of its own: the label that names it
// (anywhere in the window, or the label of the composite it is part of), else its hint.
#pragma once

class QWidget;

namespace quorvel::widgets {

// Gives every control below root that has no accessible name one derived from its label or
// hint; a name derived earlier is derived again (after a change of language), a name set
// by hand is kept. Call it after the window's texts are in place.
void NameUnnamedControls(QWidget *root);

} // namespace quorvel::widgets
