// Persistent option objects: settings as Qt properties, created, copied, reset, loaded
// and saved by the framework with no per-class code. See options/README.md.
#pragma once

#include "platform/Registry.h"

#include <QHash>
#include <QMetaProperty>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace quorvel::options {

using platform::HKEY;
using platform::HKEY_CURRENT_USER;
using platform::HKEY_LOCAL_MACHINE;

// A class reference: the meta-object of an option class (&TFooOptions::staticMetaObject).
using TZintOptionsClass = const QMetaObject *;

// Property kinds, numbered as the persistence masks expect.
enum TTypeKind : int {
    tkUnknown = 0, tkInteger = 1, tkChar = 2, tkEnumeration = 3, tkFloat = 4, tkString = 5,
    tkSet = 6, tkClass = 7, tkMethod = 8, tkWChar = 9, tkLString = 10, tkWString = 11,
    tkVariant = 12, tkArray = 13, tkRecord = 14, tkInterface = 15, tkInt64 = 16, tkDynArray = 17,
};
inline constexpr quint32 kPersistedKinds = 0x3FEFE;   // loading and saving
inline constexpr quint32 kSimpleKinds = 0x3FE7E;      // copying values (no class)
inline constexpr quint32 kClassKinds = 0x80;          // nested option objects

// The kind of a property from its Qt type: bool and Q_ENUM types are enumerations,
// Q_FLAG types sets, int/uint/short integers, char char, QChar wide char, double/float
// float, QString long string, qint64 64-bit integer, QVariant variant, a pointer to a
// QObject class; anything else unknown.
TTypeKind propertyKind(const QMetaProperty &property);

// Raised by Assign when the source is not of this object's class.
class EAssignError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Result of Save/SaveToRegistry: ok(), or the reason (naming the registry file).
// A failed save has been rolled back whole.
using SaveResult = platform::RegStatus;

// Result of Load/LoadFromRegistry. Loading never throws and keeps every value it could
// not read; errors lists each read error met (a list key without "Count", a list whose
// items are fewer than its "Count", a schema key without "Unsaved", an unreadable store),
// each naming the key or file. aborted: this level's load stopped at one of them; the
// guard around a nested property clears it for its parent but keeps the errors.
struct LoadResult {
    QStringList errors;
    bool aborted = false;

    bool ok() const { return errors.isEmpty(); }
    explicit operator bool() const { return ok(); }
    void absorb(const LoadResult &nested) { errors += nested.errors; }
    void abort(const QString &error) { errors << error; aborted = true; }
};

class TZintOptions : public QObject {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(TZintOptions *Sender)>;
    using TPropertyCallback = std::function<int(TZintOptions &Object, const QMetaProperty &Property)>;

    // Only for QMetaObject::newInstance: create objects with Create/CreateAt, which set
    // the nested objects and the defaults up after construction.
    Q_INVOKABLE TZintOptions();
    ~TZintOptions() override;

    // Virtual constructors: a new object of the class, nested objects created (each with
    // its own defaults) before the class's SetDefaults runs. Throws std::logic_error for a
    // class that is not an option class or lacks a Q_INVOKABLE default constructor.
    static std::unique_ptr<TZintOptions> Create(TZintOptionsClass cls);
    static std::unique_ptr<TZintOptions> CreateAt(TZintOptionsClass cls, HKEY RootKey, const QString &Key);
    template <class T> static std::unique_ptr<T> Create() { return downcast<T>(Create(&T::staticMetaObject)); }
    template <class T> static std::unique_ptr<T> CreateAt(HKEY RootKey, const QString &Key)
    {
        return downcast<T>(CreateAt(&T::staticMetaObject, RootKey, Key));
    }
    // A new object of this object's own class.
    std::unique_ptr<TZintOptions> CreateSame() const { return Create(metaObject()); }

    // Fields.
    const QString &Name() const { return m_Name; }     // property name when nested
    TZintOptions *Owner() const { return m_Owner; }    // holder when nested
    HKEY RootKey() const { return m_RootKey; }
    const QString &RegistryKey() const { return m_RegistryKey; }
    bool NotificationsEnabled = true;
    TNotifyEvent OnChange;
    // The class name without namespaces ("TClockLayoutOptions").
    QString ClassName() const;
    bool InheritsFrom(TZintOptionsClass cls) const { return metaObject()->inherits(cls); }

