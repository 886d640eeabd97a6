#include "dialogs/WebUpdate.h"

#include "dialogs/FormTexts.h"
#include "widgets/MessageBoxes.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QUrl>

namespace quorvel::dialogs {

namespace {

// The server's text is never read as markup.
QMessageBox::StandardButton showBox(QMessageBox::Icon icon, const QString &message, QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, widgets::kProgramName, message, buttons);
    box.setObjectName(QStringLiteral("UpdateMessage"));
    box.setTextFormat(Qt::PlainText);
    return QMessageBox::StandardButton(box.exec());
}

bool openDownloadPage(const QString &url)
{
    if (QDesktopServices::openUrl(QUrl(url)))
        return true;
    qCWarning(lcDialogs).noquote() << "cannot open the download page" << url << "(no browser found through xdg-open)";
    return false;
}

} // namespace

TWebUpdate::TWebUpdate(QObject *parent) : QObject(parent)
{
    connect(&m_check, &update::TUpdateCheck::finished, this, &TWebUpdate::present);
}

bool TWebUpdate::CheckForUpdates(const options::TWebUpdateOptions &options, bool interactive)
{
    return !m_presenting && m_check.Start(options, interactive);
}

void TWebUpdate::present(const update::UpdateMessage &found)
{
    // The boxes run event loops of their own, in which the program (and the check that
    // holds found) may go away.
    const QPointer<TWebUpdate> alive(this);
    const update::UpdateMessage message = found;
    m_presenting = true;
    bool opened = false;
    switch (message.kind) {
    case update::UpdateMessage::NewerVersion:
        if (showBox(QMessageBox::Question, message.text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
            opened = openDownloadPage(message.downloadPage);
        break;
    case update::UpdateMessage::LatestVersion:
        showBox(QMessageBox::Information, message.text, QMessageBox::Ok);
        break;
    case update::UpdateMessage::Failed:
        showBox(QMessageBox::Warning, message.text, QMessageBox::Ok);
        break;
    case update::UpdateMessage::None:
        break;
    }
    if (!alive)
        return;
    m_presenting = false;
    emit done(message, opened);
}

} // namespace quorvel::dialogs
