// Setting captions, hints and lists by property path over a Qt object tree.
#include "widgets/PropertyPath.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

// A frame owns the components designed on it, as a form does.
class TFrame_Sample : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};

// Holds a label behind an object property, for the property walk.
class Holder : public QObject {
    Q_OBJECT
    Q_PROPERTY(QLabel *child READ child CONSTANT)
public:
    explicit Holder(QLabel *child, QObject *parent) : QObject(parent), m_child(child) {}
    QLabel *child() const { return m_child; }

private:
    QLabel *m_child;
};

namespace {

template <typename T>
T *make(QObject *parent, const char *name)
{
    T *o = new T(qobject_cast<QWidget *>(parent));
    o->setObjectName(QLatin1String(name));
    return o;
}

// Form -> group box -> button "btnOk"; form -> frame "Frame1" -> button "btnOk";
// a tab widget with page "tabGeneral"; a menu with an action; a combo box; a label
// reached through Holder's property.
struct SampleForm {
    std::unique_ptr<QWidget> form = std::make_unique<QWidget>();
    QGroupBox *group = make<QGroupBox>(form.get(), "gbMain");
    QPushButton *formOk = make<QPushButton>(group, "btnOk");
    TFrame_Sample *frame = make<TFrame_Sample>(form.get(), "Frame1");
    QPushButton *frameOk = make<QPushButton>(frame, "btnOk");
    QPushButton *frameOnly = make<QPushButton>(frame, "btnFrameOnly");
    QTabWidget *tabs = make<QTabWidget>(form.get(), "pcPages");
    QWidget *page = make<QWidget>(nullptr, "tabGeneral");
    QMenu *menu = make<QMenu>(form.get(), "pmMain");
    QMenu *submenu = make<QMenu>(menu, "miAdjust");
    QAction *action = nullptr;
    QComboBox *combo = make<QComboBox>(form.get(), "cbKinds");
    QLabel *hidden = new QLabel;
    Holder *holder = nullptr;

    SampleForm()
    {
        form->setObjectName("Form_Sample");
        tabs->addTab(page, "General");
        action = menu->addAction("Exit");
        action->setObjectName("miExit");
        combo->addItems({"One", "Two"});
        combo->setItemData(1, 42);
        combo->setCurrentIndex(1);
        hidden->setParent(form.get());
        holder = new Holder(hidden, form.get());
        holder->setObjectName("holder");
    }
};

} // namespace

TEST(PropertyPath, SetsTheTargetOfEachPath)
{
    const struct {
        const char *path;
        bool set;
        QString (*read)(SampleForm &);
    } cases[] = {
        {"Caption", true, [](SampleForm &f) { return f.form->windowTitle(); }},
        {"btnOk.Caption", true, [](SampleForm &f) { return f.formOk->text(); }},
        {"Frame1.btnOk.Caption", true, [](SampleForm &f) { return f.frameOk->text(); }},
        {"Frame1.btnOk.Hint", true, [](SampleForm &f) { return f.frameOk->toolTip(); }},
        {"gbMain.Caption", true, [](SampleForm &f) { return f.group->title(); }},
        {"tabGeneral.Caption", true, [](SampleForm &f) { return f.tabs->tabText(0); }},
        {"pmMain.miExit.Caption", true, [](SampleForm &f) { return f.action->text(); }},
        {"miExit.Caption", true, [](SampleForm &f) { return f.action->text(); }},
        {"miAdjust.Caption", true, [](SampleForm &f) { return f.submenu->title(); }},
        {"holder.child.Caption", true, [](SampleForm &f) { return f.hidden->text(); }},
        {"btnOk.text", true, [](SampleForm &f) { return f.formOk->text(); }},
        {"btnOk.ToolTip", true, [](SampleForm &f) { return f.formOk->toolTip(); }},
        // The frame's components are its own: the form does not reach them by name.
        {"btnFrameOnly.Caption", false, [](SampleForm &f) { return f.frameOnly->text(); }},
        {"Frame1.Caption", false, [](SampleForm &f) { return f.frame->windowTitle(); }},
        {"gbMain.Nothing", false, [](SampleForm &f) { return f.group->title(); }},
        {"Missing.btnOk.Caption", false, [](SampleForm &f) { return f.formOk->text(); }},
        {"holder.missing.Caption", false, [](SampleForm &f) { return f.hidden->text(); }},
        {"btnOk.", false, [](SampleForm &f) { return f.formOk->text(); }},
    };
    for (const auto &c : cases) {
        SampleForm f;
        const QString before = c.read(f);
        EXPECT_EQ(quorvel::widgets::setPropertyByPath(f.form.get(), QLatin1String(c.path), "New"), c.set) << c.path;
        EXPECT_EQ(c.read(f), c.set ? QString("New") : before) << c.path;
    }
}

TEST(PropertyPath, ItemsReplaceTheWholeList)
{
    SampleForm f;
    // Same count: entries renamed, data and selection kept.
    EXPECT_TRUE(quorvel::widgets::setPropertyByPath(f.form.get(), "cbKinds.Items", "Eins\r\nZwei\n"));
    EXPECT_EQ(f.combo->itemText(0), "Eins");
    EXPECT_EQ(f.combo->itemText(1), "Zwei");
    EXPECT_EQ(f.combo->itemData(1).toInt(), 42);
    EXPECT_EQ(f.combo->currentIndex(), 1);
    // Another count: the list is rebuilt.
    EXPECT_TRUE(quorvel::widgets::setPropertyByPath(f.form.get(), "cbKinds.Items", "A\nB\nC"));
    EXPECT_EQ(f.combo->count(), 3);
    EXPECT_EQ(f.combo->itemText(2), "C");
    EXPECT_EQ(f.combo->currentIndex(), 1);
}

#include "PropertyPathTest.moc"
