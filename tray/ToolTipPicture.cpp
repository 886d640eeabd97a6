/*
 * Renders a tooltip's text into an image through the application's style: the text is measured,
 * the picture is sized to it plus a margin on each side, and panel and text are painted in that
 * order.
 */
#include "tray/ToolTipPicture.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolTip>

namespace quorvel::tray {

namespace {

// Measuring and drawing share these flags; were they to differ, the text might not fit its box.
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextExpandTabs;

} // namespace

QImage paintToolTip(const QString &text, int scale)
{
    if (text.isEmpty())
        return {};
    QStyle *style = QApplication::style();
    const QFont font = QToolTip::font();
    const QPalette palette = QToolTip::palette();
    // As Qt's tooltip label leaves room around its text.
    const int margin = 1 + style->pixelMetric(QStyle::PM_ToolTipLabelFrameWidth);
    const QRect textBox = QFontMetrics(font).boundingRect(QRect(), kTextFlags, text);
    const QSize size = textBox.size() + QSize(2 * margin, 2 * margin);
    // A size of 100 x 20 at scale 2 gives 200 x 40 pixels, still painted in 100 x 20 coordinates.
    QImage picture(size * scale, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(scale);
    // A new QImage holds undefined pixels, which would show wherever the style's panel does not
    // cover.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    QStyleOptionFrame panel;
    panel.rect = QRect(QPoint(0, 0), size);
    panel.palette = palette;
    style->drawPrimitive(QStyle::PE_PanelTipLabel, &panel, &p);
    p.setFont(font);
    p.setPen(palette.color(QPalette::ToolTipText));
    p.drawText(panel.rect.adjusted(margin, margin, -margin, -margin), kTextFlags, text);
    return picture;
}

} // namespace quorvel::tray
