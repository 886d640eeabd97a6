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

// The frame of every save: one write transaction (nested inside a caller's, so that
// nothing is kept when any part fails) and the key the object is written to. Lists and
// schemas Recreate theirs, so that no stale item or element survives a save; an object
// Creates its key when missing; an extension of a save Opens the key it has just written.
class SaveFrame {
public:
    enum class KeyMode { Create, Recreate, Open };
    SaveFrame(HKEY rootKey, const QString &key, KeyMode mode);
    SaveFrame(const SaveFrame &) = delete;
    SaveFrame &operator=(const SaveFrame &) = delete;

    // Why the frame could not be set up; check before using key().
    const SaveResult &status() const { return m_status; }
    explicit operator bool() const { return m_status.ok(); }
    platform::RegKey &key() { return *m_key; }
    SaveResult commit() { return m_tx.commit(); }

private:
    platform::Registry &m_store;
    platform::Registry::Transaction m_tx;
    SaveResult m_status;
    std::optional<platform::RegKey> m_key;
};

} // namespace quorvel::options::detail
