/*
 * Resolves a dotted path against a QObject tree and writes a text to the property it ends in.
 * setPropertyByPath walks the leading segments, first by object name through findOwnedComponent,
 * then through object-valued properties. The last segment goes to setNamedProperty, which tries a
 * real Qt property and falls back to the setters for Caption, Hint, Items and Lines. Names are
 * compared without regard to case throughout, and a step that finds nothing ends in false.
 */
#include "widgets/PropertyPath.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QQueue>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>

namespace quorvel::widgets {

namespace {

bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Forms and frames own the components designed on them; their children are not the
// components of whatever form holds them.
bool ownsOwnComponents(const QObject *o)
{
    // className() includes the namespace, so a class inside one is recognised by the part after
    // "::".
    const QLatin1String cls(o->metaObject()->className());
    return cls.startsWith(QLatin1String("TForm_")) || cls.startsWith(QLatin1String("TFrame_"))
        || cls.contains(QLatin1String("::TForm_")) || cls.contains(QLatin1String("::TFrame_"));
}

QStringList textLines(const QString &text)
{
    QString t = text;
    // "\r\n" is replaced before the lone "\r", or each such break would count twice. "a\r\nb\r\n"
    // becomes "a\nb\n", loses one final break and splits into "a" and "b". Empty text still gives
    // one empty line.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (t.endsWith(QLatin1Char('\n')))
        t.chop(1);
    return t.split(QLatin1Char('\n'));
}

// A tab page sits in the QStackedWidget of its QTabWidget.
QTabWidget *tabWidgetOf(QWidget *page, int &index)
{
    auto *stack = qobject_cast<QStackedWidget *>(page->parentWidget());
    auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
    index = tabs ? tabs->indexOf(page) : -1;
    return index >= 0 ? tabs : nullptr;
}

bool setCaption(QObject *o, const QString &text)
{
    // Menus, buttons, labels and group boxes are widgets too, so they have to be tested before the
    // general QWidget branch.
    if (auto *m = qobject_cast<QMenu *>(o)) {
        m->setTitle(text);
    } else if (auto *b = qobject_cast<QAbstractButton *>(o)) {
        b->setText(text);
    } else if (auto *l = qobject_cast<QLabel *>(o)) {
        l->setText(text);
    } else if (auto *g = qobject_cast<QGroupBox *>(o)) {
        g->setTitle(text);
    } else if (auto *a = qobject_cast<QAction *>(o)) {
        a->setText(text);
    } else if (auto *w = qobject_cast<QWidget *>(o)) {
        int index = -1;
        // The tab test comes first, so a page gets its tab text changed. A child widget that is
        // neither page, window nor dock has no caption to set.
        if (QTabWidget *tabs = tabWidgetOf(w, index))
            tabs->setTabText(index, text);
        else if (w->isWindow() || qobject_cast<QDockWidget *>(w))
            w->setWindowTitle(text);
        else
            return false;
    } else {
        return false;
    }
    return true;
}

bool setHint(QObject *o, const QString &text)
{
    if (auto *a = qobject_cast<QAction *>(o))
        a->setToolTip(text);
    else if (auto *w = qobject_cast<QWidget *>(o))
        w->setToolTip(text);
    else
        return false;
    return true;
}

bool setItems(QObject *o, const QString &text)
{
    const QStringList lines = textLines(text);
    if (auto *c = qobject_cast<QComboBox *>(o)) {
        // Same number of entries: rename them, keeping data and selection.
        if (c->count() == lines.size()) {
            for (int i = 0; i < lines.size(); ++i)
                c->setItemText(i, lines[i]);
        } else {
            // clear() drops the selection, so it is put back by index: index 3 with two new lines
            // becomes -1, no selection, while index 1 stays.
            const int current = c->currentIndex();
            c->clear();
            c->addItems(lines);
            c->setCurrentIndex(current < c->count() ? current : -1);
        }
    } else if (auto *l = qobject_cast<QListWidget *>(o)) {
        l->clear();
        l->addItems(lines);
    } else {
        return false;
    }
    return true;
}

bool setLines(QObject *o, const QString &text)
{
    if (auto *p = qobject_cast<QPlainTextEdit *>(o))
        p->setPlainText(textLines(text).join(QLatin1Char('\n')));
    else if (auto *t = qobject_cast<QTextEdit *>(o))
        t->setPlainText(textLines(text).join(QLatin1Char('\n')));
    else
        return false;
    return true;
}

// A Qt property of that name that holds a string or a string list.
bool setQtProperty(QObject *o, const QString &name, const QString &text)
{
    const QMetaObject *mo = o->metaObject();
    // The loop goes on after a match, since names that differ only in case all count. A match of
    // another type leaves this false, so the caller can still try its special names.
    bool set = false;
    for (int i = 0; i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        if (!p.isWritable() || !sameName(QLatin1String(p.name()), name))
            continue;
        const int type = p.metaType().id();
        if (type == QMetaType::QString)
            set = p.write(o, text) || set;
        else if (type == QMetaType::QStringList)
            set = p.write(o, textLines(text)) || set;
    }
    return set;
}

bool setNamedProperty(QObject *o, const QString &name, const QString &text)
{
    // A writable text property of the object's own wins, even when it is called "Caption" or
    // "Items".
    if (setQtProperty(o, name, text))
        return true;
    if (sameName(name, QLatin1String("Caption")))
        return setCaption(o, text);
    if (sameName(name, QLatin1String("Hint")))
        return setHint(o, text);
    if (sameName(name, QLatin1String("Items")))
        return setItems(o, text);
    if (sameName(name, QLatin1String("Lines")))
        return setLines(o, text);
    return false;
}

// The object held by a property of class type, or nullptr.
QObject *propertyObject(QObject *o, const QString &name)
{
    const QMetaObject *mo = o->metaObject();
    for (int i = 0; i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        // A property that holds a null object gives nullptr here, which ends the path just as a
        // missing one does.
        if (sameName(QLatin1String(p.name()), name) && (p.metaType().flags() & QMetaType::PointerToQObject))
            return p.read(o).value<QObject *>();
    }
    return nullptr;
}

} // namespace

QObject *findOwnedComponent(QObject *owner, const QString &name)
{
    if (!owner || name.isEmpty())
        return nullptr;
    // Breadth first, so that a component directly on the owner wins over a deeper one.
    QQueue<QObject *> queue;
    for (QObject *c : owner->children())
        queue.enqueue(c);
    while (!queue.isEmpty()) {
        QObject *o = queue.dequeue();
        // The name is tested before the ownership check, so a nested frame can be found itself
        // while its contents stay hidden. The next path segment then searches from that frame,
        // whose children are always queued.
        if (sameName(o->objectName(), name))
            return o;
        if (!ownsOwnComponents(o))
            for (QObject *c : o->children())
                queue.enqueue(c);
    }
    return nullptr;
}

bool setPropertyByPath(QObject *root, const QString &path, const QString &text)
{
    if (!root)
        return false;
    // "Frame_SyncOptions1.btnAddServer.Hint" gives the property "Hint" and two segments to walk; a
    // path without a dot names a property of root itself.
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const QString propertyName = dot < 0 ? path : path.mid(dot + 1);
    QStringList segments = dot < 0 ? QStringList() : path.left(dot).split(QLatin1Char('.'));

    QObject *current = root;
    while (!segments.isEmpty()) {
        QObject *owned = findOwnedComponent(current, segments.first());
        // The first segment that names no component ends this walk for good: it and the rest are
        // read as properties.
        if (!owned)
            break;
        current = owned;
        segments.removeFirst();
    }
    for (const QString &segment : segments) {
        current = propertyObject(current, segment);
        if (!current)
            return false;
    }
    // A path that ends in a dot leaves the property name empty and sets nothing.
    return !propertyName.isEmpty() && setNamedProperty(current, propertyName, text);
}

} // namespace quorvel::widgets
