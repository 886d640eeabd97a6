// Small skins built in a temporary folder: solid-colour rectangles for the face, hands and
// "unknown" image, so that pixel checks can tell every part apart.
#pragma once

#include <QColor>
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

} // namespace quorvel::test
