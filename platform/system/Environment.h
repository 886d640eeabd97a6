// Process environment: variables and Windows-style "%NAME%" expansion.
#pragma once

#include <QString>
#include <optional>

namespace quorvel::platform {

// The value of an environment variable, or nothing when it is not set.
std::optional<QString> environmentVariable(const QString &name);

// Replaces every "%NAME%" whose variable is set with its value; references to unset
// variables and lone "%" stay as written (the Windows expansion rules).
QString expandEnvironmentStrings(const QString &text);

} // namespace quorvel::platform
