#include "widgets/AccessibleNames.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QVariant>

namespace quorvel::widgets {

namespace {

constexpr char kDerivedName[] = "quorvelDerivedAccessibleName";

bool isControl(const QWidget *w)
{
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLineEdit *>(w)
        || qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QComboBox *>(w)
        || qobject_cast<const QAbstractItemView *>(w);
}

// The text of a label without its mnemonic marks.
QString labelText(const QLabel *label)
{
    QString text = label->text();
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text.trimmed();
}

// A button names itself by its caption; a combo box's own field is named by the box.
bool namesItself(const QWidget *w)
{
    const auto *button = qobject_cast<const QAbstractButton *>(w);
    return button && !button->text().isEmpty();
}

QString derivedName(QWidget *w, const QWidget *root, const QHash<const QWidget *, QString> &labels)
{
    // The control, or the composite it is part of (a combo box's field, an editor's line).
    for (QWidget *part = w; part && part != root; part = part->parentWidget()) {
        // Parents come first in the walk, so a derived name of the composite is current.
        if (part != w && !part->accessibleName().isEmpty())
            return part->accessibleName();
        if (const QString label = labels.value(part); !label.isEmpty())
            return label;
        if (part != w && !isControl(part) && !part->toolTip().isEmpty())
            return part->toolTip();
        if (part == w && !w->toolTip().isEmpty())
            return w->toolTip();
    }
    return {};
}

} // namespace

void NameUnnamedControls(QWidget *root)
{
    QHash<const QWidget *, QString> labels;
    for (const QLabel *label : root->findChildren<QLabel *>())
        if (label->buddy() && !labelText(label).isEmpty())
            labels.insert(label->buddy(), labelText(label));
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (!isControl(w) || namesItself(w))
            continue;
        const bool derived = w->property(kDerivedName).toBool();
        if (!w->accessibleName().isEmpty() && !derived)
            continue;
        const QString name = derivedName(w, root, labels);
        if (name.isEmpty())
            continue;
        w->setAccessibleName(name);
        w->setProperty(kDerivedName, true);
    }
}

} // namespace quorvel::widgets
