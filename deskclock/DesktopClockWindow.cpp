/*
 * Shows the desktop clock and keeps it in step with its options. ShowDeskClock opens the one
 * window held in g_window and hands it the schema's working options; ApplyOptions copies them into
 * m_element, points the drawer at that copy and sizes the window from it. A single-shot timer then
 * repaints the paint box, which gets each picture from renderClocks. Later changes come in through
 * ApplyDeskClockOptions, or through reapplyOptions, which runs the same path on the copy already
 * held.
 */
#include "deskclock/DesktopClockWindow.h"

#include "deskclock/LogCategory.h"
#include "deskclock/SkinFile.h"
#include "settings/SettingsRoot.h"
#include "strings/Localization.h"
#include "widgets/ComponentLocalization.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

namespace quorvel::deskclock {

using options::HKEY_CURRENT_USER;
using options::TTextElementOptions;
using options::TZintOptions;

namespace {

widgets::WindowOf<TForm_DesktopClock> g_window;

constexpr int kCaptionId = 20001;
constexpr int kStayOnTopId = 20002;
constexpr int kRememberWindowPositionId = 20003;
constexpr int kCloseWhenNotActiveId = 20004;
constexpr int kSecondMs = 1000;
constexpr int kPastTheSecondMs = 5;  // so that the new second has surely begun

// Until just past the next whole second of the system clock.
int msToNextSecond() { return kSecondMs - QTime::currentTime().msec() + kPastTheSecondMs; }

const TTextElementOptions &workingOptions()
{
    const auto *current = settings::DeskClockSchema().CurrentAs<TTextElementOptions>();
    if (!current)
        throw std::logic_error("the desktop clock schema has no working options");
    return *current;
}

} // namespace

TForm_DesktopClock::TForm_DesktopClock()
    : ToolWindow(TZintOptions::CreateAt<TDeskClockWindowOptions>(HKEY_CURRENT_USER, kDeskClockWindowKey),
                 strings::apDeskClock),
      m_element(TZintOptions::Create<TTextElementOptions>()),
      m_drawer(SkinFile::find(kSkin))
{
    // A skin that fails to load is logged and does not stop construction; ShowDeskClock asks the
    // drawer for the problem afterwards.
    if (!m_drawer.Clock().Loaded())
        qCWarning(lcDeskClock, "%s", qUtf8Printable(m_drawer.Clock().LastError()));
    for (const QString &error : m_drawer.Clock().ImageErrors())
        qCWarning(lcDeskClock, "%s", qUtf8Printable(error));
    // Set before LocalizeComponent below, which is given this name.
    setObjectName(QStringLiteral("Form_DesktopClock"));
    setWindowTitle(strings::GetLocalizedString(kCaptionId));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The skins are bitmaps of one size: drawn at 1x and scaled.
    m_paintBox = new widgets::PaintBox([this](qreal) { return renderClocks(); }, this);
    column->addWidget(m_paintBox);
    m_menu = new QMenu(this);
    addWindowItems(m_menu, kStayOnTopId, kRememberWindowPositionId, kCloseWhenNotActiveId);
    widgets::LocalizeComponent(this, objectName());
    applyStayOnTop();
    // Repainted once a second, on the second, so that the hands move with the clock.
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_paintBox->update();
        // Each wait is worked out afresh, so delays do not add up: a timeout 12 ms into a second
        // waits 1000 - 12 + 5 = 993 ms and aims at 5 ms past the next one.
        m_timer->start(msToNextSecond());
    });
    m_timer->start(msToNextSecond());
    ApplyOptions(*m_element);
}

TForm_DesktopClock::~TForm_DesktopClock() = default;

TDeskClockWindowOptions &TForm_DesktopClock::deskClockWindowOptions() const
{
    // The cast holds because the constructor gives ToolWindow a TDeskClockWindowOptions.
    return static_cast<TDeskClockWindowOptions &>(windowOptions());
}

void TForm_DesktopClock::ApplyOptions(const TTextElementOptions &element)
{
    // The constructor and reapplyOptions pass m_element itself, which needs no copy.
    if (&element != m_element.get())
        m_element->CopyFrom(element);
    // The drawer gets its options before ClientSize is asked for, so that the size fits the new
    // element.
    m_drawer.SetOptions(m_element.get());
    m_drawer.SetColorsFromTheme(deskClockWindowOptions().ColorsFromTheme);
    const QSize client = m_drawer.ClientSize();
    m_paintBox->setFixedSize(client);
    setClientSize(client);
    placeWindow();
    m_paintBox->update();
}

void TForm_DesktopClock::reapplyOptions() { ApplyOptions(*m_element); }

QImage TForm_DesktopClock::renderClocks()
{
    QImage image(m_paintBox->size(), QImage::Format_ARGB32_Premultiplied);
    m_drawer.Paint(image, core::currentUtcTime());
    return image;
}

void TForm_DesktopClock::contextMenuEvent(QContextMenuEvent *event) { m_menu->popup(event->globalPos()); }

QString ShowDeskClock()
{
    QString problem;
    g_window.open([&problem](TForm_DesktopClock &window) {
        // Must come before the size check: an empty size afterwards means there is nothing to
        // draw, and returning false keeps the window from opening.
        window.ApplyOptions(workingOptions());
        problem = window.drawer().Clock().SkinProblem();
        if (!window.size().isEmpty())
            return true;
        if (problem.isEmpty())
            qCInfo(lcDeskClock, "the desktop clock does not open: it has no clock to show");
        return false;
    });
    return problem;
}

void ApplyDeskClockOptions()
{
    g_window.ifOpen([](TForm_DesktopClock &window) { window.ApplyOptions(workingOptions()); });
}

void CloseDeskClock() { g_window.close(); }

TForm_DesktopClock *DeskClockWindow() { return g_window.window(); }

} // namespace quorvel::deskclock
