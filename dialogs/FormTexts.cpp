/*
 * Helpers for dialogs: they fetch localized texts, fit a text into a given number of label lines
 * and centre a window.
 */
#include "dialogs/FormTexts.h"

#include "strings/Localization.h"
#include "widgets/ComponentLocalization.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QTextLayout>
#include <QScreen>
#include <QWidget>

namespace quorvel::dialogs {

Q_LOGGING_CATEGORY(lcDialogs, "quorvel.dialogs", QtWarningMsg)

void applyFormTexts(QObject *form, const QString &resourceName) { widgets::ApplyFormResource(form, resourceName); }

QString text(int id) { return strings::FormatLocalized(id); }

void setTextInLines(QLabel &label, const QString &text, int lines)
{
    // Measured at the width the dialog's layout gives the label, shown or not yet.
    if (QWidget *parent = label.parentWidget(); parent && parent->layout())
        parent->layout()->activate();
    const int width = label.contentsRect().width();
    QTextLayout layout(text, label.font());
    QTextOption wrapped;
    wrapped.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(wrapped);
    layout.beginLayout();
    QList<QTextLine> laid;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        laid << line;
    }
    layout.endLayout();
    // A line count below 1 sets no limit; it would also make the index below negative.
    if (laid.size() <= lines || lines < 1) {
        label.setText(text);
        // Removes the tooltip an earlier, longer text may have left.
        label.setToolTip(QString());
        return;
    }
    const QTextLine last = laid[lines - 1];
    const QString kept = text.left(last.textStart());
    // From the last allowed line on, everything is joined into one line and cut. With lines = 2
    // and four laid out, line one is kept and lines two to four are elided to a single width;
    // simplified() turns their line breaks into spaces.
    const QString rest = text.mid(last.textStart()).simplified();
    label.setText(kept + QFontMetrics(label.font()).elidedText(rest, Qt::ElideRight, width));
    label.setToolTip(text);
}

void centreOnScreen(QWidget &window)
{
    const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Measured with the window's frame, because move() places the frame's corner too.
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

} // namespace quorvel::dialogs
