// quorvelctl version
#include "cli/Commands.h"

namespace quorvel::cli {

int runVersion(const QStringList &args)
{
    if (args.size() == 1 && (args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h"))) {
        out(QStringLiteral("Usage: quorvelctl version (or quorvelctl -V, --version)\n\nPrints the version of Quorvel.\n"));
        return 0;
    }
    if (!args.isEmpty())
        return usageError(QStringLiteral("version takes no arguments"));
    out(QStringLiteral("Quorvel %1\n").arg(QStringLiteral(QUORVEL_VERSION)));
    return 0;
}

} // namespace quorvel::cli
