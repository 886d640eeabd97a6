// Properties that hold secrets. A class names them in its class info "SecretProperties"
// (comma-separated), so that anything that prints or exports settings can mask them.
#pragma once

#include <QMetaObject>
#include <QMetaProperty>

namespace quorvel::options {

// Whether the property is declared secret by its class or a base class.
bool IsSecretProperty(const QMetaObject *cls, const QMetaProperty &property);

} // namespace quorvel::options
