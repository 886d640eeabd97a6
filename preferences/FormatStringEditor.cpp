/*
 * Combines a line edit with a drop-down menu that appends format elements to it. Typing and menu
 * choices both end in the edited signal, while setText() changes the field silently. m_taken
 * remembers the last format accepted from any of these ways, and it is what an emptied field falls
 * back to when it loses the focus.
 */
#include "preferences/FormatStringEditor.h"

#include "preferences/FormatElementMenu.h"
#include "preferences/PageWidgets.h"
#include "strings/Localization.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

namespace quorvel::preferences {

namespace {
constexpr int kAddFormatElementId = 13100;
constexpr int kEditWidth = 480;
} // namespace

FormatStringEditor::FormatStringEditor(QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("edtFormatString"));
    m_edit->setMinimumWidth(kEditWidth / 2);
    m_edit->setMaximumWidth(kEditWidth);
    row->addWidget(m_edit, 1);
    m_menuButton = new QToolButton(this);
    m_menuButton->setObjectName(QStringLiteral("btnAddFormatElement"));
    m_menuButton->setText(strings::GetLocalizedString(kAddFormatElementId));
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_menuButton->setFocusPolicy(Qt::StrongFocus);
    auto *menu = new QMenu(m_menuButton);
    menu->setObjectName(QStringLiteral("pmFormatElements"));
    // Setting the text from code does not fire textEdited, so this handler does the same work
    // itself: it remembers the new format, clears an error mark and emits the signal.
    fillFormatElementMenu(*menu, [this](const QString &inserted) {
        m_edit->setText(appendFormatElement(m_edit->text(), inserted));
        m_taken = m_edit->text();
        markInvalid(m_edit, QString());
        emit edited(m_edit->text());
    });
    m_menuButton->setMenu(menu);
    // Room for the drop-down arrow, which the style draws over the text otherwise.
    m_menuButton->setMinimumWidth(m_menuButton->sizeHint().width() + 12);
    row->addWidget(m_menuButton);
    row->addStretch(0);
    // textEdited: only the user's typing, never setText. An empty format is not taken: the
    // field says so, and leaving it shows the format in force again.
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString &format) {
        markInvalid(m_edit, format.isEmpty() ? QStringLiteral("A format cannot be empty; the last one stays.") : QString());
        if (format.isEmpty())
            return;
        m_taken = format;
        emit edited(format);
    });
    // An empty field was never handed on, so putting m_taken back makes the display agree with
    // what listeners last received; no signal is needed.
    onFocusLoss(m_edit, [this] {
        if (m_edit->text().isEmpty())
            m_edit->setText(m_taken);
        markInvalid(m_edit, QString());
    });
}

QString FormatStringEditor::text() const { return m_edit->text(); }

// m_taken is set too; otherwise emptying the field after a new format was loaded would bring back
// the previous one.
void FormatStringEditor::setText(const QString &format)
{
    m_taken = format;
    m_edit->setText(format);
}

} // namespace quorvel::preferences
