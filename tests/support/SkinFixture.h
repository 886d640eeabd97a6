// Small skins built in a temporary folder: solid-colour rectangles for the face, hands and
// "unknown" image, so that pixel checks can tell every part apart.
#pragma once

#include <QColor>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

namespace quorvel::test {

class SkinFixture {
public:
    // Writes name as a PNG of one colour and returns its path.
    QString image(const QString &name, QSize size, QColor color) const;
    // Writes a skin file with the given lines below "[Clock]" and returns its path.
    QString skin(const QString &name, const QString &lines) const;
    QString path(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

// A 60 x 60 white face (centre 30, 30) with a blue hour hand (5 x 20, dy 2), a green minute
// hand (5 x 26, dy 2), a red second hand (4 x 30, dy 4) and a magenta 7 x 5 "unknown"
// image. The pivots are 2 / 2 / 1 pixels from the left edges, so the pixels 0.5 px right
// of the pivot line lie inside every hand.
struct ColourSkin {
    SkinFixture fx;
    QString file;
    explicit ColourSkin(bool withSecondHand = true);
};

// The pixel 0.5 px right of a hand's pivot line, distance px out from centre, for a hand
// at angle degrees clockwise from 12.
QPoint handPixel(QPoint centre, double angle, double distance);

} // namespace quorvel::test
