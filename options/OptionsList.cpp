// TZintOptionsList and TNamedOptionsList: owned items, saved as "Count" plus numbered subkeys.
#include "options/ZintOptions.h"

#include "options/PropertyValues.h"

#include <QSet>

namespace quorvel::options {

using platform::Registry;
using platform::RegError;
using platform::RegValue;

namespace {

QString keyName(HKEY root, const QString &key)
{
    return platform::hiveName(root) + QLatin1Char('\\') + platform::splitKeyPath(key).join(QLatin1Char('\\'));
}

// Index 3 of a list at "List" gives "List\3\". The list key must come without a trailing
// backslash, which is why callers pass the opened key's path() and not the key they were given.
QString itemKey(const QString &listKey, int index)
{
    return listKey + QLatin1Char('\\') + QString::number(index) + QLatin1Char('\\');
}

} // namespace

TZintOptionsList::TZintOptionsList() = default;

TZintOptionsList::~TZintOptionsList()
{
    // Destroys the items from last to first; the vector's own destructor promises no order.
    while (!m_items.empty())
        m_items.pop_back();
}

std::unique_ptr<TZintOptionsList> TZintOptionsList::CreateForClass(TZintOptionsClass ItemClass)
{
    auto list = Create<TZintOptionsList>();
    list->m_itemClass = ItemClass;
    return list;
}

// The list keeps ownership: the pointer is valid until the item is replaced or deleted. An index
// out of range gives nullptr.
TZintOptions *TZintOptionsList::Items(int Index) const
{
    return Index >= 0 && Index < Count() ? m_items[size_t(Index)].get() : nullptr;
}

// Takes ownership and destroys the item held before, so pointers to that one dangle. With a bad
// index or a null item the list stays as it is, and the item passed in is destroyed on return.
void TZintOptionsList::SetItems(int Index, std::unique_ptr<TZintOptions> Item)
{
    if (Index < 0 || Index >= Count() || !Item)
        return;
    m_items[size_t(Index)] = std::move(Item);
    Changed();
}

// Compares addresses, not contents: an equal copy of an item is not found.
int TZintOptionsList::IndexOf(const TZintOptions *Item) const
{
    for (int i = 0; i < Count(); ++i)
        if (m_items[size_t(i)].get() == Item)
            return i;
    return -1;
}

void TZintOptionsList::Clear()
{
    // Goes through Delete, which the named list overrides, so each name goes with its item. Back
    // to front, no removal has to shift the items behind it or change an index still to come.
    for (int i = Count() - 1; i >= 0; --i)
        Delete(i);
}

// Returns the new item's index, or -1 for a null item or one not of the list's item class; a
// refused item is destroyed. Neither Add nor Delete calls Changed(), so a caller that wants a
// notice sends it.
int TZintOptionsList::Add(std::unique_ptr<TZintOptions> Item)
{
    if (!Item || !Item->InheritsFrom(m_itemClass))
        return -1;
    m_items.push_back(std::move(Item));
    return Count() - 1;
}

void TZintOptionsList::Delete(int Index)
{
    if (Index >= 0 && Index < Count())
        m_items.erase(m_items.begin() + Index);
}

void TZintOptionsList::SetDefaults()
{
    TZintOptions::SetDefaults();
    Clear();
}

// Copies deeply: each item is created anew and filled from its counterpart, so the two lists share
// no objects. The source must be of this list's runtime class or derived from it, which is what
// makes the cast below valid.
bool TZintOptionsList::AssignProperties(const TZintOptions &Source)
{
    if (!Source.InheritsFrom(metaObject()))
        return false;
    const auto &source = static_cast<const TZintOptionsList &>(Source);
    Clear();
    for (int i = 0; i < source.Count(); ++i) {
        auto item = CreateItem();
        item->CopyFrom(*source.Items(i));
        // A refused item ends the copy with the earlier ones already in the list and the old
        // contents gone.
        if (Add(std::move(item)) < 0)
            return false;
    }
    return true;
}

// Reads "Count", then the subkeys 0, 1, 2 and so on up to the first gap. With Count 3 and the
// subkeys 0 and 2, only item 0 is loaded and the message says 1 of 3. Up to the Clear() call a
// failure leaves the old items in place; after it, the list holds what was loaded so far.
LoadResult TZintOptionsList::loadItems(HKEY RootKey, const QString &Key)
{
    LoadResult result;
    Registry &store = Registry::current();
    Registry::Transaction tx(store, Registry::Transaction::Read);
    platform::RegStatus st = tx.status();
    const auto key = st.ok() ? store.openKey(RootKey, Key, platform::KEY_READ, &st) : std::nullopt;
    if (!key) {
        if (st.code != RegError::NotFound)
            result.abort(st.message);
        return result;  // a key that is not there leaves the list as it was
    }
    const auto count = key->value(QStringLiteral("Count"), &st);
    if (!st.ok() && st.code != RegError::NotFound) {
        result.abort(st.message);
        return result;
    }
    // Catches both an absent value and one that is not a number. A stored 0 passes and gives an
    // empty list.
    if (!count || !count->dwordValue()) {
        result.abort(QStringLiteral("registry key %1 has no \"Count\" value").arg(keyName(RootKey, Key)));
        return result;
    }
    const quint32 n = *count->dwordValue();
    Clear();
    QSet<QString> present;
    for (const QString &name : key->subkeyNames(&st))
        present.insert(name);
    // Only the subkey listing above can have set st by now. If it failed, the loop is skipped, the
    // list stays empty and the error is reported below.
    for (quint32 i = 0; i < n && st.ok(); ++i) {
        // Load only what the store holds, however large "Count" claims to be.
        if (!present.contains(QString::number(i))) {
            result.add(QStringLiteral("registry key %1 holds %2 of the %3 items its \"Count\" names")
                           .arg(keyName(RootKey, Key)).arg(i).arg(n));
            break;
        }
        auto item = CreateItem();
        const LoadResult r = item->LoadFromRegistry(RootKey, itemKey(key->path(), int(i)), true);
        result.absorb(r);
        // An item that stopped partway is dropped, while its problems stay in the result and the
        // items before it stay in the list.
        if (r.aborted) {
            result.aborted = true;
            break;
        }
        Add(std::move(item));
    }
    if (!st.ok())
        result.abort(st.message);
    tx.commit();
    return result;
}

LoadResult TZintOptionsList::LoadFromRegistry(HKEY RootKey, const QString &Key, bool Notify)
{
    // The notice goes out even after an aborted load, because the items may have been cleared by
    // then.
    const LoadResult result = loadItems(RootKey, Key);
    if (Notify)
        Changed();
    return result;
}

SaveResult TZintOptionsList::SaveToRegistry(HKEY RootKey, const QString &Key)
{
    // Recreate rather than Open, since a list that shrank from five items to three would otherwise
    // keep the old subkeys 3 and 4.
    detail::SaveFrame frame(RootKey, Key, detail::SaveFrame::KeyMode::Recreate);
    if (!frame)
        return frame.status();
    SaveResult st = frame.key().setValue(RegValue::dword(QStringLiteral("Count"), quint32(Count())));
    for (int i = 0; i < Count() && st.ok(); ++i)
        st = m_items[size_t(i)]->SaveToRegistry(RootKey, itemKey(frame.key().path(), i));
    return st.ok() ? frame.commit() : st;
}

TNamedOptionsList::TNamedOptionsList() = default;
TNamedOptionsList::~TNamedOptionsList() = default;

std::unique_ptr<TNamedOptionsList> TNamedOptionsList::CreateForClass(TZintOptionsClass ItemClass)
{
    auto list = Create<TNamedOptionsList>();
    list->SetItemClass(ItemClass);
    return list;
}

QString TNamedOptionsList::GetName(int Index) const
{
    return Index >= 0 && Index < m_names.size() ? m_names.at(Index) : QString();
}

int TNamedOptionsList::IndexOfName(const QString &Name) const
{
    return int(m_names.indexOf(Name));
}

int TNamedOptionsList::AddNamed(std::unique_ptr<TZintOptions> Item, const QString &Name)
{
    // Names must be unique and not empty, because presets are looked up by name. The comparison is
    // case-sensitive.
    if (Name.isEmpty() || IndexOfName(Name) != -1)
        return -1;
    const int index = Add(std::move(Item));
    // The name is added only once the item is in, so that both keep the same index.
    if (index >= 0)
        m_names.append(Name);
    return index;
}

void TNamedOptionsList::Delete(int Index)
{
    TZintOptionsList::Delete(Index);
    // Checked against the names' own size, as Count() has already dropped by one here.
    if (Index >= 0 && Index < m_names.size())
        m_names.removeAt(Index);
}

bool TNamedOptionsList::AssignProperties(const TZintOptions &Source)
{
    if (!TZintOptionsList::AssignProperties(Source))
        return false;
    // Clearing in the base call emptied the names through Delete, and adding items does not fill
    // them, so they are taken over whole.
    m_names = static_cast<const TNamedOptionsList &>(Source).m_names;
    return true;
}

LoadResult TNamedOptionsList::LoadFromRegistry(HKEY RootKey, const QString &Key, bool Notify)
{
    Registry &store = Registry::current();
    Registry::Transaction tx(store, Registry::Transaction::Read);
    LoadResult result = TZintOptionsList::LoadFromRegistry(RootKey, Key, Notify);
    // A load that stopped before clearing left items and names as they were; one that
    // stopped after it (clearing drops the names) still reads the names of the items it
    // loaded, so that names and items stay parallel.
    const bool stopped = result.aborted;
    // Example: if item 1 of 2 aborts, one item is left with no names, the sizes differ and the
    // names are read after all.
    if (stopped && m_names.size() == Count())
        return result;
    platform::RegStatus st = tx.status();
    const auto key = st.ok() ? store.openKey(RootKey, Key, platform::KEY_READ, &st) : std::nullopt;
    if (key) {
        QHash<QString, QString> names;
        // Names are string values called "0", "1" and so on; "Count" is a number and is skipped
        // here.
        for (const RegValue &v : key->values(&st))
            if (v.isString())
                names.insert(v.name, v.text());
        m_names.clear();
        for (int i = 0; i < Count() && st.ok(); ++i)
            m_names << names.value(QString::number(i));  // an absent name reads as empty
    }
    if (!st.ok() && st.code != RegError::NotFound)
        result.abort(st.message);
    tx.commit();
    // The base load sent its notice before the names were read; this one comes when names and
    // items match again.
    if (Notify && !stopped)
        Changed();
    return result;
}

SaveResult TNamedOptionsList::SaveToRegistry(HKEY RootKey, const QString &Key)
{
    // The list itself first, then the names beside its items, all in one transaction.
    Registry::Transaction tx(Registry::current(), Registry::Transaction::Write);
    if (!tx.status().ok())
        return tx.status();
    if (SaveResult st = TZintOptionsList::SaveToRegistry(RootKey, Key); !st.ok())
        return st;
    // Open, not Recreate: the items just saved under this key must stay. The value "0" holds a
    // name and the subkey "0" its item; the registry keeps values and subkeys apart, so they don't
    // clash.
    detail::SaveFrame frame(RootKey, Key, detail::SaveFrame::KeyMode::Open);
    if (!frame)
        return frame.status();
    SaveResult st;
    for (int i = 0; i < Count() && st.ok(); ++i)
        st = frame.key().setValue(RegValue::string(QString::number(i), GetName(i)));
    if (st.ok())
        st = frame.commit();
    return st.ok() ? tx.commit() : st;
}

} // namespace quorvel::options
