// A colour button of the layout page: shows its colour as a filled square, drops down a
// palette of common colours and "More Colors ...", which opens the colour chooser.
#pragma once

#include <QColor>
#include <QToolButton>

namespace quorvel::preferences {

class UserDialogs;

class ColorButton : public QToolButton {
    Q_OBJECT
public:
    ColorButton(const char *name, int captionId, UserDialogs *dialogs, QWidget *parent);

    QColor color() const { return m_color; }
    // Shows the colour without telling anyone.
    void setColor(const QColor &color);

    // A 32-bit ARGB setting and the palette's colour; stored colours are opaque.
    static QColor fromArgb(int argb) { return QColor::fromRgb(quint32(argb) | 0xFF000000u); }
    static int toArgb(const QColor &color) { return int(color.rgb() | 0xFF000000u); }

Q_SIGNALS:
    // The user chose a colour from the palette or the chooser.
    void colorChosen(const QColor &color);

private:
    void choose(const QColor &color);

    QColor m_color;
    UserDialogs *m_dialogs;
};

} // namespace quorvel::preferences
