// Pieces the preferences pages share: texts by id, section headings, drawn tool-button
// icons, and the drop-down "More Options ..." button with its menu.
#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class QWidget;

namespace quorvel::preferences {

// A new widget (or other child) named after its component.
template <typename T>
T *named(const char *objectName, QWidget *parent)
{
    auto *w = new T(parent);
    w->setObjectName(QLatin1String(objectName));
    return w;
}

// The text with that id in the localisation table (escapes decoded).
QString text(int id);

// The port a text names: a decimal number from 1 to 65535; nothing for any other text,
// which leaves the port as it was.
std::optional<int> portNumber(const QString &text);

// Binds a port field to the port it edits: a text that is a port is stored at once (store);
// while the text is none the field is marked invalid and says the range, and when it loses
// the focus it shows the stored port again (stored).
void bindPortField(QLineEdit *field, std::function<int()> stored, std::function<void(int)> store);

// Marks the field as holding no valid value, and says why beside it; an empty why clears
// the mark.
void markInvalid(QWidget *field, const QString &why);
// Whether the field is marked as holding no valid value.
bool markedInvalid(const QWidget *field);
// Runs then each time the widget loses the keyboard focus.
void onFocusLoss(QWidget *watched, std::function<void()> then);

// A font size list: the sizes 6 to 36 (those up to maxPoints), and a typed size from 1 to
// maxPoints that is taken without becoming an entry of the list. Nothing else can be typed;
// a size not yet complete (a "0") shows the stored size again when the box loses the focus.
void fillFontSizes(QComboBox *box, int maxPoints, std::function<int()> stored);

// A bold heading with a rule after it, as the pages separate their sections.
QWidget *heading(const char *objectName, QWidget *parent);

enum class ToolIcon { Add, Delete, Properties, MoveUp, MoveDown, Save };
// Drawn in the palette's button text colour, so that they follow the desktop's scheme.
QIcon toolIcon(ToolIcon kind, const QWidget *widget);

// A tool button that shows its hint as tool tip and takes the keyboard focus by Tab.
QToolButton *toolButton(const char *objectName, ToolIcon icon, QWidget *parent);

// A button that drops its menu down at once ("More Options ...").
QToolButton *menuButton(const char *objectName, QMenu *menu, QWidget *parent);

// A checkable action of a menu, named after its component.
QAction *checkItem(QMenu *menu, const char *objectName, QActionGroup *group = nullptr);

} // namespace quorvel::preferences
