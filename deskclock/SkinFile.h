// Analog clock skin files: an INI text with one "Clock" section naming the face, the
// three hands and the "unknown" image, and the pivot offsets of the hands.
#pragma once

#include "platform/Status.h"

#include <QString>

namespace quorvel::deskclock {

struct SkinFile {
    // Image paths, already joined to the skin file's folder; empty when the key is absent.
    QString face;
    QString unknown;
    QString secondHand;
    QString minuteHand;
    QString hourHand;
    // Distance of each hand's pivot above the bottom edge of its image, in pixels.
    int secondHandDy = 0;
    int minuteHandDy = 0;
    int hourHandDy = 0;

    // Reads a skin file, or says why it cannot be read (also when it is not a regular file
    // of at most kMaxBytes), naming the file. Absent keys take their defaults, as the
    // format says.
    static platform::Result<SkinFile> read(const QString &fileName);

    // A skin named by a relative path ("Images/clock2.cfg") that is not found from the
    // working folder: the first match in the data search path (the user's own data first,
    // then the program's). Otherwise the name as given, for the message that follows.
    static QString find(const QString &name);

    // Skins are a few lines of text; anything larger is no skin.
    static constexpr qint64 kMaxBytes = qint64(1) << 20;
};

} // namespace quorvel::deskclock
