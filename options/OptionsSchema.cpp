// TOptionsSchema: a working option object plus named presets, with its three states.
#include "options/ZintOptions.h"

#include "options/PropertyValues.h"

namespace quorvel::options {

using platform::Registry;
using platform::RegError;
using platform::RegValue;

// The constructors only record the class; Recreate() builds the preset list and the working
// object.
TOptionsSchema::TOptionsSchema() : m_elementClass(&TZintOptions::staticMetaObject) {}
TOptionsSchema::TOptionsSchema(TZintOptionsClass elementClass) : m_elementClass(elementClass) {}
TOptionsSchema::~TOptionsSchema() = default;

// replaced is true when the working object may have received other contents, and false when only
// the state around it changed, as after saving a preset or a first edit.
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
    m_elementClass = cls;
    Recreate();
}

// Drops all presets and the working object and starts again in the neutral state: nothing unsaved,
// no preset selected. The other two states are a selected preset (name set, m_unsaved false) and
// unsaved changes (m_unsaved true, name empty). Sends no notice; callers do that where needed.
void TOptionsSchema::Recreate()
{
    m_elements.reset();
    m_current.reset();
    m_elements = TNamedOptionsList::CreateForClass(m_elementClass);
    m_current = Create(m_elementClass);
    m_unsaved = false;
    m_currentElementName.clear();
}

void TOptionsSchema::MarkUnsaved(QObject *)
{
    // Only the first edit changes the state; later ones return here, without another notice.
    if (!IsReady() || m_unsaved)
        return;
    m_unsaved = true;
    m_currentElementName.clear();
    schemaChanged(false);
}

void TOptionsSchema::GetElementNames(QStringList &List) const
{
    List.clear();
    if (IsReady())
        List = m_elements->Names();
}

bool TOptionsSchema::ElementExists(const QString &Name) const
{
    return IsReady() && m_elements->IndexOfName(Name) != -1;
}

// Stores a copy of the working object under Name, overwriting a preset that already has it. As it
// is a copy, later edits of the working object do not reach the preset.
bool TOptionsSchema::SaveElement(const QString &Name)
{
    if (!IsReady() || Name.isEmpty())
        return false;
    const int index = m_elements->IndexOfName(Name);
    if (index < 0) {
        auto element = Create(m_elementClass);
        element->CopyFrom(*m_current);
        if (m_elements->AddNamed(std::move(element), Name) < 0)
            return false;
    } else {
        m_elements->Items(index)->CopyFrom(*m_current);
    }
    m_unsaved = false;
    m_currentElementName = Name;
    schemaChanged(false);
    return true;
}

bool TOptionsSchema::SelectElement(const QString &Name)
{
    if (!IsReady())
        return false;
    const int index = m_elements->IndexOfName(Name);
    if (index < 0)
        return false;
    m_current->CopyFrom(*m_elements->Items(index));
    // Set after the copy, so that a MarkUnsaved() set off by the copy cannot leave the schema
    // marked as changed.
    m_unsaved = false;
    m_currentElementName = Name;
    schemaChanged(true);
    return true;
}

// With unsaved changes this only discards them and deletes no preset. Otherwise it deletes the
// selected preset, and returns false when none is selected or the name has no preset. Success ends
// in the neutral state.
bool TOptionsSchema::DeleteCurrentElement()
{
    if (!IsReady())
        return false;
    if (!m_unsaved) {
        const int index = m_currentElementName.isEmpty() ? -1 : m_elements->IndexOfName(m_currentElementName);
        if (index < 0)
            return false;
        m_elements->Delete(index);
    }
    ResetCurrent();
    return true;
}

void TOptionsSchema::ResetCurrent()
{
    m_unsaved = false;
    m_currentElementName.clear();
    if (m_current)
        m_current->Reset();
    schemaChanged(true);
}

bool TOptionsSchema::AssignProperties(const TZintOptions &Source)
{
    const auto *source = qobject_cast<const TOptionsSchema *>(&Source);
    if (!IsReady() || !source || !source->IsReady())
        return false;
    // Rebuilds both holders for the source's class before anything is copied. This also clears the
    // name and the unsaved flag, so those are taken over last.
    SetElementClass(source->m_elementClass);
    m_current->CopyFrom(*source->m_current);
    m_elements->CopyFrom(*source->m_elements);
    m_unsaved = source->m_unsaved;
    m_currentElementName = source->m_currentElementName;
    schemaChanged(true);
    return true;
}

LoadResult TOptionsSchema::LoadFromRegistry(HKEY RootKey, const QString &Key, bool Notify)
{
    LoadResult result;
    if (!IsReady())
        return result;
    // Comes before the key is opened, so a key that is not there yields an empty schema and not
    // the earlier contents.
    Recreate();
    Registry &store = Registry::current();
    Registry::Transaction tx(store, Registry::Transaction::Read);
    platform::RegStatus st = tx.status();
    const auto key = st.ok() ? store.openKey(RootKey, Key, platform::KEY_READ, &st) : std::nullopt;
    if (key) {
        const QString path = key->path() + QLatin1Char('\\');
        result = m_elements->LoadFromRegistry(RootKey, path + QStringLiteral("SchemaElements\\"), true);
        if (result.aborted)
            return result;
        const auto unsaved = key->value(QStringLiteral("Unsaved"), &st);
        // "Unsaved" is required, since it decides where the working object comes from. An absent
        // value or one that is not a number gets the message with the key's name; other failures
        // keep the store's own message.
        if (!unsaved || !unsaved->dwordValue()) {
            if (st.ok() || st.code == RegError::NotFound)
                result.abort(QStringLiteral("registry key %1\\%2 has no \"Unsaved\" value")
                                 .arg(platform::hiveName(RootKey), key->path()));
            else
                result.abort(st.message);
            return result;
        }
        m_unsaved = *unsaved->dwordValue() != 0;
        const auto name = key->value(QStringLiteral("CurrentElementName"), &st);
        m_currentElementName = name && name->isString() ? name->text() : QString();
        if (m_unsaved) {
            result.absorb(m_current->LoadFromRegistry(RootKey, path + QStringLiteral("Unsaved\\"), true));
        } else if (!m_currentElementName.isEmpty()) {
            const QString kept = m_currentElementName;
            SelectElement(kept);
            m_currentElementName = kept;  // stays set when no element has it
        }
        st = {};
    }
    // An error gets here only when the key could not be opened; NotFound is no failure and goes on
    // to the notices.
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

// A schema that is not ready writes nothing and reports success.
SaveResult TOptionsSchema::SaveToRegistry(HKEY RootKey, const QString &Key)
{
    if (!IsReady())
        return SaveResult::success();
    detail::SaveFrame frame(RootKey, Key, detail::SaveFrame::KeyMode::Recreate);
    if (!frame)
        return frame.status();
    const QString path = frame.key().path() + QLatin1Char('\\');
    SaveResult st = m_elements->SaveToRegistry(RootKey, path + QStringLiteral("SchemaElements\\"));
    if (st.ok())
        st = frame.key().setValue(RegValue::dword(QStringLiteral("Unsaved"), m_unsaved ? 1 : 0));
    if (st.ok())
        st = frame.key().setValue(RegValue::string(QStringLiteral("CurrentElementName"), m_currentElementName));
    // The working object is stored only when it has unsaved changes; otherwise loading fills it
    // from the preset named above. The subkey "Unsaved" stands beside the value of that name.
    if (st.ok() && m_unsaved)
        st = m_current->SaveToRegistry(RootKey, path + QStringLiteral("Unsaved\\"));
    return st.ok() ? frame.commit() : st;
}

} // namespace quorvel::options
