// The Calendar, Internet Time and Program pages and their dialogs in the preferences window:
// with the shipped German file every one shows its texts, and in every shipped language no
// caption is cut off.
#include "preferences/Form_ProxyOptions.h"
#include "preferences/Form_ServerOptions.h"
#include "preferences/PreferencesWindow.h"
#include "strings/Localization.h"
#include "tests/preferences/PreferencesFixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QTest>
#include <QTreeWidget>

namespace quorvel::test {
namespace {

using namespace quorvel::preferences;

class LocalisedPages : public PreferencesTest {
public:
    std::unique_ptr<TForm_Preferences> showWindow()
    {
        auto window = std::make_unique<TForm_Preferences>(context(), &notifications, &dialogs);
        // The returned unique_ptr owns the window. With the attribute on, closing the window would
        // delete it and leave the pointer to delete it a second time.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        return window;
    }
};

// The text a widget shows of itself.
QString shownText(QObject *o)
{
    // The first cast that succeeds decides. A combo box answers with its first item, whichever one
    // is selected, and an object of another kind gives an empty string. The parameter is a QObject
    // because a QAction is not a widget.
    if (auto *b = qobject_cast<QAbstractButton *>(o))
        return b->text();
    if (auto *l = qobject_cast<QLabel *>(o))
        return l->text();
    if (auto *a = qobject_cast<QAction *>(o))
        return a->text();
    if (auto *c = qobject_cast<QComboBox *>(o))
        return c->itemText(0);
    return {};
}

TEST_F(LocalisedPages, WithTheGermanFileEveryPageShowsItsTexts)
{
    // Loaded before the window and the dialogs are built, so the test sees the texts they come up
    // with and not a change of language while they are open.
    ASSERT_TRUE(strings::LoadLanguageFile(sourceDir() + QStringLiteral("/resources/lang/German.lng")));
    auto window = showWindow();
    struct { PageId page; const char *object; const char *german; } const texts[] = {
        {PageId::Calendar, "lblMonthsInRow", "Monate pro Zeile"},
        {PageId::Calendar, "miMarkToday", "Heute markieren"},
        {PageId::Calendar, "miHighlightSunday", "Sonntag"},
        {PageId::Calendar, "cbCalendarElements", "Tage dieses Monats"},
        {PageId::Calendar, "cbCalendarType", "Ein Monat"},
        {PageId::Sync, "xlblServersList", "Serverliste"},
        {PageId::Sync, "btnProxyOptions", "Proxy-Optionen ..."},
        {PageId::Sync, "cbExactTimeSource", "SNTP-Internetserver verwenden"},
        {PageId::Sync, "miLogEvents", "Ereignisse protokollieren (empfohlen)"},
        {PageId::Program, "lblLanguages", "Sprache der Oberfläche"},
        {PageId::Program, "btnEditHotkey", "Tastenkürzel bearbeiten ..."},
        {PageId::Program, "cbSingleClickActions", "Nichts tun"},
        {PageId::Program, "miLoadOnStartup", "Beim Windows-Start laden"},
    };
    for (const auto &t : texts) {
        // Searched as a plain QObject, so that menu actions are found as well as widgets. The
        // assertion that follows tells a missing object from one with the wrong text.
        QObject *o = window->page(t.page)->findChild<QObject *>(QLatin1String(t.object));
        ASSERT_NE(o, nullptr) << t.object;
        EXPECT_EQ(shownText(o), QString::fromUtf8(t.german)) << t.object;
    }
    // Columns count from 0, so this is the heading of the second one.
    EXPECT_EQ(child<QTreeWidget>(window->page(PageId::Sync), "lvServers")->headerItem()->text(1),
              QStringLiteral("Adresse"));
    // Neither dialog is shown here; the title and the button texts can be read as soon as it is
    // constructed.
    TForm_ProxyOptions proxy(*context().sync->ProxyOptions);
    EXPECT_EQ(proxy.windowTitle(), QStringLiteral("Proxyserver-Optionen"));
    EXPECT_EQ(child<QAbstractButton>(&proxy, "btnCancel")->text(), QStringLiteral("Abbrechen"));
    TForm_ServerOptions server(*context().sync->SNTPServers->Server(0));
    EXPECT_EQ(child<QAbstractButton>(&server, "chbServerIsActive")->text(), QStringLiteral("Diesen Server verwenden"));
}

// The width a caption needs in its font: its widest line, without mnemonic marks.
int captionWidth(const QWidget &w, QString text)
{
    // Removes each ampersand that no other ampersand follows. "&Apply" becomes "Apply", and "Date
    // && time" keeps the first of its pair and becomes "Date & time", which is what gets drawn.
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    int widest = 0;
    // The lines are measured one by one because they are drawn below each other; the longest
    // decides, and an empty text needs 0.
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = qMax(widest, w.fontMetrics().horizontalAdvance(line));
    return widest;
}

// The width of a button's contents rectangle as its style lays it out.
int contentsWidth(QAbstractButton *b, QStyle::SubElement contents)
{
    // initFrom copies only what every widget has, such as rectangle, state and font metrics. The
    // text and icon have to be added by hand, as a style may use them in placing the contents.
    QStyleOptionButton o;
    o.initFrom(b);
    o.text = b->text();
    o.icon = b->icon();
    o.iconSize = b->iconSize();
    return b->style()->subElementRect(contents, &o, b).width();
}

// The room a control gives its caption; -1 for a control whose caption is not checked (a
// word-wrapped or rich-text label lays its text out itself).
int captionRoom(QWidget *w)
{
    // The whole chain of conditions belongs to the question mark: a label that wraps, is set to
    // rich text or shows a pixmap gives -1, and other labels give the width inside their margins.
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->wordWrap() || l->textFormat() == Qt::RichText || !l->pixmap().isNull() ? -1 : l->contentsRect().width();
    if (auto *b = qobject_cast<QCheckBox *>(w))
        return contentsWidth(b, QStyle::SE_CheckBoxContents);
    if (auto *b = qobject_cast<QRadioButton *>(w))
        return contentsWidth(b, QStyle::SE_RadioButtonContents);
    if (auto *b = qobject_cast<QPushButton *>(w)) {
        // An icon shares the contents rectangle with the text, so its width and a gap of 4 pixels
        // come off. A 16-pixel icon in contents 100 wide leaves 80 for the caption.
        const int icon = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
        return contentsWidth(b, QStyle::SE_PushButtonContents) - icon;
    }
    if (auto *g = qobject_cast<QGroupBox *>(w))
        return g->title().isEmpty() ? -1 : g->contentsRect().width();
    // Combo boxes end up here: shownText gives them a caption, but it is not measured.
    return -1;
}

QString captionOf(QWidget *w)
{
    // Group boxes are handled here because shownText does not know them and would return an empty
    // string.
    if (auto *g = qobject_cast<QGroupBox *>(w))
        return g->title();
    return shownText(w);
}

// The captions of the visible controls of a window that do not fit their control.
QStringList clippedCaptions(QWidget *window)
{
    QStringList clipped;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // isVisibleTo leaves out controls on pages that are not selected, so a caller has to
        // select a page before it can be checked.
        if (!w->isVisibleTo(window) || captionOf(w).isEmpty())
            continue;
        const int room = captionRoom(w);
        const int needed = captionWidth(*w, captionOf(w));
        // A room of -1 means unchecked, while a room of 0 still counts as too small. An exact fit
        // passes: 80 needed in 80 is not reported.
        if (room >= 0 && needed > room)
            clipped << QStringLiteral("%1 \"%2\" needs %3 of %4").arg(w->objectName(), captionOf(w)).arg(needed).arg(room);
    }
    return clipped;
}

// In every shipped language each page and dialog opens at its default size with every
// caption whole.
TEST_F(LocalisedPages, EveryCaptionFitsInEveryLanguage)
{
    const QDir languages(sourceDir() + QStringLiteral("/resources/lang"));
    const QStringList files = languages.entryList({QStringLiteral("*.lng")}, QDir::Files, QDir::Name);
    // Without this, a wrong folder would leave only the built-in texts to check and the test would
    // still pass.
    ASSERT_FALSE(files.isEmpty());
    // The empty name in front stands for the built-in texts: no file is loaded on that turn.
    for (const QString &file : QStringList{QString()} + files) {
        SCOPED_TRACE(file.isEmpty() ? "built-in texts" : file.toStdString());
        // Run on every turn before the file is loaded, so that each language starts from the
        // defaults and not from what the previous turn loaded.
        strings::InitDefaultStrings();
        ASSERT_TRUE(file.isEmpty() || strings::LoadLanguageFile(languages.filePath(file)));
        auto window = showWindow();
        for (PageId id : {PageId::TrayClock, PageId::Tooltip, PageId::CopyToClipboard, PageId::Calendar,
                          PageId::DeskClock, PageId::Sync, PageId::Program}) {
            // A page can be null, in which case there is nothing to select or measure.
            if (!window->page(id))
                continue;
            window->selectPage(id);
            // Lets pending layout work run for the page just selected; the widths measured next
            // depend on it.
            QCoreApplication::processEvents();
            const QStringList clipped = clippedCaptions(window.get());
            EXPECT_TRUE(clipped.isEmpty()) << "page " << int(id) << ": " << clipped.join("; ").toStdString();
        }
        // The window goes before the dialogs are built and before the next turn sets the strings
        // again, so each language gets a window of its own.
        window.reset();
        TForm_ProxyOptions proxy(*context().sync->ProxyOptions);
        TForm_ServerOptions server(*context().sync->SNTPServers->Server(0));
        // The casts give both entries one type, without which the list could not be deduced from
        // two different dialog classes.
        for (QWidget *dialog : {static_cast<QWidget *>(&proxy), static_cast<QWidget *>(&server)}) {
            dialog->show();
            QCoreApplication::processEvents();
            const QStringList clipped = clippedCaptions(dialog);
            EXPECT_TRUE(clipped.isEmpty()) << dialog->objectName().toStdString() << ": " << clipped.join("; ").toStdString();
        }
    }
}

} // namespace
} // namespace quorvel::test
