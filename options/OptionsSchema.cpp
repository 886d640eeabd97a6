// TOptionsSchema: a working option object plus named presets, with its three states.
#include "options/ZintOptions.h"

#include "options/PropertyValues.h"

namespace quorvel::options {

using platform::Registry;
using platform::RegError;
using platform::RegValue;

TOptionsSchema::TOptionsSchema() : m_ElementClass(&TZintOptions::staticMetaObject) {}
TOptionsSchema::TOptionsSchema(TZintOptionsClass elementClass) : m_ElementClass(elementClass) {}
TOptionsSchema::~TOptionsSchema() = default;

void TOptionsSchema::schemaChanged(bool replaced)
{
    if (OnSchemaChange)
        OnSchemaChange(replaced);
}

void TOptionsSchema::SetDefaults()
{
    TZintOptions::SetDefaults();
    Recreate();
}

void TOptionsSchema::SetElementClass(TZintOptionsClass cls)
{
    m_ElementClass = cls;
    Recreate();
}

void TOptionsSchema::Recreate()
{
    m_Elements.reset();
    m_Current.reset();
    m_Elements = TNamedOptionsList::CreateForClass(m_ElementClass);
    m_Current = Create(m_ElementClass);
    m_Unsaved = false;
    m_CurrentElementName.clear();
}

void TOptionsSchema::MarkUnsaved(QObject *)
{
    if (!IsReady() || m_Unsaved)
        return;
    m_Unsaved = true;
    m_CurrentElementName.clear();
    schemaChanged(false);
}

void TOptionsSchema::GetElementNames(QStringList &List) const
{
    List.clear();
    if (IsReady())
        List = m_Elements->Names();
}

bool TOptionsSchema::ElementExists(const QString &Name) const
{
    return IsReady() && m_Elements->IndexOfName(Name) != -1;
}

bool TOptionsSchema::SaveElement(const QString &Name)
{
    if (!IsReady() || Name.isEmpty())
        return false;
    const int index = m_Elements->IndexOfName(Name);
    if (index < 0) {
        auto element = Create(m_ElementClass);
        element->CopyFrom(*m_Current);
        if (m_Elements->AddNamed(std::move(element), Name) < 0)
            return false;
    } else {
        m_Elements->Items(index)->CopyFrom(*m_Current);
    }
    m_Unsaved = false;
    m_CurrentElementName = Name;
    schemaChanged(false);
    return true;
}

bool TOptionsSchema::SelectElement(const QString &Name)
{
    if (!IsReady())
        return false;
    const int index = m_Elements->IndexOfName(Name);
    if (index < 0)
        return false;
    m_Current->CopyFrom(*m_Elements->Items(index));
    m_Unsaved = false;
    m_CurrentElementName = Name;
    schemaChanged(true);
    return true;
}

bool TOptionsSchema::DeleteCurrentElement()
{
    if (!IsReady())
        return false;
    if (!m_Unsaved) {
        const int index = m_CurrentElementName.isEmpty() ? -1 : m_Elements->IndexOfName(m_CurrentElementName);
        if (index < 0)
            return false;
        m_Elements->Delete(index);
    }
    ResetCurrent();
    return true;
}

void TOptionsSchema::ResetCurrent()
{
    m_Unsaved = false;
    m_CurrentElementName.clear();
    if (m_Current)
        m_Current->Reset();
    schemaChanged(true);
}

bool TOptionsSchema::AssignProperties(const TZintOptions &Source)
{
    const auto *source = qobject_cast<const TOptionsSchema *>(&Source);
    if (!IsReady() || !source || !source->IsReady())
        return false;
    SetElementClass(source->m_ElementClass);
    m_Current->CopyFrom(*source->m_Current);
    m_Elements->CopyFrom(*source->m_Elements);
    m_Unsaved = source->m_Unsaved;
    m_CurrentElementName = source->m_CurrentElementName;
    schemaChanged(true);
    return true;
}

LoadResult TOptionsSchema::LoadFromRegistry(HKEY RootKey, const QString &Key, bool Notify)
{
    LoadResult result;
    if (!IsReady())
        return result;
    Recreate();
    Registry &store = Registry::current();
    Registry::Transaction tx(store, Registry::Transaction::Read);
    platform::RegStatus st = tx.status();
    const auto key = st.ok() ? store.openKey(RootKey, Key, platform::KEY_READ, &st) : std::nullopt;
    if (key) {
        const QString path = key->path() + QLatin1Char('\\');
        result = m_Elements->LoadFromRegistry(RootKey, path + QStringLiteral("SchemaElements\\"), true);
        if (result.aborted)
            return result;
        const auto unsaved = key->value(QStringLiteral("Unsaved"), &st);
        if (!unsaved || !unsaved->dwordValue()) {
            if (st.ok() || st.code == RegError::NotFound)
                result.abort(QStringLiteral("registry key %1\\%2 has no \"Unsaved\" value")
                                 .arg(platform::hiveName(RootKey), key->path()));
            else
                result.abort(st.message);
            return result;
        }
        m_Unsaved = *unsaved->dwordValue() != 0;
        const auto name = key->value(QStringLiteral("CurrentElementName"), &st);
        m_CurrentElementName = name && name->isString() ? name->text() : QString();
        if (m_Unsaved) {
            result.absorb(m_Current->LoadFromRegistry(RootKey, path + QStringLiteral("Unsaved\\"), true));
        } else if (!m_CurrentElementName.isEmpty()) {
            const QString kept = m_CurrentElementName;
            SelectElement(kept);
            m_CurrentElementName = kept;  // stays set when no element has it
        }
        st = {};
    }
    if (!st.ok() && st.code != RegError::NotFound) {
        result.abort(st.message);
        return result;
    }
    tx.commit();
    schemaChanged(true);
    if (Notify)
        Changed();
    return result;
}

SaveResult TOptionsSchema::SaveToRegistry(HKEY RootKey, const QString &Key)
{
    if (!IsReady())
        return SaveResult::success();
    Registry &store = Registry::current();
    Registry::Transaction tx(store, Registry::Transaction::Write);
    if (!tx.status().ok())
        return tx.status();
    SaveResult st;
    const auto key = detail::recreateKey(store, RootKey, Key, st);
    if (!key)
        return st;
    const QString path = key->path() + QLatin1Char('\\');
    if (st = m_Elements->SaveToRegistry(RootKey, path + QStringLiteral("SchemaElements\\")); !st.ok())
        return st;
    if (st = key->setValue(RegValue::dword(QStringLiteral("Unsaved"), m_Unsaved ? 1 : 0)); !st.ok())
        return st;
    if (st = key->setValue(RegValue::string(QStringLiteral("CurrentElementName"), m_CurrentElementName)); !st.ok())
        return st;
    if (m_Unsaved)
        if (st = m_Current->SaveToRegistry(RootKey, path + QStringLiteral("Unsaved\\")); !st.ok())
            return st;
    return tx.commit();
}

} // namespace quorvel::options
