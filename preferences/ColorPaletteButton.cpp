/*
 * Implements a button that drops down a small colour grid and an item for the colour dialog. Both
 * routes end in choose(), which stores the colour through setColor() and then emits colorChosen,
 * while a direct setColor() call changes the button silently. The icon is a painted pixmap, so it
 * is drawn anew whenever the colour is set.
 */
#include "preferences/ColorPaletteButton.h"

#include "preferences/PageWidgets.h"
#include "preferences/UserDialogs.h"

#include <QGridLayout>
#include <QMenu>
#include <QPainter>
#include <QWidgetAction>

namespace quorvel::preferences {

namespace {

// The sixteen colours of the basic palette, four rows of four.
constexpr QRgb kPalette[] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};
constexpr int kColumns = 4;

} // namespace

ColorPaletteButton::ColorPaletteButton(const char *objectName, int moreColorsTextId, UserDialogs *dialogs,
                                       QWidget *parent)
    : QToolButton(parent), m_dialogs(dialogs)
{
    setObjectName(QLatin1String(objectName));
    setFocusPolicy(Qt::StrongFocus);
    setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(this);
    auto *grid = new QWidget(menu);
    auto *layout = new QGridLayout(grid);
    layout->setSpacing(2);
    int i = 0;
    for (QRgb rgb : kPalette) {
        auto *swatch = new QToolButton(grid);
        const QColor c(rgb);
        // name() gives "#ff0000" for red, so dropping the first character makes the object name
        // "swatchff0000".
        swatch->setObjectName(QStringLiteral("swatch%1").arg(c.name().mid(1)));
        swatch->setFixedSize(20, 20);
        swatch->setFocusPolicy(Qt::StrongFocus);
        // A style sheet border replaces the native frame, so the focus rule is what shows keyboard
        // users which swatch they are on.
        swatch->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: 1px solid palette(dark); }"
                                             "QToolButton:focus { border: 2px solid palette(highlight); }")
                                  .arg(c.name()));
        connect(swatch, &QToolButton::clicked, this, [this, menu, c] {
            menu->close();
            choose(c);
        });
        layout->addWidget(swatch, i / kColumns, i % kColumns);
        ++i;
    }
    auto *gridAction = new QWidgetAction(menu);
    gridAction->setDefaultWidget(grid);
    menu->addAction(gridAction);
    menu->addSeparator();
    QAction *more = menu->addAction(preferences::text(moreColorsTextId));
    more->setObjectName(QStringLiteral("miMoreColors"));
    connect(more, &QAction::triggered, this, &ColorPaletteButton::chooseMore);
    setMenu(menu);
    setColor(Qt::black);
}

void ColorPaletteButton::setColor(const QColor &color)
{
    // Converted to RGB first, so that a colour given as HSV, for example, is held in one form.
    m_color = color.toRgb();
    m_color.setAlpha(255);
    updateIcon();
}

void ColorPaletteButton::choose(const QColor &color)
{
    setColor(color);
    // Emits the member, not the argument, because setColor() has made it opaque.
    emit colorChosen(m_color);
}

void ColorPaletteButton::chooseMore()
{
    // Without a dialogs object the item does nothing, while the swatches still work.
    if (!m_dialogs)
        return;
    if (const std::optional<QColor> c = m_dialogs->chooseColor(this, m_color))
        choose(*c);
}

void ColorPaletteButton::updateIcon()
{
    const QSize size = iconSize();
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter g(&pm);
    // Taking one pixel off each side turns a 16 by 16 icon into a 14 by 14 square.
    g.fillRect(QRect(QPoint(0, 0), size).adjusted(1, 1, -1, -1), m_color);
    setIcon(QIcon(pm));
}

} // namespace quorvel::preferences
