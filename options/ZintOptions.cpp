// TZintOptions: reflection-driven construction, copying, reset and persistence.
#include "options/ZintOptions.h"

#include "options/PropertyValues.h"
#include "options/SecretProperties.h"

#include <QtEndian>

#include <cstring>

namespace quorvel::options {

using platform::Registry;
using platform::RegError;
using platform::RegKey;
using platform::RegValue;

namespace {

// Builds the key path of a nested object in the form SetRegistryKey uses, with a trailing
// backslash: path "\A" and name "Font" give "\A\Font\".
QString subKey(const RegKey &key, const char *name)
{
    return key.path() + QLatin1Char('\\') + QString::fromLatin1(name) + QLatin1Char('\\');
}

// Stores the bit pattern in a fixed byte order, so the value reads back the same on any machine:
// 1.0 becomes 00 00 00 00 00 00 F0 3F.
QByteArray doubleBytes(double d)
{
    quint64 bits;
    std::memcpy(&bits, &d, 8);
    QByteArray b(8, Qt::Uninitialized);
    qToLittleEndian(bits, b.data());
    return b;
}

// Reverses doubleBytes. The array must hold at least 8 bytes; loadProperty checks the size before
// calling.
double bytesDouble(const QByteArray &b)
{
    const quint64 bits = qFromLittleEndian<quint64>(b.constData());
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

// Accepts null, which a property's type yields when it has no meta-object, and answers false for
// it.
bool isOptionClass(const QMetaObject *mo)
{
    return mo && mo->inherits(&TZintOptions::staticMetaObject);
}

} // namespace

TZintOptions::TZintOptions() = default;
TZintOptions::~TZintOptions() = default;

std::unique_ptr<TZintOptions> TZintOptions::Create(TZintOptionsClass cls)
{
    if (!isOptionClass(cls))
        throw std::logic_error(std::string("not an option class: ") + (cls ? cls->className() : "null"));
    // The cast relies on the class check above. newInstance returns null when the class has no
    // invokable default constructor, hence the test that follows.
    std::unique_ptr<TZintOptions> object(static_cast<TZintOptions *>(cls->newInstance()));
    if (!object)
        throw std::logic_error(std::string(cls->className()) + " lacks a Q_INVOKABLE default constructor");
    object->Construct();
    return object;
}

// The keys are set only after Create, because the nested objects that must receive them do not
// exist earlier.
std::unique_ptr<TZintOptions> TZintOptions::CreateAt(TZintOptionsClass cls, HKEY RootKey, const QString &Key)
{
    auto object = Create(cls);
    object->SetRootKey(RootKey);
    object->SetRegistryKey(Key);
    return object;
}

// Runs after the constructor, not inside it: in the base constructor, metaObject() and SetDefaults
// would still resolve to TZintOptions and miss the derived class. Each nested object is built
// through Create and so constructs its own children first. An option class must therefore not
// contain itself, even indirectly, or creation would never end.
void TZintOptions::Construct()
{
    m_registryKey = QStringLiteral("\\SOFTWARE\\ZintOptions\\") + ClassName() + QLatin1Char('\\');
    ForEachProperty(kClassKinds, true, [this](TZintOptions &, const QMetaProperty &p) {
        auto nested = Create(p.metaType().metaObject());
        nested->m_name = QString::fromLatin1(p.name());
        nested->m_owner = this;
        // The Qt parent owns the nested object from here on, so releasing the unique_ptr below
        // leaks nothing, even when the write fails and throws.
        nested->setParent(this);
        QObject *raw = nested.release();
        // The property's own pointer type: the object is of that class, so the address is the same.
        if (!p.write(this, QVariant(p.metaType(), &raw)))
            throw std::logic_error(std::string(metaObject()->className()) + "::" + p.name() + " cannot be written");
        return 1;
    });
    // Comes last so that an override of SetDefaults finds its nested objects present and already
    // at their own defaults.
    SetDefaults();
}

QString TZintOptions::ClassName() const
{
    // For "quorvel::options::TFontOptions" the last colon is at 17, so the name starts at 18.
    // Without a namespace lastIndexOf gives -1 and the whole name is kept.
    const QString full = QString::fromLatin1(metaObject()->className());
    return full.mid(full.lastIndexOf(QLatin1Char(':')) + 1);
}

bool TZintOptions::ForEachProperty(quint32 KindMask, bool OnlyOptionClasses, const TPropertyCallback &Callback)
{
    return ForEachClassProperty(metaObject(), KindMask, OnlyOptionClasses,
                                [&](const QMetaProperty &p) { return Callback(*this, p); });
}

bool TZintOptions::ForEachClassProperty(TZintOptionsClass cls, quint32 KindMask, bool OnlyOptionClasses,
                                        const std::function<int(const QMetaProperty &)> &Callback)
{
    // Starts past the properties of TZintOptions and QObject, so objectName is never copied, saved
    // or loaded.
    for (int i = TZintOptions::staticMetaObject.propertyCount(); i < cls->propertyCount(); ++i) {
        const QMetaProperty p = cls->property(i);
        const int kind = propertyKind(p);
        // The mask has one bit per kind: tkClass is 7 and 1 << 7 is 0x80, which is kClassKinds.
        // The test for 31 comes first because shifting a 32-bit value further is undefined.
        if (kind > 31 || !(KindMask & (1u << kind)))
            continue;
        if (kind == tkClass && OnlyOptionClasses && !isOptionClass(p.metaType().metaObject()))
            continue;
        if (Callback(p) == 0)
            return false;
    }
    return true;
}

// The callback still receives a non-const object, so callers that start from a const one must only
// read through it.
bool TZintOptions::ForEachProperty(quint32 KindMask, bool OnlyOptionClasses, const TPropertyCallback &Callback) const
{
    return const_cast<TZintOptions *>(this)->ForEachProperty(KindMask, OnlyOptionClasses, Callback);
}

TZintOptions *TZintOptions::NestedObject(const QMetaProperty &property) const
{
    if (!(property.metaType().flags() & QMetaType::PointerToQObject))
        return nullptr;
    const QVariant v = property.read(this);
    // Reads the variant's storage directly as a QObject pointer, which is valid only because the
    // flag was checked above. The qobject_cast then turns an object of another class into nullptr.
    QObject *o = v.isValid() ? *static_cast<QObject *const *>(v.constData()) : nullptr;
    return qobject_cast<TZintOptions *>(o);
}

TZintOptions *TZintOptions::NestedObject(const char *propertyName) const
{
    const int i = metaObject()->indexOfProperty(propertyName);
    return i < 0 ? nullptr : NestedObject(metaObject()->property(i));
}

// Reads the source through this class's own properties. That works for a descendant too, since
// inherited properties keep their index, but not for a base class, which is refused before
// anything is written.
bool TZintOptions::AssignProperties(const TZintOptions &Source)
{
    if (!Source.InheritsFrom(metaObject()))
        return false;
    ForEachProperty(kSimpleKinds, true, [&Source](TZintOptions &self, const QMetaProperty &p) {
        p.write(&self, p.read(&Source));  // a property that refuses the value keeps its own
        return 1;
    });
    return true;
}

void TZintOptions::SetDefaults() {}

void TZintOptions::Changed()
{
    if (NotificationsEnabled && OnChange)
        OnChange(this);
}

// Nested objects are left as they are; CopyFrom is the call that includes them.
void TZintOptions::Assign(const TZintOptions &Source)
{
    if (!AssignProperties(Source))
        throw EAssignError("Cannot assign a " + Source.ClassName().toStdString() + " to a " + ClassName().toStdString());
    Changed();
}

// Unlike Assign, a source of the wrong class is ignored silently, with no exception and no
// Changed.
void TZintOptions::CopyFrom(const TZintOptions &Source)
{
    if (!Source.InheritsFrom(metaObject()))
        return;
    AssignProperties(Source);
    ForEachProperty(kClassKinds, true, [&Source](TZintOptions &self, const QMetaProperty &p) {
        TZintOptions *mine = self.NestedObject(p);
        const TZintOptions *theirs = Source.NestedObject(p);
        // Copies into the existing nested object instead of replacing it, so pointers to it stay
        // valid. The nested call also raises Changed on that object, before this one does.
        if (mine && theirs)
            mine->CopyFrom(*theirs);
        return 1;
    });
    Changed();
}

void TZintOptions::SetRootKey(HKEY RootKey)
{
    m_rootKey = RootKey;
    ForEachProperty(kClassKinds, true, [RootKey](TZintOptions &self, const QMetaProperty &p) {
        if (TZintOptions *nested = self.NestedObject(p))
            nested->SetRootKey(RootKey);
        return 1;
    });
}

// With Key "\A" this object gets "\A\" and its property Font gets "\A\Font\". Until this is
// called, a nested object keeps the key of its own class from Construct, not one below its owner.
void TZintOptions::SetRegistryKey(const QString &Key)
{
    m_registryKey = Key.endsWith(QLatin1Char('\\')) ? Key : Key + QLatin1Char('\\');
    ForEachProperty(kClassKinds, true, [this](TZintOptions &self, const QMetaProperty &p) {
        if (TZintOptions *nested = self.NestedObject(p))
            nested->SetRegistryKey(m_registryKey + QString::fromLatin1(p.name()) + QLatin1Char('\\'));
        return 1;
    });
}

// Goes depth first, so SetDefaults at each level has the final say over what its nested objects
// were given.
void TZintOptions::ResetToDefaults()
{
    ForEachProperty(kClassKinds, true, [](TZintOptions &self, const QMetaProperty &p) {
        if (TZintOptions *nested = self.NestedObject(p))
            nested->ResetToDefaults();
        return 1;
    });
    SetDefaults();
}

void TZintOptions::Reset()
{
    ResetToDefaults();
    Changed();
}

LoadResult TZintOptions::Load()
{
    // Secrets that came into the store in plain text are protected before anything reads them.
    const SaveResult sealed = SealStoredSecrets(metaObject(), m_rootKey, m_registryKey);
    // Runs even when sealing failed; that failure is only reported, ahead of the load's own
    // messages.
    LoadResult result = LoadFromRegistry(m_rootKey, m_registryKey, true);
    if (!sealed.ok() && !result.messages.contains(sealed.message))  // a damaged store is told once
        result.messages.prepend(sealed.message);
    return result;
}

SaveResult TZintOptions::Save()
{
    return SaveToRegistry(m_rootKey, m_registryKey);
}

LoadResult TZintOptions::loadProperty(const RegKey &key, const QHash<QString, const RegValue *> &values,
                                      const QMetaProperty &p)
{
    // The lookup uses the folded name, as byName does, and gives null when the store has no such
    // value.
    const RegValue *v = values.value(QString::fromLatin1(p.name()).toCaseFolded());
    switch (propertyKind(p)) {
    case tkInteger:
    case tkChar:
    case tkEnumeration:
    case tkSet:
        // An absent value, or one that does not convert to a number, leaves the property as it
        // was.
        if (const auto d = v ? v->dwordValue() : std::nullopt)
            detail::writeOrdinal(*this, p, *d);
        break;
    case tkFloat:
        if (v && v->type == platform::REG_BINARY && v->data.size() == 8)
            detail::writeFloat(*this, p, bytesDouble(v->data));
        break;
    case tkString:
    case tkLString:
        // An absent string is loaded as empty text, unlike an absent number, while a value of a
        // non-string type leaves the property alone.
        if (!v)
            detail::writeString(*this, p, QString());
        else if (v->isString())
            detail::writeString(*this, p, v->text());
        break;
    case tkClass:
        if (TZintOptions *nested = NestedObject(p)) {
            // Loads from the key actually opened, not from the nested object's own RegistryKey, so
            // an object can be read from another place. Notify is false because the outermost load
            // raises the one Changed.
            LoadResult r = nested->LoadFromRegistry(key.hive(), subKey(key, p.name()), false);
            r.aborted = false;  // this property's guard absorbs the nested failure
            return r;
        }
        break;
    default:
        break;
    }
    return {};
}

LoadResult TZintOptions::LoadFromRegistry(HKEY RootKey, const QString &Key, bool Notify)
{
    LoadResult result;
    const bool notifications = NotificationsEnabled;
    // Property writes emit Edited, which calls Changed, so without this OnChange could run for
    // each value on a half-loaded object. The earlier setting is put back before the final
    // Changed, so an object that was silent stays silent.
    NotificationsEnabled = false;
    Registry &store = Registry::current();
    Registry::Transaction tx(store, Registry::Transaction::Read);
    platform::RegStatus st = tx.status();
    const auto key = st.ok() ? store.openKey(RootKey, Key, platform::KEY_READ, &st) : std::nullopt;
    if (key) {
        const std::vector<RegValue> values = key->values(&st);
        QHash<QString, const RegValue *> byName;
        // The hash points into values, which must outlive it and not be resized. Names are folded
        // so that they match whatever their case in the store.
        for (const RegValue &v : values)
            byName.insert(v.name.toCaseFolded(), &v);
        if (st.ok())
            ForEachProperty(kPersistedKinds, true, [&](TZintOptions &, const QMetaProperty &p) {
                result.absorb(loadProperty(*key, byName, p));
                return 1;
            });
    }
    // A missing key is no error: nothing was saved yet, and the object keeps its current values.
    if (!st.ok() && st.code != RegError::NotFound)
        result.abort(st.message);
    tx.commit();
    NotificationsEnabled = notifications;
    if (Notify)
        Changed();
    return result;
}

// Loads an object whose key may lack one property, and gives that property earlierValue in place
// of what a plain load would leave.
LoadResult LoadWithEarlierValue(TZintOptions &object, HKEY rootKey, const QString &key, bool notify,
                                const char *property, const QVariant &earlierValue)
{
    bool earlier = false;
    {
        Registry &store = Registry::current();
        Registry::Transaction tx(store, Registry::Transaction::Read);
        // Becomes true only when the key opens and the value is absent. If the key cannot be
        // opened, earlierValue is not applied.
        if (const auto k = tx.status().ok() ? store.openKey(rootKey, key, platform::KEY_READ) : std::nullopt)
            earlier = !k->value(QString::fromLatin1(property)).has_value();
        tx.commit();
    }
    // The qualified name bypasses virtual dispatch, so an override of LoadFromRegistry can call
    // this function without recursing into itself.
    LoadResult result = object.TZintOptions::LoadFromRegistry(rootKey, key, false);
    // Must follow the load, which would otherwise overwrite the value, as it clears a string that
    // is absent.
    if (earlier)
        object.setProperty(property, earlierValue);
    if (notify)
        object.Changed();
    return result;
}

SaveResult TZintOptions::saveProperty(const RegKey &key, const QMetaProperty &p)
{
    const QString name = QString::fromLatin1(p.name());
    switch (propertyKind(p)) {
    case tkInteger:
    case tkChar:
    case tkEnumeration:
    case tkSet:
        // A property that yields no number is skipped and counts as saved, so it does not fail the
        // whole object.
        if (const auto d = detail::readOrdinal(*this, p))
            return key.setValue(RegValue::dword(name, *d));
        break;
    case tkFloat:
        if (const auto d = detail::readFloat(*this, p))
            return key.setValue(RegValue::binary(name, doubleBytes(*d)));
        break;
    case tkString:
    case tkLString:
        return key.setValue(RegValue::string(name, detail::readString(*this, p)));
    case tkClass:
        // The nested object opens its own frame inside this one, and its failure is returned like
        // that of a single value.
        if (TZintOptions *nested = NestedObject(p))
            return nested->SaveToRegistry(key.hive(), subKey(key, p.name()));
        break;
    default:
        break;
    }
    return SaveResult::success();
}

SaveResult TZintOptions::SaveToRegistry(HKEY RootKey, const QString &Key)
{
    detail::SaveFrame frame(RootKey, Key, detail::SaveFrame::KeyMode::Create);
    if (!frame)
        return frame.status();
    SaveResult st;
    ForEachProperty(kPersistedKinds, true, [&](TZintOptions &, const QMetaProperty &p) {
        // The first failure ends the walk, and st carries it out past the commit below, so no
        // later property is written.
        st = saveProperty(frame.key(), p);
        return st.ok() ? 1 : 0;
    });
    return st.ok() ? frame.commit() : st;
}

} // namespace quorvel::options
