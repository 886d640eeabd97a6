// Form resources applied to widgets: a form or frame replaces its designed captions with
// the texts of the localisation table once a language file was loaded.
#pragma once

#include <QLocale>

#include <QObject>
#include <QString>

namespace quorvel::widgets {

// Applies the named form resource to root (property path = text id). Does nothing and
// returns false unless a language file was loaded; false when the resource has no
// "Common" section. Throws ResourceError when there is no such resource.
bool LocalizeComponent(QObject *root, const QString &resourceName);

// Applies the named form resource whether or not a language file was loaded: a window
// takes its designed captions from the table by id (the built-in texts until a language
// file overrides them). The same results and errors as LocalizeComponent otherwise; false
// without a table.
bool ApplyFormResource(QObject *root, const QString &resourceName);

// Lays the application's windows out as the texts in force are written: the loaded language
// file's direction, or without one the direction of the locale the messages follow.
void ApplyLanguageDirection(const QLocale &messagesLocale = QLocale());

} // namespace quorvel::widgets
