// Built-in resources: the default strings, the form resources and the default server
// lists, compiled in with Qt's resource system and found by name.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace quorvel::resources {

class ResourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The bytes of the named built-in resource ("DefStrings", "Form_Calendar", "SrvSNTP", ...).
// Throws ResourceError when there is no such resource: the program is always built with
// all of them, so a missing one is a build fault, not a user error.
QByteArray resourceText(const QString &name);

// Whether a built-in resource of that name exists.
bool hasResource(const QString &name);

// Names of every built-in resource, sorted.
QStringList resourceNames();

} // namespace quorvel::resources
