// The skin reader with its image loading and drawing. The input is a skin text, then a NUL
// byte, then the bytes of an image file named "img" beside the skin (so that "face=img"
// and friends reach the image decoders).
#include "platform/desktop/DesktopPlatform.h"
#include "deskclock/AnalogClockDrawer.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
using namespace quorvel::deskclock;

namespace {
QTemporaryDir *dir = nullptr;

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    quorvel::platform::installDesktopPlatform();
    dir = new QTemporaryDir;
    return dir->isValid() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype nul = input.indexOf('\0');
    writeFile(dir->filePath("skin.cfg"), nul < 0 ? input : input.left(nul));
    writeFile(dir->filePath("img"), nul < 0 ? QByteArray() : input.mid(nul + 1));

    quorvel::deskclock::TAnalogClockDrawer drawer;
    if (!drawer.LoadSkin(dir->filePath("skin.cfg")))
        std::abort();  // the file was just written: it must be readable
    const QSize clock = drawer.GetClockSize();
    if (clock.isValid() && (clock.width() <= 0 || clock.height() <= 0))
        std::abort();
    // 15:30:45 and the unknown moment.
    const QImage a = drawer.Render(quorvel::core::LocalTime(46085.6463541667));
    const QImage b = drawer.Render(quorvel::deskclock::kUnknownTime);
    if (a.size() != b.size() || (clock.isValid() && a.size() != clock))
        std::abort();
    return 0;
}
