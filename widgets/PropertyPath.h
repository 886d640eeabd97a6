// Setting a text property of a Qt object tree by a designer-style path
// ("Frame_SyncOptions1.btnAddServer.Hint"): object names are component names.
#pragma once

#include <QObject>
#include <QString>

namespace quorvel::widgets {

// Sets the property named by the last segment of path to text. The segments before it
// first step through owned components (descendants of that object name, not looking
// inside another form or frame, which owns its own components), then through
// properties that hold objects. "Caption", "Hint", "Items" and "Lines" name what the
// widget shows as its caption (window title, button, label, action or tab text, group box
// or menu title), its tool tip, its list entries and its lines of text; any other name
// is a Qt property of that name (case does not matter), a string or a string list.
// Returns whether anything was set; a path that names nothing is ignored.
bool setPropertyByPath(QObject *root, const QString &path, const QString &text);

// The component that object owns under that name, or nullptr.
QObject *findOwnedComponent(QObject *owner, const QString &name);

} // namespace quorvel::widgets
