#include "dialogs/FormTexts.h"

#include "strings/Localization.h"
#include "widgets/ComponentLocalization.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace quorvel::dialogs {

Q_LOGGING_CATEGORY(lcDialogs, "quorvel.dialogs", QtWarningMsg)

void applyFormTexts(QObject *form, const QString &resourceName) { widgets::ApplyFormResource(form, resourceName); }

QString text(int id) { return strings::FormatLocalized(id); }

void centreOnScreen(QWidget &window)
{
    const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

} // namespace quorvel::dialogs