    // Virtual operations.
    // Copies this level's simple values from Source (same class or a descendant); false
    // when the class does not match.
    virtual bool AssignProperties(const TZintOptions &Source);
    virtual void SetDefaults();
    virtual void Changed();
    virtual LoadResult Load();
    virtual LoadResult LoadFromRegistry(HKEY RootKey, const QString &Key, bool Notify);
    [[nodiscard]] virtual SaveResult Save();
    // Writes the object in one transaction (nested inside a caller's); nothing is kept
    // when it fails.
    [[nodiscard]] virtual SaveResult SaveToRegistry(HKEY RootKey, const QString &Key);
    // Deep copy: simple values, then every nested object, then Changed.
    virtual void CopyFrom(const TZintOptions &Source);

    // AssignProperties then Changed; throws EAssignError when the classes do not match.
    void Assign(const TZintOptions &Source);

    // Non-virtual operations.
    void SetRootKey(HKEY RootKey);
    void SetRegistryKey(const QString &Key);  // passes Key + Name + "\" down the tree
    void ResetToDefaults();                  // nested first, then SetDefaults; silent
    void Reset();                            // ResetToDefaults, then Changed
    // Visits the published properties (own and inherited, in declaration order) whose kind
    // is in KindMask; class properties only when their class is an option class (if
    // OnlyOptionClasses). Stops at the first callback that returns 0; returns false then.
    bool ForEachProperty(quint32 KindMask, bool OnlyOptionClasses, const TPropertyCallback &Callback);
    bool ForEachProperty(quint32 KindMask, bool OnlyOptionClasses, const TPropertyCallback &Callback) const;
    // The same walk over a class, without an object.
    static bool ForEachClassProperty(TZintOptionsClass cls, quint32 KindMask, bool OnlyOptionClasses,
                                     const std::function<int(const QMetaProperty &Property)> &Callback);

    // The nested option object held by a class property (nullptr for other properties).
    TZintOptions *NestedObject(const QMetaProperty &property) const;
    TZintOptions *NestedObject(const char *propertyName) const;

private:
    // Creates and stores the nested objects, then runs SetDefaults. Called once by Create.
    void Construct();
    template <class T> static std::unique_ptr<T> downcast(std::unique_ptr<TZintOptions> p)
    {
        return std::unique_ptr<T>(static_cast<T *>(p.release()));
    }
    LoadResult loadProperty(const platform::RegKey &key, const QHash<QString, const platform::RegValue *> &values,
                            const QMetaProperty &property);
    SaveResult saveProperty(const platform::RegKey &key, const QMetaProperty &property);

    QString m_Name;
    TZintOptions *m_Owner = nullptr;
    HKEY m_RootKey = HKEY_LOCAL_MACHINE;
    QString m_RegistryKey;
};

// An ordered list of owned option objects of one class. Saved as "Count" plus one
// subkey per item ("0\", "1\", ...); the list's own properties are not persisted.
class TZintOptionsList : public TZintOptions {
    Q_OBJECT
public:
    Q_INVOKABLE TZintOptionsList();
    ~TZintOptionsList() override;
    static std::unique_ptr<TZintOptionsList> CreateForClass(TZintOptionsClass ItemClass);

    TZintOptionsClass ItemClass() const { return m_ItemClass; }
    void SetItemClass(TZintOptionsClass cls) { m_ItemClass = cls; }
    int Count() const { return int(m_Items.size()); }
    TZintOptions *Items(int Index) const;  // nullptr outside 0..Count-1
    template <class T> T *ItemAs(int Index) const { return qobject_cast<T *>(Items(Index)); }
    // Replaces the entry at a valid index (the old item is freed) and calls Changed.
    void SetItems(int Index, std::unique_ptr<TZintOptions> Item);
    int IndexOf(const TZintOptions *Item) const;
    void Clear();

