/*
 * Shows the local time beside the time found by the synchronisation engine and drives the engine
 * from two buttons. The engine answers through two callbacks and its RunEnded signal, which fill
 * the event and answer lines. Refresh() reads the engine's state anew to set the buttons and
 * repaint the clocks, while a one-second timer repaints the clocks alone. m_runHeard and
 * m_runAnswered follow a single run, so that an answer stays readable after its run and gives way
 * when the next one reports.
 */
#include "dialogs/ManualAdjustDialog.h"

#include "deskclock/AnalogClockDrawer.h"
#include "deskclock/SkinFile.h"
#include "dialogs/AnalogClockBox.h"
#include "dialogs/FormTexts.h"
#include "platform/locale/LocaleFormat.h"
#include "strings/ActiveParts.h"
#include "strings/Localization.h"
#include "sync/Difference.h"
#include "sync/TimeSyncEngine.h"

#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace quorvel::dialogs {

namespace {

// The whole window is held to this size, so the texts have to fit into it.
constexpr QSize kClientSize{403, 337};
constexpr int kEventLines = 2;
constexpr int kBorder = 8;
constexpr int kTextAbortProcess = 18005;
constexpr int kTextGetAtomicTime = 18006;
constexpr int kTextServerAnswer = 18008;
constexpr int kTextAuthenticatedAnswer = 18009; // the same, for an authenticated (NTS) reply
const QString kFormResource = QStringLiteral("Form_ManualAdjust");

QLabel *centredLabel(const QString &name, bool bold, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    if (bold) {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
    return label;
}

QPushButton *button(const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(name);
    return b;
}

} // namespace

// The drawers are loaded in the initialiser list because buildControls() hands them to the clock
// boxes. listen() comes after the controls, since the callbacks write into the labels.
TForm_ManualAdjust::TForm_ManualAdjust(sync::TTimeSyncEngine &engine, QWidget *parent)
    // A window of its own with a taskbar entry; its size is fixed, so it has no maximise button.
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_engine(&engine),
      m_atomicDrawer(loadDrawer(kAtomicSkin)),
      m_localDrawer(loadDrawer(kLocalSkin))
{
    setObjectName(kFormResource);
    // Closing deletes the window, so it must be created with new and never live on the stack.
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();
    applyFormTexts(this, kFormResource);
    listen();
    strings::AddActivePart(strings::apManualAdjust);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TForm_ManualAdjust::paintClocks);
    Timer1->start();
    // The engine may already be busy or hold a result when the window opens, so the buttons take
    // their first state from it.
    Refresh();
}

TForm_ManualAdjust::~TForm_ManualAdjust()
{
    // A run under way goes on without a listener.
    if (m_engine) {
        // Both callbacks capture this and would otherwise be called on a destroyed window. The
        // RunEnded connection needs no such step: Qt drops it with the receiver.
        m_engine->OnMessage = nullptr;
        m_engine->OnQuery = nullptr;
    }
    strings::RemoveActivePart(strings::apManualAdjust);
}

// Never returns null: a skin that cannot be read is logged and the drawer is returned all the
// same, so buildControls() can dereference it and the window still opens.
std::unique_ptr<deskclock::TAnalogClockDrawer> TForm_ManualAdjust::loadDrawer(const QString &skin)
{
    auto drawer = std::make_unique<deskclock::TAnalogClockDrawer>();
    const QString file = deskclock::SkinFile::find(skin);
    if (!drawer->LoadSkin(file))
        qCWarning(lcDialogs).noquote() << "manual adjust dialog: cannot read skin" << file << drawer->LastError();
    // Problems with single images are logged apart from the failure of the skin as a whole.
    for (const QString &problem : drawer->ImageErrors())
        qCWarning(lcDialogs).noquote() << "manual adjust dialog:" << problem;
    return drawer;
}

void TForm_ManualAdjust::buildControls()
{
    gbManualAdjust = new QGroupBox(this);
    gbManualAdjust->setObjectName(QStringLiteral("gbManualAdjust"));
    lblAtomicTime = centredLabel(QStringLiteral("lblAtomicTime"), true, gbManualAdjust);
    lblLocalTime = centredLabel(QStringLiteral("lblLocalTime"), true, gbManualAdjust);
    PaintBox1 = new AnalogClockBox(*m_atomicDrawer, gbManualAdjust);
    PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    PaintBox2 = new AnalogClockBox(*m_localDrawer, gbManualAdjust);
    PaintBox2->setObjectName(QStringLiteral("PaintBox2"));
    lblAtomicTimeValue = centredLabel(QStringLiteral("lblAtomicTimeValue"), false, gbManualAdjust);
    lblLocalTimeValue = centredLabel(QStringLiteral("lblLocalTimeValue"), false, gbManualAdjust);

    auto *clocks = new QGridLayout(gbManualAdjust);
    clocks->setContentsMargins(kBorder, kBorder / 2, kBorder, kBorder / 2);
    clocks->setVerticalSpacing(2);
    clocks->addWidget(lblAtomicTime, 0, 0);
    clocks->addWidget(lblLocalTime, 0, 1);
    clocks->addWidget(PaintBox1, 1, 0, Qt::AlignCenter);
    clocks->addWidget(PaintBox2, 1, 1, Qt::AlignCenter);
    clocks->addWidget(lblAtomicTimeValue, 2, 0);
    clocks->addWidget(lblLocalTimeValue, 2, 1);

    lblEvents = new QLabel(this);
    lblEvents->setObjectName(QStringLiteral("lblEvents"));
    lblEvents->setWordWrap(true);
    lblEvents->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The same line count goes to setTextInLines(), so a long message is cut within this height
    // instead of pushing the controls below it.
    lblEvents->setFixedHeight(kEventLines * lblEvents->fontMetrics().lineSpacing());
    lblServerAnswer = new QLabel(this);
    lblServerAnswer->setObjectName(QStringLiteral("lblServerAnswer"));
    // An authenticated answer with a long server name takes a second line.
    lblServerAnswer->setWordWrap(true);
    lblServerAnswer->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    btnGetAtomicTime = button(QStringLiteral("btnGetAtomicTime"), this);
    btnAdjustTime = button(QStringLiteral("btnAdjustTime"), this);
    btnGetAtomicTime->setDefault(true);
    connect(btnGetAtomicTime, &QPushButton::clicked, this, &TForm_ManualAdjust::btnGetAtomicTimeClick);
    connect(btnAdjustTime, &QPushButton::clicked, this, &TForm_ManualAdjust::btnAdjustTimeClick);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnGetAtomicTime);
    buttons->addWidget(btnAdjustTime);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kBorder, kBorder, kBorder, kBorder);
    layout->setSpacing(4);
    layout->addWidget(gbManualAdjust);
    layout->addWidget(lblEvents);
    layout->addWidget(lblServerAnswer);
    // Takes up the spare height, which keeps the buttons at the bottom edge.
    layout->addStretch();
    layout->addLayout(buttons);
    setFixedSize(kClientSize);
}

