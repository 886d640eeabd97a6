// quorvelctl version
#include "cli/Commands.h"

namespace quorvel::cli {

int runVersion(const QStringList &args)
{
    if (!args.isEmpty())
        return usageError(QStringLiteral("version takes no arguments"));
    out(QStringLiteral("Quorvel %1\n").arg(QStringLiteral(QUORVEL_VERSION)));
    return 0;
}

} // namespace quorvel::cli
