// Reading the shared record "QuorvelMMF" inside the hooked process.
#include "trayclock/hooklib/SharedRecordView.h"

#include "platform/desktop/KernelObjects.h"
#include "trayclock/LogCategory.h"

namespace quorvel::trayclock::hooklib {

std::optional<SharedRecord> readSharedRecord()
{
    const auto mapping = platform::OpenFileMappingA(kSharedMemoryName);
    if (!mapping) {
        qCWarning(lcTrayClock).noquote() << "the shared record cannot be opened:" << mapping.status().message;
        return std::nullopt;
    }
    const auto view = platform::MapViewOfFile(**mapping, false);
    if (!view) {
        qCWarning(lcTrayClock).noquote() << "the shared record cannot be mapped:" << view.status().message;
        return std::nullopt;
    }
    // Decoding runs while both locals are still in scope, since the pointer it reads comes from
    // the view. The size goes along so that a mapping of another length can be refused; that
    // result is passed on without a warning logged here.
    return decodeSharedRecord((*view)->data(), (*view)->size());
}

} // namespace quorvel::trayclock::hooklib