    // Appends; returns the new index, or -1 (item freed) when it is null or not of ItemClass.
    virtual int Add(std::unique_ptr<TZintOptions> Item);
    virtual void Delete(int Index);
    // A new item of ItemClass with its defaults.
    std::unique_ptr<TZintOptions> CreateItem() const { return Create(m_ItemClass); }

    bool AssignProperties(const TZintOptions &Source) override;
    void SetDefaults() override;
    LoadResult LoadFromRegistry(HKEY RootKey, const QString &Key, bool Notify) override;
    [[nodiscard]] SaveResult SaveToRegistry(HKEY RootKey, const QString &Key) override;

protected:
    // The items of a list key: what the store holds, never more than "Count".
    LoadResult loadItems(HKEY RootKey, const QString &Key);

private:
    std::vector<std::unique_ptr<TZintOptions>> m_Items;
    TZintOptionsClass m_ItemClass = &TZintOptions::staticMetaObject;
};

// A list with a unique, case-sensitive name per item; names are the REG_SZ values "0", "1", ...
class TNamedOptionsList : public TZintOptionsList {
    Q_OBJECT
public:
    Q_INVOKABLE TNamedOptionsList();
    ~TNamedOptionsList() override;
    static std::unique_ptr<TNamedOptionsList> CreateForClass(TZintOptionsClass ItemClass);

    const QStringList &Names() const { return m_Names; }
    QString GetName(int Index) const;  // empty for an invalid index
    int IndexOfName(const QString &Name) const;
    // -1 and nothing added (item freed) when Name is empty or taken.
    virtual int AddNamed(std::unique_ptr<TZintOptions> Item, const QString &Name);

    void Delete(int Index) override;
    bool AssignProperties(const TZintOptions &Source) override;
    LoadResult LoadFromRegistry(HKEY RootKey, const QString &Key, bool Notify) override;
    [[nodiscard]] SaveResult SaveToRegistry(HKEY RootKey, const QString &Key) override;

private:
    QStringList m_Names;
};

// A working option object (Current) plus a library of named presets (Elements).
// A concrete schema names its element class in its constructor:
//     Q_INVOKABLE TCalendarSchema() : TOptionsSchema(&TCalendarOptions::staticMetaObject) {}
class TOptionsSchema : public TZintOptions {
    Q_OBJECT
public:
    using TSchemaChangeEvent = std::function<void(bool Replaced)>;

    Q_INVOKABLE TOptionsSchema();
    ~TOptionsSchema() override;

    TZintOptionsClass ElementClass() const { return m_ElementClass; }
    void SetElementClass(TZintOptionsClass cls);
    bool Unsaved() const { return m_Unsaved; }
    const QString &CurrentElementName() const { return m_CurrentElementName; }
    TZintOptions *Current() const { return m_Current.get(); }
    template <class T> T *CurrentAs() const { return qobject_cast<T *>(m_Current.get()); }
    TNamedOptionsList *Elements() const { return m_Elements.get(); }
    TSchemaChangeEvent OnSchemaChange;

    bool IsReady() const { return m_Current && m_Elements; }
    void Recreate();
    void GetElementNames(QStringList &List) const;
    bool ElementExists(const QString &Name) const;
    bool SaveElement(const QString &Name);
    bool SelectElement(const QString &Name);
    bool DeleteCurrentElement();
    void ResetCurrent();
    void MarkUnsaved(QObject *Sender = nullptr);

    bool AssignProperties(const TZintOptions &Source) override;
    void SetDefaults() override;
    LoadResult LoadFromRegistry(HKEY RootKey, const QString &Key, bool Notify) override;
    [[nodiscard]] SaveResult SaveToRegistry(HKEY RootKey, const QString &Key) override;

protected:
    explicit TOptionsSchema(TZintOptionsClass elementClass);

private:
    void schemaChanged(bool replaced);

    TZintOptionsClass m_ElementClass;
    bool m_Unsaved = false;
    QString m_CurrentElementName;
    std::unique_ptr<TZintOptions> m_Current;
    std::unique_ptr<TNamedOptionsList> m_Elements;
};

} // namespace quorvel::options
