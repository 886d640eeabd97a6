// Persistent option objects: settings as Qt properties, created, copied, reset, loaded
// and saved by the framework with no per-class code. See options/README.md.
#pragma once

#include "platform/store/Registry.h"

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
// not read; messages lists each read error met (a list key without "Count", a list whose
// items are fewer than its "Count", a schema key without "Unsaved", an unreadable store),
// each naming the key or file. aborted: this level's load stopped at one of them; the
// guard around a nested property clears it for its parent but keeps the messages.
struct LoadResult : platform::Report {
    bool aborted = false;

    void abort(const QString &message)
    {
        add(message);
        aborted = true;
    }
};

class TZintOptions : public QObject {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(TZintOptions *sender)>;
    using TPropertyCallback = std::function<int(TZintOptions &object, const QMetaProperty &property)>;

    // Only for QMetaObject::newInstance: create objects with Create/CreateAt, which set
    // the nested objects and the defaults up after construction.
    Q_INVOKABLE TZintOptions();
    ~TZintOptions() override;

    // Virtual constructors: a new object of the class, nested objects created (each with
    // its own defaults) before the class's SetDefaults runs. Throws std::logic_error for a
    // class that is not an option class or lacks a Q_INVOKABLE default constructor.
    static std::unique_ptr<TZintOptions> Create(TZintOptionsClass cls);
    static std::unique_ptr<TZintOptions> CreateAt(TZintOptionsClass cls, HKEY rootKey, const QString &key);
    template <class T> static std::unique_ptr<T> Create() { return downcast<T>(Create(&T::staticMetaObject)); }
    template <class T> static std::unique_ptr<T> CreateAt(HKEY rootKey, const QString &key)
    {
        return downcast<T>(CreateAt(&T::staticMetaObject, rootKey, key));
    }
    // A new object of this object's own class.
    std::unique_ptr<TZintOptions> CreateSame() const { return Create(metaObject()); }

    // Fields.
    const QString &Name() const { return m_name; }     // property name when nested
    TZintOptions *Owner() const { return m_owner; }    // holder when nested
    HKEY RootKey() const { return m_rootKey; }
    const QString &RegistryKey() const { return m_registryKey; }
    bool NotificationsEnabled = true;
    TNotifyEvent OnChange;
    // The class name without namespaces ("TClockLayoutOptions").
    QString ClassName() const;
    bool InheritsFrom(TZintOptionsClass cls) const { return metaObject()->inherits(cls); }

    // Virtual operations.
    // Copies this level's simple values from Source (same class or a descendant); false
    // when the class does not match.
    virtual bool AssignProperties(const TZintOptions &source);
    virtual void SetDefaults();
    virtual void Changed();
    virtual LoadResult Load();
    virtual LoadResult LoadFromRegistry(HKEY rootKey, const QString &key, bool notify);
    [[nodiscard]] virtual SaveResult Save();
    // Writes the object in one transaction (nested inside a caller's); nothing is kept
    // when it fails.
    [[nodiscard]] virtual SaveResult SaveToRegistry(HKEY rootKey, const QString &key);
    // Deep copy: simple values, then every nested object, then Changed.
    virtual void CopyFrom(const TZintOptions &source);

    // AssignProperties then Changed; throws EAssignError when the classes do not match.
    void Assign(const TZintOptions &source);

    // Non-virtual operations.
    void SetRootKey(HKEY rootKey);
    void SetRegistryKey(const QString &key);  // passes Key + Name + "\" down the tree
    void ResetToDefaults();                  // nested first, then SetDefaults; silent
    void Reset();                            // ResetToDefaults, then Changed
    // Visits the published properties (own and inherited, in declaration order) whose kind
    // is in KindMask; class properties only when their class is an option class (if
    // OnlyOptionClasses). Stops at the first callback that returns 0; returns false then.
    bool ForEachProperty(quint32 kindMask, bool onlyOptionClasses, const TPropertyCallback &callback);
    bool ForEachProperty(quint32 kindMask, bool onlyOptionClasses, const TPropertyCallback &callback) const;
    // The same walk over a class, without an object.
    static bool ForEachClassProperty(TZintOptionsClass cls, quint32 kindMask, bool onlyOptionClasses,
                                     const std::function<int(const QMetaProperty &property)> &callback);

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

    QString m_name;
    TZintOptions *m_owner = nullptr;
    HKEY m_rootKey = HKEY_LOCAL_MACHINE;
    QString m_registryKey;
};

// An ordered list of owned option objects of one class. Saved as "Count" plus one
// subkey per item ("0\", "1\", ...); the list's own properties are not persisted.
class TZintOptionsList : public TZintOptions {
    Q_OBJECT
public:
    Q_INVOKABLE TZintOptionsList();
    ~TZintOptionsList() override;
    static std::unique_ptr<TZintOptionsList> CreateForClass(TZintOptionsClass itemClass);

