// Pictures that more than one command draws or writes (render, genmon): the stored tray
// clock and PNG files.
#pragma once

#include "time/Time.h"
#include "options/TrayClockOptions.h"
#include "platform/Status.h"

#include <QImage>
#include <QString>
#include <memory>
#include <optional>

namespace quorvel::cli {

// A picture, or a message saying why there is none.
using Picture = platform::Result<QImage>;

// The stored tray clock layout (its working values) and the defaults it draws with.
struct StoredTrayClock {
    std::unique_ptr<options::TTrayClockLayoutSchema> schema;
    std::unique_ptr<options::TTrayClockDefaultOptions> defaults;

    const options::TTrayClockLayoutOptions &layout() const { return *schema->CurrentAs<options::TTrayClockLayoutOptions>(); }
};

// Reads the layout as the store holds it (the defaults without a store); a message when the
// store cannot be read.
platform::Result<StoredTrayClock> loadStoredTrayClock();

// The tray clock at a moment, as the panel shows it: at its required size, or placed in a
// box of the given width and height as in a panel of that height; drawn at scale device
// pixels per pixel (a picture scale times as large, as on an output of that scale).
Picture drawTrayClock(const StoredTrayClock &tray, core::UtcTime at, std::optional<int> width, std::optional<int> height,
                      int scale = 1);

// Encoded in memory, then written beside the target and renamed into place, so that a failed
// write (a full disk) never leaves a cut picture where a good one was. "-" is standard output.
platform::Status<> writePng(const QImage &image, const QString &file);

} // namespace quorvel::cli
