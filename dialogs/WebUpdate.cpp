#include "dialogs/WebUpdate.h"

#include "dialogs/FormTexts.h"
#include "widgets/MessageBoxes.h"

#include <QDesktopServices>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QUrl>

namespace quorvel::dialogs {

namespace {

// Lines of a long message shown in the box itself, from its start and its end (where the
// question is); the whole text is under "Show Details...".
// Lines are cut rather than wrapped: the box measures wrapped text too short.
constexpr int kHeadLines = 16, kTailLines = 5, kMaxLinePixels = 640;

// The message as the box shows it: long lines and long texts cut with an ellipsis.
QString shownPart(const QString &message, const QFontMetrics &metrics)
{
    QStringList lines = message.split(QLatin1Char('\n'));
    if (lines.size() > kHeadLines + kTailLines + 1)
        lines = lines.mid(0, kHeadLines) + QStringList{QStringLiteral("\u2026")} + lines.mid(lines.size() - kTailLines);
    for (QString &line : lines)
        line = metrics.elidedText(line, Qt::ElideRight, kMaxLinePixels);
    return lines.join(QLatin1Char('\n'));
}

// The server's text is never read as markup.
QMessageBox::StandardButton showBox(QMessageBox::Icon icon, const QString &message, QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, widgets::kProgramName, QString(), buttons);
    const QString shown = shownPart(message, box.fontMetrics());
    box.setText(shown);
    if (shown != message)
        box.setDetailedText(message);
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
