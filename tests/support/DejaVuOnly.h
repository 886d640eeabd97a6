// A fontconfig setup that knows DejaVu alone, so that sizes and pixels do not depend on the
// fonts installed: give env() to the programs whose pictures a test compares.
#pragma once

#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace quorvel::test {

class DejaVuOnly {
public:
    DejaVuOnly()
    {
        QFile conf(m_dir.filePath("fonts.conf"));
        if (conf.open(QIODevice::WriteOnly))
            conf.write(QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                                      "<fontconfig><dir>/usr/share/fonts/truetype/dejavu</dir>"
                                      "<cachedir>%1</cachedir>"
                                      // Qt's default "Sans Serif" is a sans face, as on a desktop.
                                      "<alias><family>Sans Serif</family><prefer><family>DejaVu Sans</family></prefer></alias>"
                                      "<alias><family>sans-serif</family><prefer><family>DejaVu Sans</family></prefer></alias>"
                                      "</fontconfig>\n")
                           .arg(m_dir.filePath("cache"))
                           .toUtf8());
    }
    QString file() const { return m_dir.filePath("fonts.conf"); }
    QString env() const { return "FONTCONFIG_FILE=" + file(); }

private:
    QTemporaryDir m_dir;
};

} // namespace quorvel::test
