/*
 * Writes solid-colour pictures and small skin files into one temporary folder for tests to load,
 * and throws std::runtime_error when a file cannot be written, so a test stops at its fixture.
 */
#include "tests/deskclock/SkinFixture.h"

#include <QFile>
#include <QImage>
#include <stdexcept>

namespace quorvel::test {

QString SkinFixture::image(const QString &name, QSize size, QColor color) const
{
    QImage img(size, QImage::Format_ARGB32);
    img.fill(color);
    const QString p = path(name);
    if (!img.save(p, "PNG"))
        throw std::runtime_error("cannot write fixture image");
    return p;
}

QString SkinFixture::skin(const QString &name, const QString &lines) const
{
    const QString p = path(name);
    QFile f(p);
    if (!f.open(QIODevice::WriteOnly) || f.write(("[Clock]\n" + lines).toUtf8()) < 0)
        throw std::runtime_error("cannot write fixture skin");
    return p;
}

} // namespace quorvel::test
