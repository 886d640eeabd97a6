// Form resources applied to widgets: a form or frame replaces its designed captions with
// the texts of the localisation table once a language file was loaded.
#pragma once

#include <QObject>
#include <QString>

namespace quorvel::widgets {

// Applies the named form resource to root (property path = text id). Does nothing and
// returns false unless a language file was loaded; false when the resource has no
// "Common" section. Throws ResourceError when there is no such resource, and EscapeError
// when a text it applies cannot be decoded; the caller shows that message.
bool LocalizeComponent(QObject *root, const QString &resourceName);

// Applies the named form resource with the texts in force, language file or not: windows
// whose designed captions are the built-in texts take them from here, so that each id is
// written once, in the resource. False when it has no "Common" section; throws as above.
bool ApplyFormResource(QObject *root, const QString &resourceName);

} // namespace quorvel::widgets
