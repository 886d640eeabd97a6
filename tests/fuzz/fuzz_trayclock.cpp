// The tray clock drawers on damaged settings: the input fills every integer, enumeration,
// Boolean and format string of a layout (any value, in or out of its type's range) and the
// number of listed clocks; preparing must bound the required size and drawing must not crash.
#include "platform/desktop/DesktopPlatform.h"
#include "trayclock/TrayClockDrawer.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
using namespace quorvel::trayclock;

namespace {

using namespace quorvel;
using namespace quorvel::options;

class Input {
public:
    Input(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}
    int32_t next32()
    {
        int32_t v = 0;
        const size_t n = std::min<size_t>(4, m_size - m_pos);
        std::memcpy(&v, m_data + m_pos, n);
        m_pos += n;
        return v;
    }
    QString text()
    {
        const size_t n = std::min<size_t>(size_t(uint8_t(next32())) % 24, m_size - m_pos);
        const QString s = QString::fromLatin1(reinterpret_cast<const char *>(m_data + m_pos), qsizetype(n));
        m_pos += n;
        return s;
    }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// Every simple property below o gets a value from the input; file names stay empty.
void fill(TZintOptions &o, Input &in)
{
    const QMetaObject *mo = o.metaObject();
    for (int i = QObject::staticMetaObject.propertyCount(); i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        if (TZintOptions *nested = o.NestedObject(p)) {
            fill(*nested, in);
            continue;
        }
        QVariant v(p.metaType());
        const int32_t raw = in.next32();
        if (p.isEnumType()) {
            std::memcpy(v.data(), &raw, sizeof raw);
        } else if (p.metaType().id() == QMetaType::QString) {
            v = QString::fromLatin1(p.name()).contains(QLatin1String("File")) ? QString() : in.text();
        } else if (p.metaType().id() == QMetaType::Bool) {
            v = bool(raw & 1);
        } else if (p.metaType().id() == QMetaType::UShort) {
            v = QVariant::fromValue(ushort(raw));
        } else if (p.metaType().id() == QMetaType::Int) {
            v = raw;
        } else {
            continue;
        }
        p.write(&o, v);
    }
}

} // namespace

// fontconfig keeps the patterns Qt's font database matched for the life of the process:
// not ours to free, as in the test suite's suppressions.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    quorvel::platform::installDesktopPlatform();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Input in(data, size);
    auto layout = TZintOptions::Create<TTrayClockLayoutOptions>();
    auto font = TZintOptions::Create<TFontOptions>();
    const int clocks = int(uint32_t(in.next32()) % 4);
    for (int i = 0; i < clocks; ++i)
        layout->Clocks->Add(layout->Clocks->CreateItem());
    fill(*layout, in);
    fill(*font, in);

    TTrayClockDrawer drawer;
    drawer.SetTextSource({UtcTime(44000.5), nullptr});
    if (!drawer.Prepare(layout.get(), font.get()))
        std::abort();
    const QSize required = drawer.GetRequiredSize();
    if (required.width() < 0 || required.height() < 0 || required.width() > kMaxRequiredSize ||
        required.height() > kMaxRequiredSize)
        std::abort();
    QImage frame(64, 32, QImage::Format_ARGB32);
    QPainter g(&frame);
    if (!drawer.Draw(g, 0, 0, 64, 32))
        std::abort();
    return 0;
}
