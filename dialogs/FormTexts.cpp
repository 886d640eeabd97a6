#include "dialogs/FormTexts.h"

#include "strings/Localization.h"
#include "widgets/ComponentLocalization.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace quorvel::dialogs {

Q_LOGGING_CATEGORY(lcDialogs, "quorvel.dialogs", QtWarningMsg)

void applyFormTexts(QObject *form, const QString &resourceName)
{
    try {
        widgets::ApplyFormResource(form, resourceName);
    } catch (const strings::EscapeError &e) {
        qCWarning(lcDialogs).noquote() << resourceName << "is not fully localised:" << e.what();
    }
}

QString text(int id) { return strings::FormatLocalizedOrBuiltIn(id); }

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
