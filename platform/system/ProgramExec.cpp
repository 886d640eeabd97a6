#include "platform/system/ProgramExec.h"

#include <QFile>
#include <cerrno>
#include <unistd.h>

namespace quorvel::platform {

int replaceProcess(const QString &path, char *const argv[])
{
    const QByteArray file = QFile::encodeName(path);
    ::execv(file.constData(), argv);
    return errno;
}

} // namespace quorvel::platform