// Assigning a callback replaces whichever was there, so the engine has one listener at a time for
// messages and for queries.
void TForm_ManualAdjust::listen()
{
    m_engine->OnMessage = [this](const QString &text) { onEngineMessage(text); };
    m_engine->OnQuery = [this](const sync::QueryReport &report) { onQuery(report); };
    connect(m_engine, &sync::TTimeSyncEngine::RunEnded, this, &TForm_ManualAdjust::onRunEnded);
}

void TForm_ManualAdjust::onEngineMessage(const QString &message)
{
    // Busy() keeps a message that arrives outside a run from counting as the start of one. Within
    // a run only the first message gets in here; later ones find m_runHeard set and leave the
    // answer alone.
    if (!m_runHeard && m_engine->Busy()) {
        // The first report of a run: the previous run's answer is no longer news.
        m_runHeard = true;
        m_runAnswered = false;
        lblServerAnswer->clear();
    }
    setTextInLines(*lblEvents, message, kEventLines);
    Refresh();
}

void TForm_ManualAdjust::onQuery(const sync::QueryReport &report)
{
    // A failed query leaves the answer line as it is, and the result may be read only when ok().
    if (!report.result.ok())
        return;
    // Tells onRunEnded() to keep the line. If several servers answer in one run, the last answer
    // stays.
    m_runAnswered = true;
    lblServerAnswer->setText(strings::FormatLocalized(
        report.result->authenticated ? kTextAuthenticatedAnswer : kTextServerAnswer, report.server,
        sync::secondsText(report.result->roundTripDelay)));
}

void TForm_ManualAdjust::onRunEnded()
{
    // A run may end without an answer, or without any message that would have cleared the line;
    // the previous run's answer must not pass for this one's.
    if (!m_runAnswered)
        lblServerAnswer->clear();
    // Reset so that the next run's first message is recognised as the first.
    m_runHeard = false;
    m_runAnswered = false;
    Refresh();
}

void TForm_ManualAdjust::Refresh()
{
    // m_engine turns null when the engine is destroyed; the window then counts as idle and without
    // a result.
    const bool busy = m_engine && m_engine->Busy();
    btnGetAtomicTime->setText(text(busy ? kTextAbortProcess : kTextGetAtomicTime));
    btnAdjustTime->setEnabled(m_engine && m_engine->HasResult());
    paintClocks();
}

void TForm_ManualAdjust::btnGetAtomicTimeClick()
{
    if (!m_engine)
        return;
    // One button starts and aborts, by the same Busy() test that chooses its caption in Refresh().
    if (m_engine->Busy())
        m_engine->Abort();
    else
        m_engine->Start(false);
    Refresh();
}

void TForm_ManualAdjust::btnAdjustTimeClick()
{
    if (m_engine)
        m_engine->AdjustTime();
    // Asks the engine again whether there is still a difference to apply.
    Refresh();
}

void TForm_ManualAdjust::paintClocks()
{
    // Read once for both clocks, so that they differ by the engine's difference and not by the
    // time spent painting.
    const QDateTime now = QDateTime::currentDateTime();
    PaintBox2->setMoment(core::localTimeOf(now));
    lblLocalTimeValue->setText(m_format.longTime(platform::systemTimeOf(now)));
    if (m_engine && m_engine->HasResult()) {
        // The difference is in days and a day has 86,400,000 ms: 0.00001 becomes 864 ms. A
        // positive value puts the atomic time ahead of the local one, and llround takes the
        // nearest millisecond.
        const QDateTime atomic = now.addMSecs(std::llround(m_engine->TimeDifference() * 86'400'000.0));
        PaintBox1->setMoment(core::localTimeOf(atomic));
        lblAtomicTimeValue->setText(m_format.longTime(platform::systemTimeOf(atomic)));
    } else {
        // Without a result the atomic clock is set to the unknown time and its label emptied, so
        // no stale time stays on show.
        PaintBox1->setMoment(deskclock::kUnknownTime);
        lblAtomicTimeValue->clear();
    }
}

void ShowManualAdjustDialog(QPointer<TForm_ManualAdjust> &dialog, sync::TTimeSyncEngine &engine)
{
    // An open window is left as it is, neither replaced nor raised.
    if (dialog)
        return;
    // No parent owns the window: it deletes itself on closing, which clears the QPointer and lets
    // the next call create a new one.
    dialog = new TForm_ManualAdjust(engine);
    centreOnScreen(*dialog);
    dialog->show();
}

} // namespace quorvel::dialogs
