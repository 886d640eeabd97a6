/*
 * Classifies reflected properties by kind and moves their values to and from the forms a save
 * uses: a DWORD for ordinals, a double or a string. Reading widens a value to 32 bits, and writing
 * reverses that after checking that the value fits the property's type, so a refused value never
 * reaches the object. Enumerations and sets go through their raw bytes, other ordinals through
 * QVariant conversion. SaveFrame supplies the transaction and the key that a save writes under.
 */
#include "options/PropertyValues.h"

#include <QMetaEnum>
#include <QVariant>

#include <cstring>
#include <limits>

namespace quorvel::options {

TTypeKind propertyKind(const QMetaProperty &property)
{
    // Sets must be tested first, because isEnumType() is also true for a flag type.
    if (property.isFlagType())
        return tkSet;
    if (property.isEnumType())
        return tkEnumeration;
    const QMetaType type = property.metaType();
    if (type.flags() & QMetaType::PointerToQObject)
        return tkClass;
    switch (type.id()) {
    // Qt does not count bool as an enumeration, so it gets that kind here, while readOrdinal and
    // writeOrdinal handle it as an integer with the range 0 to 1.
    case QMetaType::Bool: return tkEnumeration;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar: return tkInteger;
    case QMetaType::Char: return tkChar;
    case QMetaType::QChar: return tkWChar;
    case QMetaType::Double:
    case QMetaType::Float: return tkFloat;
    case QMetaType::QString: return tkLString;
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return tkInt64;
    case QMetaType::QVariant: return tkVariant;
    default: return tkUnknown;
    }
}

namespace detail {

namespace {

// Enumerations and sets travel as their raw storage, so that no conversion between an
// enum type and int is relied on.
std::optional<qint64> rawEnumValue(const QVariant &v)
{
    const QMetaType t = v.metaType();
    const bool isUnsigned = t.flags() & QMetaType::IsUnsignedEnumeration;
    const void *d = v.constData();
    // The storage width and signedness decide the widening: a one-byte 0xFF becomes 255 for an
    // unsigned enum and -1 for a signed one.
    switch (t.sizeOf()) {
    case 1: return isUnsigned ? qint64(*static_cast<const quint8 *>(d)) : qint64(*static_cast<const qint8 *>(d));
    case 2: return isUnsigned ? qint64(*static_cast<const quint16 *>(d)) : qint64(*static_cast<const qint16 *>(d));
    case 4: return isUnsigned ? qint64(*static_cast<const quint32 *>(d)) : qint64(*static_cast<const qint32 *>(d));
    case 8: return *static_cast<const qint64 *>(d);
    default: return std::nullopt;
    }
}

bool writeRawEnum(QObject &object, const QMetaProperty &property, qint64 value)
{
    const QMetaType t = property.metaType();
    // A variant of the property's exact type is filled in place, so the write below needs no
    // conversion.
    QVariant v(t);
    void *d = v.data();
    switch (t.sizeOf()) {
    // Narrowing keeps the low bits, which is enough for unsigned storage too: 200 is stored as the
    // byte 0xC8 and rawEnumValue reads it back as 200.
    case 1: { const qint8 x = qint8(value); std::memcpy(d, &x, 1); break; }
    case 2: { const qint16 x = qint16(value); std::memcpy(d, &x, 2); break; }
    case 4: { const qint32 x = qint32(value); std::memcpy(d, &x, 4); break; }
    case 8: std::memcpy(d, &value, 8); break;
    default: return false;
    }
    return property.write(&object, v);
}

// The range of an integer property's type, or nothing for other types.
std::optional<std::pair<qint64, qint64>> integerRange(int typeId)
{
    switch (typeId) {
    case QMetaType::Int: return std::pair<qint64, qint64>{std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()};
    case QMetaType::UInt: return std::pair<qint64, qint64>{0, std::numeric_limits<quint32>::max()};
    case QMetaType::Short: return std::pair<qint64, qint64>{std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()};
    case QMetaType::UShort: return std::pair<qint64, qint64>{0, std::numeric_limits<quint16>::max()};
    case QMetaType::SChar: return std::pair<qint64, qint64>{std::numeric_limits<qint8>::min(), std::numeric_limits<qint8>::max()};
    case QMetaType::UChar:
    // A char counts as 0 to 255 whether or not the platform's char is signed, matching the uchar
    // casts in readOrdinal and writeOrdinal.
    case QMetaType::Char: return std::pair<qint64, qint64>{0, 255};
    case QMetaType::Bool: return std::pair<qint64, qint64>{0, 1};
    default: return std::nullopt;
    }
}

bool isSigned(int typeId)
{
    return typeId == QMetaType::Int || typeId == QMetaType::Short || typeId == QMetaType::SChar;
}

} // namespace

std::optional<quint32> readOrdinal(const QObject &object, const QMetaProperty &property)
{
    const QVariant v = property.read(&object);
    if (!v.isValid())
        return std::nullopt;
    if (property.isEnumType()) {
        const auto raw = rawEnumValue(v);
        return raw ? std::optional<quint32>(quint32(*raw)) : std::nullopt;
    }
    const int id = property.metaType().id();
    // Going through uchar prevents sign extension: the char 0xE9 gives 233, not 0xFFFFFFE9.
    if (id == QMetaType::Char)
        return quint32(uchar(v.value<char>()));
    if (!integerRange(id))
        return std::nullopt;
    // A negative number wraps, so -1 becomes 0xFFFFFFFF; writeOrdinal turns it back for signed
    // types.
    return quint32(v.toLongLong());
}

bool writeOrdinal(QObject &object, const QMetaProperty &property, quint32 value)
{
    if (property.isFlagType()) {
        const QMetaEnum e = property.enumerator();
        quint32 members = 0;
        // The mask joins the bits of all members: with members 1, 2 and 4 it is 7, so 5 and 0 are
        // accepted and 8 is refused.
        for (int i = 0; i < e.keyCount(); ++i)
            members |= quint32(e.value(i));
        return (value & ~members) == 0 && writeRawEnum(object, property, qint64(qint32(value)));
    }
    if (property.isEnumType()) {
        const QMetaEnum e = property.enumerator();
        return e.valueToKey(int(value)) != nullptr && writeRawEnum(object, property, qint64(qint32(value)));
    }
    const int id = property.metaType().id();
    const auto range = integerRange(id);
    if (!range)
        return false;
    // Signed types reinterpret the DWORD before the range check. For a short, 0xFFFF8000 is -32768
    // and fits, while 0x00008000 is 32768 and is refused.
    const qint64 n = isSigned(id) ? qint64(qint32(value)) : qint64(value);
    if (n < range->first || n > range->second)
        return false;
    if (id == QMetaType::Char)
        return property.write(&object, QVariant::fromValue(char(uchar(n))));
    // The range check has already passed, so converting to the property's own type loses nothing.
    QVariant v(n);
    return v.convert(property.metaType()) && property.write(&object, v);
}

std::optional<double> readFloat(const QObject &object, const QMetaProperty &property)
{
    bool ok = false;
    const double d = property.read(&object).toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

bool writeFloat(QObject &object, const QMetaProperty &property, double value)
{
    QVariant v(value);
    // A failed conversion skips the write and leaves the property as it was.
    return v.convert(property.metaType()) && property.write(&object, v);
}

QString readString(const QObject &object, const QMetaProperty &property)
{
    // A value with no string form comes back as an empty string, so callers cannot tell it from an
    // empty property.
    return property.read(&object).toString();
}

bool writeString(QObject &object, const QMetaProperty &property, const QString &value)
{
    return property.write(&object, QVariant(value));
}

// The members are initialised in declaration order: the transaction needs the store, and the
// status is taken from the transaction. When setup stops early, m_key stays empty and key() must
// not be called.
SaveFrame::SaveFrame(HKEY rootKey, const QString &key, KeyMode mode)
    : m_store(platform::Registry::current()), m_tx(m_store, platform::Registry::Transaction::Write), m_status(m_tx.status())
{
    if (!m_status.ok())
        return;
    switch (mode) {
    case KeyMode::Recreate:
        m_status = m_store.deleteTree(rootKey, key);
        // A key that does not exist yet is the normal case on a first save; any other failure to
        // delete ends the setup, since old contents could remain.
        if (!m_status.ok() && m_status.code != platform::RegError::NotFound)
            return;
        m_key = m_store.createKey(rootKey, key, platform::KEY_ALL_ACCESS, &m_status);
        break;
    case KeyMode::Create:
        m_key = m_store.createKey(rootKey, key, platform::KEY_WRITE, &m_status);
        break;
    case KeyMode::Open:
        m_key = m_store.openKey(rootKey, key, platform::KEY_WRITE, &m_status);
        break;
    }
}

} // namespace detail
} // namespace quorvel::options
