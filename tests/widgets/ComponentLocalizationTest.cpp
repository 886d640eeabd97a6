// Form resources applied to a widget tree: only with a language file, through owned
// components first and then through properties that hold objects.
#include "widgets/ComponentLocalization.h"

#include "resources/Resources.h"
#include "strings/Localization.h"
#include "tests/support/TestEnv.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quorvel;
using namespace quorvel::widgets;
using namespace quorvel::strings;
using namespace quorvel::resources;

// Builds small widget trees, applies named form resources to them and checks which texts arrived
// where. The fixture loads the default strings before each test and frees them afterwards. A test
// names its widgets, loads a language file and then calls LocalizeComponent; without the file that
// call returns false and changes nothing. The two classes here provide a nested frame with
// components of its own and an object that exposes a label through a property.
class TFrame_Inner : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};

class LabelHolder : public QObject {
    Q_OBJECT
    Q_PROPERTY(QLabel *child READ child CONSTANT)
public:
    LabelHolder(QLabel *child, QObject *parent) : QObject(parent), m_child(child) {}
    QLabel *child() const { return m_child; }

private:
    // Not owned: the label belongs to its Qt parent, and the holder only points to it.
    QLabel *m_child;
};

namespace {

class Localization : public ::testing::Test {
protected:
    void SetUp() override { InitDefaultStrings(); }
    void TearDown() override { FreeStrings(); }

    void loadLanguage(const QByteArray &text)
    {
        const QString path = m_dir.filePath("Test.lng");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        // Closing flushes the text to disk, so the loader below reads the complete file.
        f.close();
        ASSERT_TRUE(LoadLanguageFile(path));
    }

    QTemporaryDir m_dir;
};

// The parent owns the new widget, and the object name is what resource entries find it by.
template <typename T>
T *named(QWidget *parent, const char *name)
{
    T *o = new T(parent);
    o->setObjectName(QLatin1String(name));
    return o;
}

} // namespace

TEST_F(Localization, NoTableMeansNoChanges)
{
    // TearDown frees the strings a second time, so FreeStrings has to accept an empty table.
    FreeStrings();
    QWidget w;
    EXPECT_FALSE(LocalizeComponent(&w, "Form_ManualAdjust"));
}

TEST_F(Localization, FormResourcesApplyOnlyWithALanguageFile)
{
    QWidget form;
    auto *ok = named<QPushButton>(&form, "btnGetAtomicTime");
    ok->setText("Designed");
    form.setWindowTitle("Designed");
    // Defaults hold 18001 and 18006, yet nothing is applied without a language file.
    EXPECT_FALSE(LocalizeComponent(&form, "Form_ManualAdjust"));
    EXPECT_EQ(form.windowTitle(), "Designed");
    EXPECT_EQ(ok->text(), "Designed");

    loadLanguage("[Common]\n18001=Zeit manuell stellen\n");
    EXPECT_TRUE(LocalizeComponent(&form, "Form_ManualAdjust"));
    EXPECT_EQ(form.windowTitle(), "Zeit manuell stellen");
    EXPECT_EQ(ok->text(), "Get Atomic Time");  // default text of an id the file leaves out
    EXPECT_THROW(LocalizeComponent(&form, "NoSuchForm"), ResourceError);
    // Unlike the unknown name above, this resource gives false without throwing, and the title set
    // earlier stays.
    EXPECT_FALSE(LocalizeComponent(&form, "TestNoCommon"));
    EXPECT_EQ(form.windowTitle(), "Zeit manuell stellen");
}

TEST_F(Localization, ComponentWalkThenPropertyWalk)
{
    QWidget form;
    auto *frame = named<TFrame_Inner>(&form, "Frame1");
    auto *inner = named<QPushButton>(frame, "btnInner");
    // Shares its name with the frame's button on purpose: 00201 must reach only the one in the
    // frame and 00203 only this one.
    auto *own = named<QPushButton>(&form, "btnInner");
    auto *keep = named<QLabel>(&form, "lblKeep");
    keep->setText("designed");
    auto *list = named<QComboBox>(&form, "cbList");
    // Has no object name, so it can be reached only through the holder's child property.
    auto *target = new QLabel(&form);
    (new LabelHolder(target, &form))->setObjectName("holder");

    // Supplies just the three button texts; the title, the list items and "Exit" checked below do
    // not come from this file.
    loadLanguage("[Common]\n00201=Frame OK\n00202=Frame hint\n00203=Form button\n");
    EXPECT_TRUE(LocalizeComponent(&form, "TestNestedForm"));
    EXPECT_EQ(form.windowTitle(), "Hotkey Options");
    EXPECT_EQ(inner->text(), "Frame OK");
    EXPECT_EQ(inner->toolTip(), "Frame hint");
    EXPECT_EQ(own->text(), "Form button");
    EXPECT_EQ(keep->text(), "designed");
    // The combo box started empty, so all four entries come from the resource. The count is
    // asserted before index 3 is read.
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->itemText(3), "Margin");
    EXPECT_EQ(target->text(), "Exit");
}

TEST_F(Localization, GermanMainMenu)
{
    const QString german = QDir(test::binDir()).filePath("German.lng");
    ASSERT_TRUE(QFile::exists(german)) << german.toStdString();
    ASSERT_TRUE(LoadLanguageFile(german));
    QWidget dlg;
    auto *menu = named<QMenu>(&dlg, "pmTray");
    QAction *exit = menu->addAction("Exit");
    exit->setObjectName("miExit");
    // Tied to the tray menu only as its child, without addMenu, so it has to be found by
    // ownership. A menu shows its caption as title, where the action above uses text.
    auto *adjust = named<QMenu>(menu, "miAdjustDateTime");
    EXPECT_TRUE(LocalizeComponent(&dlg, "QuorvelMainDlg"));
    EXPECT_EQ(exit->text(), "Beenden");
    EXPECT_EQ(adjust->title(), "Datum/Uhrzeit stellen");

}

#include "ComponentLocalizationTest.moc"
