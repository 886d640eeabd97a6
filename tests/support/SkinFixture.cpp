/*
 * Writes solid-colour PNGs and a skin file that names them into one temporary folder, and computes
 * where a hand's pixels fall. ColourSkin builds the whole set in its constructor and keeps the
 * skin's path in file. The folder belongs to fx, so the paths hold only while that object lives.
 */
#include "tests/support/SkinFixture.h"

#include <QFile>
#include <QImage>
#include <cmath>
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

ColourSkin::ColourSkin(bool withSecondHand)
{
    fx.image("face.png", {60, 60}, Qt::white);
    fx.image("hour.png", {5, 20}, Qt::blue);
    fx.image("minute.png", {5, 26}, Qt::green);
    fx.image("second.png", {4, 30}, Qt::red);
    fx.image("unknown.png", {7, 5}, Qt::magenta);
    QString lines = "face=face.png\nunknown=unknown.png\nh_hand=hour.png\nh_hand_dy=2\n"
                    "m_hand=minute.png\nm_hand_dy=2\n";
    if (withSecondHand)
        lines += "s_hand=second.png\ns_hand_dy=4\n";
    file = fx.skin("clock.cfg", lines);
}

QPoint handPixel(QPoint centre, double angle, double distance)
{
    const double a = angle * M_PI / 180.0;
    // In the upright hand's own axes u points right and v down; as y grows downward, the rotation
    // below turns clockwise. Centre (30, 30), angle 90 and distance 10 give (40, 30.5), floored to
    // (40, 30).
    const double u = 0.5, v = -distance;
    return QPoint(int(std::floor(centre.x() + u * std::cos(a) - v * std::sin(a))),
                  int(std::floor(centre.y() + u * std::sin(a) + v * std::cos(a))));
}

} // namespace quorvel::test
