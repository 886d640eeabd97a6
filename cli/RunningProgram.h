// What an import tells the running program about the settings it changed (RunningProgram.cpp,
// CmdAction.cpp).
#pragma once

#include "platform/store/RegFile.h"

#include <QStringList>

namespace quorvel::cli {

// The settings objects that imported keys touch, gathered key by key as the import reads
// them, so that nothing of the file is kept for it.
class TouchedSettings {
public:
    TouchedSettings();
    void add(const platform::RegFileKey &key);
    // After a committed import: the running program reads the objects touched again and
    // tells the tray clock and the engine, as after a save in the preferences. Nothing when
    // the program does not run or nothing was touched. Only the helper links it.
    void tell() const;

private:
    QStringList m_names;
    quint32 m_mask = 0;
};

// Whether the program runs (holds its instance mutex), so that an import has it to tell.
bool programRuns();

} // namespace quorvel::cli
