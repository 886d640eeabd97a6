/*
 * Keeps the table of hotkeys this process holds and leaves the system-wide part to a subclass
 * through grab() and ungrab(). Registration runs its checks, grabs the combination and records it
 * only on success; a press reported through pressed() is looked up in the same table and becomes
 * the activated() signal. globalHotkeys() creates the shared instance from the installed factory,
 * or one that refuses every registration.
 */
#include "platform/input/GlobalHotkeys.h"

#include "platform/input/VirtualKeys.h"

#include <QCoreApplication>
#include <QPointer>

namespace quorvel::platform {

GlobalHotkeys::~GlobalHotkeys() = default;

GlobalHotkeys::Combination GlobalHotkeys::normalised(quint16 modifiers, quint16 virtualKey)
{
    // Other bits (such as "no repeat") do not make a different combination.
    return {quint16(modifiers & (MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN)), virtualKey};
}

bool GlobalHotkeys::holds(quint16 modifiers, quint16 virtualKey) const
{
    const Combination c = normalised(modifiers, virtualKey);
    for (const auto &entry : m_byId)
        if (entry.second == c)
            return true;
    return false;
}

HotkeyResult GlobalHotkeys::registerHotkey(HotkeyWindow window, int id, quint16 modifiers, quint16 virtualKey)
{
    if (const QString why = unavailableReason(); !why.isEmpty())
        return {HotkeyStatus::Unavailable, why};
    if (m_byId.count({window, id}))
        return {HotkeyStatus::IdInUse, QStringLiteral("Hotkey id %1 is already registered for this window").arg(id)};
    if (!keysymForVirtualKey(virtualKey))
        return {HotkeyStatus::InvalidKey, QStringLiteral("Virtual key 0x%1 has no key").arg(virtualKey, 2, 16, QLatin1Char('0'))};
    // The X server only sees conflicts between clients; within this process we look ourselves.
    if (holds(modifiers, virtualKey))
        return heldByThisProgram();
    const Combination c = normalised(modifiers, virtualKey);
    HotkeyResult r = grab(c);
    if (r.ok())
        m_byId[{window, id}] = c;
    return r;
}

bool GlobalHotkeys::unregisterHotkey(HotkeyWindow window, int id)
{
    const auto it = m_byId.find({window, id});
    if (it == m_byId.end())
        return false;
    // Copied first, because erasing the entry invalidates the iterator and ungrab() still needs
    // the combination.
    const Combination c = it->second;
    m_byId.erase(it);
    ungrab(c);
    return true;
}

HotkeyResult GlobalHotkeys::heldByThisProgram()
{
    return {HotkeyStatus::Busy, QStringLiteral("The key combination is already a hotkey of this program")};
}

void GlobalHotkeys::pressed(Combination combination)
{
    // The comparison is exact, so the implementation must pass modifiers reduced to the four known
    // bits. At most one entry can match, since registerHotkey() refuses a held combination.
    // Returning straight after the signal keeps the loop clear of map changes made by a receiver.
    for (const auto &[holder, c] : m_byId)
        if (c == combination) {
            emit activated(holder.first, holder.second);
            return;
        }
}

namespace {

class UnavailableHotkeys : public GlobalHotkeys {
public:
    explicit UnavailableHotkeys(QString reason) : m_reason(std::move(reason)) {}
    QString unavailableReason() const override { return m_reason; }

protected:
    // Refuses by itself, so even an empty reason, which registerHotkey() takes as "available",
    // registers nothing.
    HotkeyResult grab(Combination) override { return {HotkeyStatus::Unavailable, m_reason}; }
    void ungrab(Combination) override {}

private:
    QString m_reason;
};

GlobalHotkeysFactory g_factory = nullptr;

} // namespace

std::unique_ptr<GlobalHotkeys> createUnavailableHotkeys(QString reason)
{
    return std::make_unique<UnavailableHotkeys>(std::move(reason));
}

void setGlobalHotkeysFactory(GlobalHotkeysFactory factory) { g_factory = factory; }

GlobalHotkeys &globalHotkeys()
{
    // Parented to the application so that its connection closes with the event loop's objects.
    static QPointer<GlobalHotkeys> instance;
    // The QPointer turns null when the application deletes its child, so a later call builds a new
    // service. A factory set while an instance exists takes effect only then.
    if (!instance) {
        instance = (g_factory ? g_factory()
                               : createUnavailableHotkeys(QStringLiteral("System-wide hotkeys are not available in this program")))
                       .release();
        instance->setParent(QCoreApplication::instance());
    }
    return *instance;
}

} // namespace quorvel::platform
