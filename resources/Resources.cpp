#include "resources/Resources.h"

#include <QDir>
#include <QFile>

// Resources of a static library are registered only when something references them.
static void registerBuiltInResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(texts);
        return true;
    }();
    (void)done;
}

namespace quorvel::resources {

namespace {
QString resourcePath(const QString &name) { return QStringLiteral(":/quorvel/") + name; }
} // namespace

bool hasResource(const QString &name)
{
    registerBuiltInResources();
    // Names are plain words; anything with a separator would reach outside the folder.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && QFile::exists(resourcePath(name));
}

QByteArray resourceText(const QString &name)
{
    if (!hasResource(name))
        throw ResourceError("Built-in resource \"" + name.toStdString() + "\" not found");
    QFile f(resourcePath(name));
    if (!f.open(QIODevice::ReadOnly))
        throw ResourceError("Built-in resource \"" + name.toStdString() + "\" cannot be read");
    return f.readAll();
}

QStringList resourceNames()
{
    registerBuiltInResources();
    return QDir(QStringLiteral(":/quorvel")).entryList(QDir::Files, QDir::Name);
}

} // namespace quorvel::resources
