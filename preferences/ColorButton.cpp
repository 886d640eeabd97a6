// The palette drop-down of the colour buttons.
#include "preferences/ColorButton.h"

#include "preferences/UserDialogs.h"
#include "strings/Localization.h"

#include <QGridLayout>
#include <QMenu>
#include <QPainter>
#include <QWidgetAction>

namespace quorvel::preferences {

namespace {

constexpr int kMoreColorsId = 12078;
constexpr int kSwatch = 16;
constexpr int kColumns = 8;
// Two rows of the usual palette colours, then greys.
constexpr QRgb kPalette[] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
    0xFF8000, 0x804000, 0x80FF00, 0x008040, 0x0080FF, 0x004080, 0x8000FF, 0xFF0080,
    0x202020, 0x404040, 0x606060, 0xA0A0A0, 0xD4D0C8, 0xE0E0E0, 0xF0F0F0, 0xFFFBF0,
};

// The one-pixel outline makes drawRect() cover one pixel more than the width it is given: for size
// 16 the width is 13 and the square runs from pixel 1 to 14, leaving 0 and 15 transparent.
QIcon swatchIcon(const QColor &color, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter g(&pixmap);
    g.setPen(Qt::black);
    g.setBrush(color);
    // Inset by one pixel so that the square stands apart from the button's own edge.
    g.drawRect(1, 1, size - 3, size - 3);
    return QIcon(pixmap);
}

} // namespace

ColorButton::ColorButton(const char *name, int captionId, UserDialogs *dialogs, QWidget *parent)
    : QToolButton(parent), m_dialogs(dialogs)
{
    setObjectName(QLatin1String(name));
    setText(strings::GetLocalizedString(captionId));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setPopupMode(QToolButton::InstantPopup);
    setFocusPolicy(Qt::StrongFocus);

    auto *menu = new QMenu(this);
    auto *grid = new QWidget(menu);
    auto *layout = new QGridLayout(grid);
    layout->setSpacing(2);
    layout->setContentsMargins(4, 4, 4, 4);
    int i = 0;
    for (QRgb rgb : kPalette) {
        auto *swatch = new QToolButton(grid);
        const QColor c = QColor::fromRgb(rgb);
        swatch->setIcon(swatchIcon(c, kSwatch));
        swatch->setAutoRaise(true);
        swatch->setToolTip(c.name());
        swatch->setFocusPolicy(Qt::StrongFocus);
        connect(swatch, &QToolButton::clicked, this, [this, menu, c] {
            // Clicking a widget embedded in a menu does not close the menu by itself, so it is
            // closed here, before listeners hear of the colour.
            menu->close();
            choose(c);
        });
        // Row and column follow from the index: pure green, i = 10, goes to row 1, column 2.
        layout->addWidget(swatch, i / kColumns, i % kColumns);
        ++i;
    }
    auto *palette = new QWidgetAction(menu);
    palette->setDefaultWidget(grid);
    menu->addAction(palette);
    menu->addSeparator();
    QAction *more = menu->addAction(strings::GetLocalizedString(kMoreColorsId));
    more->setObjectName(QStringLiteral("miMoreColors"));
    // An empty result changes nothing and emits nothing. The button keeps only a pointer to the
    // dialogs object, which therefore has to live as long as this item can be triggered.
    connect(more, &QAction::triggered, this, [this] {
        if (const std::optional<QColor> c = m_dialogs->chooseColor(window(), m_color))
            choose(*c);
    });
    setMenu(menu);
    setColor(Qt::black);
}

void ColorButton::setColor(const QColor &color)
{
    m_color = color;
    setIcon(swatchIcon(color, iconSize().height()));
}

// Swatches and chooser both end here. The colour is stored before the signal, so a slot that calls
// color() gets the new one; picking the colour already shown is reported too.
void ColorButton::choose(const QColor &color)
{
    setColor(color);
    emit colorChosen(color);
}

} // namespace quorvel::preferences
