// Panel pictures: the polls found by their files' times, the pictures drawn with the
// program's own settings objects, so that no poll reads the store or draws.
#include "shell/PanelPictures.h"

#include "options/SettingsKeys.h"
#include "options/TextElementOptions.h"
#include "options/TrayClockOptions.h"
#include "panel/PanelFiles.h"
#include "platform/desktop/RuntimeFolder.h"
#include "settings/SettingsRoot.h"
#include "shell/LogCategory.h"
#include "trayclock/PanelPicture.h"

#include <QDateTime>
#include <QFile>

namespace quorvel::shell {

namespace {

std::string fileOf(const QString &folder, const QString &size, const char *suffix)
{
    return panel::panelFile(QFile::encodeName(folder).toStdString(), size.toStdString(), suffix);
}

QString pathOf(const QString &folder, const QString &size, const char *suffix)
{
    return QFile::decodeName(fileOf(folder, size, suffix).c_str());
}

} // namespace

PanelPictures::PanelPictures(QObject *parent)
    : QObject(parent),
      m_defaults(options::TZintOptions::CreateAt<options::TTrayClockDefaultOptions>(
          options::HKEY_CURRENT_USER, options::SettingsKey(QStringLiteral("TrayClock\\Defaults")))),
      m_painter(std::make_unique<trayclock::PanelPainter>())
{
    if (const platform::Result<QString> folder = platform::runtimeFolder())
        m_folder = *folder;
    else
        qCWarning(lcShell).noquote() << QStringLiteral("no panel pictures: the runtime folder is refused: %1")
                                            .arg(folder.status().message);
    prepare();
    m_scan.setInterval(1000);
    connect(&m_scan, &QTimer::timeout, this, &PanelPictures::scanPolls);
    m_change.setSingleShot(true);
    m_change.setTimerType(Qt::PreciseTimer);
    connect(&m_change, &QTimer::timeout, this, &PanelPictures::drawAll);
    if (m_folder.isEmpty())
        return;
    m_scan.start();
    scanPolls();
}

PanelPictures::~PanelPictures()
{
    for (const QString &size : m_sizes)
        removeState(size);
}

void PanelPictures::redraw()
{
    prepare();
    m_stateUntilMs = 0;
    drawAll();
}

void PanelPictures::prepare()
{
    m_defaults->Load();
    if (settings::SettingsInitialized())
        m_painter->prepare(*settings::TrayClockLayoutSchema().CurrentAs<options::TTrayClockLayoutOptions>(), *m_defaults);
}

void PanelPictures::scanPolls()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QStringList wanted;
    bool showing = false;
    for (const panel::Poll &poll : panel::listPolls(QFile::encodeName(m_folder).toStdString())) {
        const qint64 age = now - poll.atMs;
        if (age >= panel::kWantedMs)
            continue;
        wanted << QString::fromStdString(poll.size);
        showing = showing || age < panel::kShowingMs;
    }
    for (const QString &size : std::as_const(m_sizes))
        if (!wanted.contains(size))
            removeState(size);
    const bool asked = std::any_of(wanted.begin(), wanted.end(), [&](const QString &s) { return !m_sizes.contains(s); });
    m_sizes = wanted;
    if (asked) {
        m_stateUntilMs = 0;  // the new height gets its state too
        drawAll();
    }
    if (showing != m_showing) {
        m_showing = showing;
        emit panelShowingChanged(showing);
    }
}

void PanelPictures::drawAll()
{
    m_change.stop();
    if (m_sizes.isEmpty() || !settings::SettingsInitialized())
        return;
    const auto &layout = *settings::TrayClockLayoutSchema().CurrentAs<options::TTrayClockLayoutOptions>();
    const auto &tooltip = *settings::TooltipSchema().CurrentAs<options::TTextElementOptions>();
    const core::UtcTime at = core::currentUtcTime();
    const qint64 pictureStep = trayclock::pictureStepMs(layout), tooltipStep = trayclock::tooltipStepMs(tooltip);
    const trayclock::TextsHold next = trayclock::textsHoldAround(at, std::min(pictureStep, tooltipStep));
    // The state (the tooltip) only when it changed: the picture's time of writing says that
    // the program still draws it.
    std::string state;
    if (next.fromMs >= m_stateUntilMs) {
        const trayclock::TextsHold hold = trayclock::textsHoldAround(at, tooltipStep);
        state = panel::encodeState({hold.fromMs, hold.untilMs, pictureStep, trayclock::panelTooltip(tooltip, at).toStdString()});
        m_stateUntilMs = hold.untilMs;
    }
    for (const QString &size : std::as_const(m_sizes))
        draw(size, at, state);
    // Just after the change, so that the moment drawn is already in the next stretch.
    m_change.start(int(std::max<qint64>(0, next.untilMs - QDateTime::currentMSecsSinceEpoch())) + 5);
}

void PanelPictures::draw(const QString &size, core::UtcTime at, const std::string &state)
{
    const trayclock::Picture picture = m_painter->draw(at, std::nullopt, panel::parseHeight(size.toStdString()));
    const platform::Result<QByteArray> png =
        picture ? trayclock::encodePng(*picture, trayclock::PngPacking::Quick) : picture.status();
    QString failure = png ? QString() : png.status().message;
    const auto write = [&](const char *suffix, std::string_view bytes) {
        const std::string file = fileOf(m_folder, size, suffix);
        if (const std::string why = panel::replaceFile(file, bytes); !why.empty() && failure.isEmpty())
            failure = QStringLiteral("cannot write \"%1\": %2").arg(QFile::decodeName(file.c_str()), QString::fromLocal8Bit(why.c_str()));
    };
    if (png)
        write(".png", std::string_view(png->constData(), size_t(png->size())));
    if (failure.isEmpty() && !state.empty())
        write(".state", state);
    if (failure.isEmpty())
        return;
    // The poll then draws for itself, and says why it cannot either.
    qCWarning(lcShell).noquote() << QStringLiteral("the panel picture of height %1: %2").arg(size, failure);
    removeState(size);
}

void PanelPictures::removeState(const QString &size) const
{
    QFile::remove(pathOf(m_folder, size, ".state"));
}

} // namespace quorvel::shell
