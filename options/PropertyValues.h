// Typed reads and writes of reflected properties, as the registry stores them.
#pragma once

#include "options/ZintOptions.h"

#include <optional>

namespace quorvel::options::detail {

// The ordinal of an integer, char, enumeration (bool included) or set property, as the
// DWORD it is saved as.
std::optional<quint32> readOrdinal(const QObject &object, const QMetaProperty &property);
// Stores a DWORD into such a property; false (property unchanged) when the value lies
// outside the property's type: an unknown enumerator, set bits of no member, a bool other
// than 0/1, a number out of the integer type's range.
bool writeOrdinal(QObject &object, const QMetaProperty &property, quint32 value);

std::optional<double> readFloat(const QObject &object, const QMetaProperty &property);
bool writeFloat(QObject &object, const QMetaProperty &property, double value);

QString readString(const QObject &object, const QMetaProperty &property);
bool writeString(QObject &object, const QMetaProperty &property, const QString &value);

// Deletes Key with its subkeys and creates it again, empty, with full access: lists and
// schemas are rewritten whole, so no stale item or element survives a save.
std::optional<platform::RegKey> recreateKey(platform::Registry &store, HKEY RootKey, const QString &Key,
                                            SaveResult &status);

} // namespace quorvel::options::detail
