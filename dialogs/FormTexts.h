// Captions of a window from its form resource, by text id, with the window's own logging
// category for what cannot be applied.
#pragma once

#include <QLoggingCategory>
#include <QString>

class QObject;
class QWidget;

namespace quorvel::dialogs {

Q_DECLARE_LOGGING_CATEGORY(lcDialogs)

// Applies the form resource to the window: its captions from the localisation table. A
// translation that cannot be decoded is logged and leaves the captions before it in place.
void applyFormTexts(QObject *form, const QString &resourceName);

// The text of id for code to show; a translation that cannot be decoded gives the built-in one.
QString text(int id);

// Places a top-level window in the middle of its screen's work area.
void centreOnScreen(QWidget &window);

} // namespace quorvel::dialogs
