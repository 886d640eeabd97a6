// The preferences window's speed goals, each beside a peer: its first paint against a plain
// Qt dialog holding the same widgets (goal: at most 2 times), a page switch (goal: under
// 50 ms) and a repaint of the tray clock page's live preview (goal: under 5 ms) against a
// box of the same size that draws one line of text.
#include "platform/desktop/DesktopPlatform.h"
#include "preferences/PreferencesWindow.h"
#include "preferences/PreviewBox.h"
#include "preferences/TrayClockLayoutPage.h"
#include "preferences/UserDialogs.h"
#include "settings/SettingsRoot.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>

namespace {

using namespace quorvel;
using preferences::PageId;
using preferences::TForm_Preferences;

std::unique_ptr<TForm_Preferences> openWindow()
{
    auto window = std::make_unique<TForm_Preferences>(preferences::ProcessWideContext(), nullptr);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    return window;
}

// A widget of the same kind as source showing the same texts, without any of its logic.
QWidget *mirror(const QWidget *source, QWidget *parent)
{
    if (auto *s = qobject_cast<const QComboBox *>(source)) {
        auto *w = new QComboBox(parent);
        for (int i = 0; i < s->count(); ++i)
            w->addItem(s->itemText(i));
        return w;
    }
    if (auto *s = qobject_cast<const QToolButton *>(source)) {
        auto *w = new QToolButton(parent);
        w->setText(s->text());
        w->setIcon(s->icon());
        w->setToolButtonStyle(s->toolButtonStyle());
        return w;
    }
    if (auto *s = qobject_cast<const QPushButton *>(source))
        return new QPushButton(s->text(), parent);
    if (auto *s = qobject_cast<const QCheckBox *>(source))
        return new QCheckBox(s->text(), parent);
    if (auto *s = qobject_cast<const QLineEdit *>(source); s && !qobject_cast<QComboBox *>(s->parentWidget()))
        return new QLineEdit(s->text(), parent);
    if (auto *s = qobject_cast<const QLabel *>(source))
        return new QLabel(s->text(), parent);
    if (qobject_cast<const QSpinBox *>(source))
        return new QSpinBox(parent);
    return nullptr;
}

// The plain dialog: the window's side menu, pages and button row as bare widgets.
std::unique_ptr<QDialog> plainDialog(const TForm_Preferences &model)
{
    auto dialog = std::make_unique<QDialog>();
    auto *row = new QHBoxLayout(dialog.get());
    auto *side = new QVBoxLayout;
    auto *stack = new QStackedWidget(dialog.get());
    row->addLayout(side);
    row->addWidget(stack, 1);
    for (int i = 0; i < preferences::kPageCount; ++i) {
        auto *page = new QWidget(stack);
        auto *column = new QVBoxLayout(page);
        if (const QWidget *source = model.page(PageId(i)))
            for (const QWidget *w : source->findChildren<QWidget *>())
                if (QWidget *copy = mirror(w, page))
                    column->addWidget(copy);
        stack->addWidget(page);
    }
    // The side menu and the button row: what lies outside every page.
    const auto onAPage = [&model](const QWidget *w) {
        for (int i = 0; i < preferences::kPageCount; ++i)
            if (const QWidget *page = model.page(PageId(i)); page && page->isAncestorOf(w))
                return true;
        return false;
    };
    for (const QWidget *w : model.findChildren<QWidget *>())
        if (!onAPage(w))
            if (QWidget *copy = mirror(w, dialog.get()))
                side->addWidget(copy);
    dialog->resize(model.size());
    return dialog;
}

void BM_FirstPaint_Preferences(benchmark::State &state)
{
    for (auto _ : state) {
        auto window = openWindow();
        window->show();
        benchmark::DoNotOptimize(window->grab());
    }
}

void BM_FirstPaint_PlainDialog(benchmark::State &state)
{
    const auto model = openWindow();
    for (auto _ : state) {
        auto dialog = plainDialog(*model);
        dialog->show();
        benchmark::DoNotOptimize(dialog->grab());
    }
}

void BM_PageSwitch(benchmark::State &state)
{
    auto window = openWindow();
    window->show();
    const PageId pages[] = {PageId::TrayClock, PageId::Tooltip, PageId::CopyToClipboard, PageId::DeskClock};
    size_t next = 0;
    // render, not repaint: the offscreen platform skips painting a window it never exposed.
    QImage frame(window->size(), QImage::Format_ARGB32);
    for (auto _ : state) {
        window->selectPage(pages[next++ % std::size(pages)]);
        window->render(&frame);
    }
}

void BM_PreviewRepaint_TrayClock(benchmark::State &state)
{
    auto window = openWindow();
    window->show();
    preferences::PreviewBox *box =
        static_cast<preferences::TFrame_TrayClockLayout *>(window->page(PageId::TrayClock))->previewBox();
    if (box->size().isEmpty()) {
        state.SkipWithError("the preview box has no size");
        return;
    }
    QImage frame(box->size(), QImage::Format_ARGB32);
    for (auto _ : state)
        box->render(&frame);
    state.counters["width"] = box->width();
    state.counters["height"] = box->height();
}

// The peer: a box of the preview's size that fills itself and draws one line of text.
class TextBox : public QWidget {
public:
    void paintEvent(QPaintEvent *) override
    {
        QPainter g(this);
        g.fillRect(rect(), palette().button());
        g.drawText(rect(), Qt::AlignCenter, QStringLiteral("12:00:00"));
    }
};

void BM_PreviewRepaint_TextBox(benchmark::State &state)
{
    auto window = openWindow();
    const QSize size = window->page(PageId::TrayClock)->findChild<preferences::PreviewBox *>()->size();
    TextBox box;
    box.resize(size.isEmpty() ? QSize(500, 140) : size);
    QImage frame(box.size(), QImage::Format_ARGB32);
    for (auto _ : state)
        box.render(&frame);
}

double residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').first().toDouble();
    return 0;
}

