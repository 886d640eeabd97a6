// Captions of a window from its form resource, by text id, with the window's own logging
// category for what cannot be applied.
#pragma once

#include <QLoggingCategory>
#include <QString>

class QLabel;
class QObject;
class QWidget;

namespace quorvel::dialogs {

Q_DECLARE_LOGGING_CATEGORY(lcDialogs)

// Applies the form resource to the window: its captions from the localisation table.
void applyFormTexts(QObject *form, const QString &resourceName);

// The text of id for code to show.
QString text(int id);

// Shows text in a word-wrapped label of a fixed height: what does not fit in its lines ends
// with an ellipsis, and the whole text is the label's tool tip.
void setTextInLines(QLabel &label, const QString &text, int lines);

// Places a top-level window in the middle of its screen's work area.
void centreOnScreen(QWidget &window);

} // namespace quorvel::dialogs
