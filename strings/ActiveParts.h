// What keeps a loader-mode process alive: the set of open parts, and closing when it empties.
// Main thread only, like every window and the synchronisation engine that change it.
#pragma once

#include <QtGlobal>

#include <functional>

namespace quorvel::strings {

enum TActivePart : quint8 {
    apPreferences,  // the preferences window exists
    apCalendar,     // the calendar window exists
    apDeskClock,    // the desktop clock window exists
    apManualAdjust, // the manual adjust dialog exists
    apSyncRun,      // a synchronisation run is in progress
};

// A set of TActivePart members, one bit per ordinal.
class TActiveParts {
public:
    constexpr TActiveParts() = default;
    constexpr bool contains(TActivePart part) const { return m_bits & bit(part); }
    constexpr bool isEmpty() const { return m_bits == 0; }
    constexpr void insert(TActivePart part) { m_bits = quint8(m_bits | bit(part)); }
    constexpr void remove(TActivePart part) { m_bits = quint8(m_bits & ~bit(part)); }
    constexpr quint8 bits() const { return m_bits; }

private:
    static constexpr quint8 bit(TActivePart part) { return quint8(1u << part); }
    quint8 m_bits = 0;
};

// Set once at start-up when a loader owns the taskbar hook.
bool LoaderMode();
void SetLoaderMode(bool loaderMode);

TActiveParts ActiveParts();
void AddActivePart(TActivePart part);
// Removes the part, then calls CloseIfIdle.
void RemoveActivePart(TActivePart part);

// In loader mode with nothing active: closes the main window through the handler that it
// registered (which ends the program). Does nothing outside loader mode or without one.
void CloseIfIdle();

// The main window registers how it closes itself; an empty handler unregisters.
void SetCloseMainWindow(std::function<void()> close);

} // namespace quorvel::strings
