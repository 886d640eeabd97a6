// Analog clock skin files: an INI text with one "Clock" section naming the face, the
// three hands and the "unknown" image, and the pivot offsets of the hands.
#pragma once

#include "platform/Status.h"

#include <QString>

namespace quorvel {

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

    // Reads a skin file, or says why it cannot be read, naming the file. Absent keys take
    // their defaults, as the format says.
    static platform::Result<SkinFile> read(const QString &fileName);
};

} // namespace quorvel
