// What an import tells the running program about the settings it changed (CmdAction.cpp).
#pragma once

#include "platform/RegFile.h"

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
    // the program does not run or nothing was touched.
    void tell() const;

private:
    QStringList m_names;
    quint32 m_mask = 0;
};

} // namespace quorvel::cli