    TZintOptionsClass ItemClass() const { return m_itemClass; }
    void SetItemClass(TZintOptionsClass cls) { m_itemClass = cls; }
    int Count() const { return int(m_items.size()); }
    TZintOptions *Items(int index) const;  // nullptr outside 0..Count-1
    template <class T> T *ItemAs(int index) const { return qobject_cast<T *>(Items(index)); }
    // Replaces the entry at a valid index (the old item is freed) and calls Changed.
    void SetItems(int index, std::unique_ptr<TZintOptions> item);
    int IndexOf(const TZintOptions *item) const;
    void Clear();

    // Appends; returns the new index, or -1 (item freed) when it is null or not of ItemClass.
    virtual int Add(std::unique_ptr<TZintOptions> item);
    virtual void Delete(int index);
    // A new item of ItemClass with its defaults.
    std::unique_ptr<TZintOptions> CreateItem() const { return Create(m_itemClass); }

    bool AssignProperties(const TZintOptions &source) override;
    void SetDefaults() override;
    LoadResult LoadFromRegistry(HKEY rootKey, const QString &key, bool notify) override;
    [[nodiscard]] SaveResult SaveToRegistry(HKEY rootKey, const QString &key) override;

protected:
    // The items of a list key: what the store holds, never more than "Count".
    LoadResult loadItems(HKEY rootKey, const QString &key);

private:
    std::vector<std::unique_ptr<TZintOptions>> m_items;
    TZintOptionsClass m_itemClass = &TZintOptions::staticMetaObject;
};

// A list with a unique, case-sensitive name per item; names are the REG_SZ values "0", "1", ...
class TNamedOptionsList : public TZintOptionsList {
    Q_OBJECT
public:
    Q_INVOKABLE TNamedOptionsList();
    ~TNamedOptionsList() override;
    static std::unique_ptr<TNamedOptionsList> CreateForClass(TZintOptionsClass itemClass);

    const QStringList &Names() const { return m_names; }
    QString GetName(int index) const;  // empty for an invalid index
    int IndexOfName(const QString &name) const;
    // -1 and nothing added (item freed) when Name is empty or taken.
    virtual int AddNamed(std::unique_ptr<TZintOptions> item, const QString &name);

    void Delete(int index) override;
    bool AssignProperties(const TZintOptions &source) override;
    LoadResult LoadFromRegistry(HKEY rootKey, const QString &key, bool notify) override;
    [[nodiscard]] SaveResult SaveToRegistry(HKEY rootKey, const QString &key) override;

private:
    QStringList m_names;
};

// A working option object (Current) plus a library of named presets (Elements).
// A concrete schema names its element class in its constructor:
//     Q_INVOKABLE TCalendarSchema() : TOptionsSchema(&TCalendarOptions::staticMetaObject) {}
class TOptionsSchema : public TZintOptions {
    Q_OBJECT
public:
    using TSchemaChangeEvent = std::function<void(bool replaced)>;

    Q_INVOKABLE TOptionsSchema();
    ~TOptionsSchema() override;

    TZintOptionsClass ElementClass() const { return m_elementClass; }
    void SetElementClass(TZintOptionsClass cls);
    bool Unsaved() const { return m_unsaved; }
    const QString &CurrentElementName() const { return m_currentElementName; }
    TZintOptions *Current() const { return m_current.get(); }
    template <class T> T *CurrentAs() const { return qobject_cast<T *>(m_current.get()); }
    TNamedOptionsList *Elements() const { return m_elements.get(); }
    TSchemaChangeEvent OnSchemaChange;

    bool IsReady() const { return m_current && m_elements; }
    void Recreate();
    void GetElementNames(QStringList &list) const;
    bool ElementExists(const QString &name) const;
    bool SaveElement(const QString &name);
    bool SelectElement(const QString &name);
    bool DeleteCurrentElement();
    void ResetCurrent();
    void MarkUnsaved(QObject *sender = nullptr);

    bool AssignProperties(const TZintOptions &source) override;
    void SetDefaults() override;
    LoadResult LoadFromRegistry(HKEY rootKey, const QString &key, bool notify) override;
    [[nodiscard]] SaveResult SaveToRegistry(HKEY rootKey, const QString &key) override;

protected:
    explicit TOptionsSchema(TZintOptionsClass elementClass);

private:
    void schemaChanged(bool replaced);

    TZintOptionsClass m_elementClass;
    bool m_unsaved = false;
    QString m_currentElementName;
    std::unique_ptr<TZintOptions> m_current;
    std::unique_ptr<TNamedOptionsList> m_elements;
};

} // namespace quorvel::options
