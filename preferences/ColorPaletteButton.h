// A colour palette drop-down: a grid of basic colours and "More Colors ..." (the colour
// dialog). Its image shows the colour as a filled rectangle inset by one pixel.
#pragma once

#include <QColor>
#include <QToolButton>

namespace quorvel::preferences {

class UserDialogs;

class ColorPaletteButton : public QToolButton {
    Q_OBJECT
public:
    // moreColorsTextId: the caption of the item that opens the colour dialog.
    ColorPaletteButton(const char *objectName, int moreColorsTextId, UserDialogs *dialogs, QWidget *parent);

    QColor color() const { return m_color; }
    // Shows color (opaque); does not report it.
    void setColor(const QColor &color);

Q_SIGNALS:
    // The user chose a colour (opaque).
    void colorChosen(const QColor &color);

private:
    void choose(const QColor &color);
    void chooseMore();
    void updateIcon();

    UserDialogs *m_dialogs;
    QColor m_color;
};

} // namespace quorvel::preferences
