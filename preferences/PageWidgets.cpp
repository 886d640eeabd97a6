/*
 * Builds and wires the small widgets that the preferences pages share: checked number fields,
 * headings, drawn icons and buttons. A bound field does not own its value: the caller passes
 * callbacks, the typed text is checked as it comes in, and onFocusLoss puts the stored value back.
 * The invalid mark lives on the field itself as a dynamic property, so no separate record of
 * marked fields is kept. Icons are filled paths, painted in the widget's own colours and scale.
 */
#include "preferences/PageWidgets.h"

#include "strings/Localization.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>

namespace quorvel::preferences {

QString text(int id) { return strings::GetLocalizedString(id); }

// Surrounding blanks are dropped: " 8080 " gives 8080. "0", "70000", "80a" and an empty text give
// nothing, and base 10 keeps "0x50" from being read as hexadecimal.
std::optional<int> portNumber(const QString &text)
{
    bool ok = false;
    const int port = text.trimmed().toInt(&ok, 10);
    return ok && port >= 1 && port <= 65535 ? std::optional<int>(port) : std::nullopt;
}

namespace {

// Name of the dynamic property that holds the mark; an unset property reads as false, so a fresh
// field counts as valid.
const char kInvalid[] = "invalid";

} // namespace

void markInvalid(QWidget *field, const QString &why)
{
    const bool invalid = !why.isEmpty();
    // Called on each keystroke, so an unchanged state returns early and neither restyles the field
    // nor pops the tip up again.
    if (field->property(kInvalid).toBool() == invalid && field->toolTip() == why)
        return;
    field->setProperty(kInvalid, invalid);
    // The tool tip belongs to the mark: clearing the mark empties it, along with the field's style
    // sheet.
    field->setToolTip(why);
    field->setStyleSheet(invalid ? QStringLiteral("QLineEdit { border: 2px solid #c01c28; }") : QString());
    if (invalid)
        QToolTip::showText(field->mapToGlobal(QPoint(0, field->height())), why, field);
    else
        QToolTip::hideText();
}

void onFocusLoss(QWidget *watched, std::function<void()> then)
{
    // Runs then when the watched widget loses the keyboard focus.
    class FocusLoss : public QObject {
    public:
        // A child of the watched widget, so it is freed with it and needs no other owner.
        FocusLoss(QWidget *watched, std::function<void()> then) : QObject(watched), m_then(std::move(then))
        {
            watched->installEventFilter(this);
        }
        bool eventFilter(QObject *, QEvent *event) override
        {
            // Not for the focus a popup of the widget takes, nor for a widget that clears its
            // focus on its way out (its owner may be half destroyed then).
            if (event->type() == QEvent::FocusOut) {
                const Qt::FocusReason why = static_cast<QFocusEvent *>(event)->reason();
                if (why != Qt::PopupFocusReason && why != Qt::OtherFocusReason)
                    m_then();
            }
            // The event goes on to the widget, which handles its focus loss after the callback has
            // run.
            return false;
        }

    private:
        std::function<void()> m_then;
    };
    new FocusLoss(watched, std::move(then));
}

bool markedInvalid(const QWidget *field) { return field->property(kInvalid).toBool(); }

void bindPortField(QLineEdit *field, std::function<int()> stored, std::function<void(int)> store)
{
    field->setMaxLength(5);
    // textEdited reports typing only, so the setText below does not store anything. Typing 70000
    // stores 7, 70, 700 and 7000 on the way; the last digit only marks the field, and leaving it
    // shows 7000 again.
    QObject::connect(field, &QLineEdit::textEdited, field, [field, store](const QString &text) {
        const std::optional<int> port = portNumber(text);
        if (port)
            store(*port);
        markInvalid(field, port ? QString() : QStringLiteral("A port is a number from 1 to 65535."));
    });
    onFocusLoss(field, [field, stored] {
        field->setText(QString::number(stored()));
        markInvalid(field, QString());
    });
}

namespace {

// Whole numbers up to a largest one: a larger one cannot be typed, and one below the
// smallest (a "0") is not taken yet.
class BoundedNumber : public QValidator {
public:
    BoundedNumber(int smallest, int largest, QObject *parent) : QValidator(parent), m_smallest(smallest), m_largest(largest) {}
    // Invalid makes the line edit refuse the keystroke, while Intermediate lets typing go on. With
    // limits 1 and 72, "7" is acceptable, "0" and an empty text are intermediate, and "720" is
    // refused.
    State validate(QString &text, int &) const override
    {
        const QString t = text.trimmed();
        if (t.isEmpty())
            return Intermediate;
        bool ok = false;
        const qlonglong value = t.toLongLong(&ok, 10);
        // The length limit stops texts padded with zeros, whose value alone would pass. Signs are
        // refused even where the number would be in range.
        if (!ok || t.size() > 9 || value > m_largest || t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+')))
            return Invalid;
        return value >= m_smallest ? Acceptable : Intermediate;
    }

private:
    int m_smallest, m_largest;
};

} // namespace

void fillFontSizes(QComboBox *box, int maxPoints, std::function<int()> stored)
{
    // Must come first: the box has no line edit until it is editable, and the validator and tool
    // tip below need one.
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    // A maxPoints of 20 lists 6 to 20; one below 6 leaves the list empty, and sizes can still be
    // typed.
    for (int size = 6; size <= std::min(36, maxPoints); ++size)
        box->addItem(QString::number(size));
    box->setValidator(new BoundedNumber(1, maxPoints, box));
    box->lineEdit()->setToolTip(QStringLiteral("A size from 1 to %1 points.").arg(maxPoints));
    onFocusLoss(box->lineEdit(), [box, stored] {
        const QString shown = QString::number(stored());
        if (box->currentText() != shown)
            box->setCurrentText(shown);
    });
}

// The object name goes to the label, not to the returned box. The label is left without text for
// the caller to set.
QWidget *heading(const char *objectName, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 4, 0, 0);
    auto *label = new QLabel(box);
    label->setObjectName(QLatin1String(objectName));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    auto *rule = new QFrame(box);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    row->addWidget(label);
    row->addWidget(rule, 1);
    return box;
}

namespace {

QPainterPath iconPath(ToolIcon kind)
{
    // On a 16 x 16 grid.
    QPainterPath p;
    switch (kind) {
    case ToolIcon::Add:
        p.addRect(7, 2, 2, 12);
        p.addRect(2, 7, 12, 2);
        break;
    case ToolIcon::Delete:
        p.addRect(2, 7, 12, 2);
        break;
    case ToolIcon::Properties:
        // Three dots centred at x = 3, 8 and 13 on the middle line, y = 8.
        p.addEllipse(QRectF(1.5, 6.5, 3, 3));
        p.addEllipse(QRectF(6.5, 6.5, 3, 3));
        p.addEllipse(QRectF(11.5, 6.5, 3, 3));
        break;
    case ToolIcon::MoveUp:
        p.moveTo(8, 3);
        p.lineTo(14, 11);
        p.lineTo(2, 11);
        p.closeSubpath();
        break;
    case ToolIcon::MoveDown:
        p.moveTo(2, 5);
        p.lineTo(14, 5);
        p.lineTo(8, 13);
        p.closeSubpath();
        break;
    case ToolIcon::Save:
        p.addRect(2, 2, 12, 12);
        p.addRect(5, 2, 6, 4);   // the shutter, cut out by the odd-even fill
        p.addRect(4, 9, 8, 4);   // the label
        break;
    }
    return p;
}

QPixmap iconPixmap(ToolIcon kind, const QColor &color, qreal scale)
{
    // At a scale of 1.5 the pixmap has 24 x 24 device pixels. The ratio set next lets the path
    // keep its 16 x 16 coordinates, so it has to be set before the painter starts.
    QPixmap pm(QSize(16, 16) * scale);
    pm.setDevicePixelRatio(scale);
    // A new pixmap's content is undefined until it is filled.
    pm.fill(Qt::transparent);
    QPainter g(&pm);
    g.setRenderHint(QPainter::Antialiasing);
    g.fillPath(iconPath(kind), color);
    return pm;
}

} // namespace

// Palette and scale are read once, at the call: the icon must be made again after either changes.
QIcon toolIcon(ToolIcon kind, const QWidget *widget)
{
    const QPalette &pal = widget->palette();
    const qreal scale = widget->devicePixelRatioF();
    QIcon icon;
    icon.addPixmap(iconPixmap(kind, pal.color(QPalette::Active, QPalette::ButtonText), scale), QIcon::Normal);
    icon.addPixmap(iconPixmap(kind, pal.color(QPalette::Disabled, QPalette::ButtonText), scale), QIcon::Disabled);
    return icon;
}

QToolButton *toolButton(const char *objectName, ToolIcon icon, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(objectName));
    b->setIcon(toolIcon(icon, b));
    // A tool button takes the focus by Tab only unless told otherwise. Taking it by click as well
    // means that a click here also ends the edit in a field watched by onFocusLoss.
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

QToolButton *menuButton(const char *objectName, QMenu *menu, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(objectName));
    // setMenu does not take ownership; the menu needs an owner of its own.
    b->setMenu(menu);
    b->setPopupMode(QToolButton::InstantPopup);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

// The menu owns the action, whose text is left empty for the caller. In a group with Qt's default
// exclusive policy, checking one item unchecks the others.
QAction *checkItem(QMenu *menu, const char *objectName, QActionGroup *group)
{
    QAction *a = menu->addAction(QString());
    a->setObjectName(QLatin1String(objectName));
    a->setCheckable(true);
    if (group)
        group->addAction(a);
    return a;
}

} // namespace quorvel::preferences