// What each open keeps: resident memory over many opens, shown and closed, of the window and
// of the plain dialog (goal: the window keeps no more per open than the dialog).
void reportMemoryPerOpen(int opens)
{
    const auto perOpen = [opens](const std::function<void()> &openOnce) {
        for (int i = 0; i < 20; ++i)
            openOnce();  // past what the first opens build for good
        const double before = residentKb();
        for (int i = 0; i < opens; ++i)
            openOnce();
        return (residentKb() - before) / opens;
    };
    const double window = perOpen([] {
        auto w = openWindow();
        w->show();
        benchmark::DoNotOptimize(w->grab());
    });
    const auto model = openWindow();
    const double plain = perOpen([&] {
        auto d = plainDialog(*model);
        d->show();
        benchmark::DoNotOptimize(d->grab());
    });
    std::printf("kept per open over %d opens: preferences %.1f KB, plain dialog %.1f KB\n\n", opens, window, plain);
}

BENCHMARK(BM_FirstPaint_Preferences)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_FirstPaint_PlainDialog)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_PageSwitch)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_PreviewRepaint_TrayClock)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BM_PreviewRepaint_TextBox)->Unit(benchmark::kMicrosecond)->Repetitions(3);

// Prints the goals from the run's own figures (means of the repetitions, real time).
class GoalReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs)
            if (r.aggregate_name == "mean")
                m_ms[r.run_name.function_name] = r.GetAdjustedRealTime() * unitMs(r.time_unit);
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto ms = [&](const char *name) { return m_ms[name]; };
        std::printf("\nfirst paint: preferences %.2f ms, plain dialog %.2f ms, ratio %.2f (goal <= 2)\n",
                    ms("BM_FirstPaint_Preferences"), ms("BM_FirstPaint_PlainDialog"),
                    ms("BM_FirstPaint_Preferences") / ms("BM_FirstPaint_PlainDialog"));
        std::printf("page switch: %.2f ms (goal < 50)\n", ms("BM_PageSwitch"));
        std::printf("preview repaint: %.3f ms, text box %.3f ms, ratio %.2f (goal < 5 ms)\n",
                    ms("BM_PreviewRepaint_TrayClock"), ms("BM_PreviewRepaint_TextBox"),
                    ms("BM_PreviewRepaint_TrayClock") / ms("BM_PreviewRepaint_TextBox"));
    }

private:
    static double unitMs(benchmark::TimeUnit unit)
    {
        switch (unit) {
        case benchmark::kNanosecond:
            return 1e-6;
        case benchmark::kMicrosecond:
            return 1e-3;
        case benchmark::kMillisecond:
            return 1.0;
        default:
            return 1e3;
        }
    }
    std::map<std::string, double> m_ms;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    qputenv("QUORVEL_REGISTRY", dir.filePath(QStringLiteral("registry.sqlite3")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
    qputenv("XDG_STATE_HOME", dir.path().toLocal8Bit());
    QApplication app(argc, argv);
    platform::installDesktopPlatform();
    const settings::InitReport report = settings::InitializeSettings();
    if (!report.ok()) {
        std::fprintf(stderr, "settings: %s\n", qPrintable(report.messages.join(QLatin1Char('\n'))));
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    reportMemoryPerOpen(400);
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    settings::FinalizeSettings();
    return 0;
}
