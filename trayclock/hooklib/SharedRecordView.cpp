// Reading the shared record "QuorvelMMF" inside the hooked process.
#include "trayclock/hooklib/SharedRecordView.h"

#include "platform/desktop/KernelObjects.h"
#include "trayclock/LogCategory.h"


namespace quorvel::trayclock::hooklib {

namespace {

const QString kMappingName = QStringLiteral("QuorvelMMF");

quint32 field(const QByteArray &bytes, int offset)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(bytes.at(offset + i));
    return value;
}

} // namespace

std::optional<SharedRecordData> parseSharedRecord(const QByteArray &bytes)
{
    if (bytes.size() != kSharedRecordSize || bytes.at(16) != kSharedRecordMarker)
        return std::nullopt;
    return SharedRecordData{field(bytes, 0), field(bytes, 4), field(bytes, 8), field(bytes, 12)};
}

std::optional<SharedRecordData> readSharedRecord()
{
    const auto mapping = platform::OpenFileMappingA(kMappingName);
    if (!mapping) {
        qCWarning(lcTrayClock).noquote() << "the shared record cannot be opened:" << mapping.status().message;
        return std::nullopt;
    }
    const auto view = platform::MapViewOfFile(**mapping, false);
    if (!view) {
        qCWarning(lcTrayClock).noquote() << "the shared record cannot be mapped:" << view.status().message;
        return std::nullopt;
    }
    return parseSharedRecord(QByteArray(static_cast<const char *>((*view)->data()), qsizetype((*view)->size())));
}

} // namespace quorvel::trayclock::hooklib
