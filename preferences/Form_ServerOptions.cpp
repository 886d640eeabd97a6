/*
 * Edits one time server's options on a private copy and gives them back only when the user
 * accepts. The constructor lays out the controls, loads them from the copy and then connects them,
 * so that every later change goes straight into the copy. The "active" box also switches the
 * address and location fields on and off. EditServer wraps the whole exchange for callers.
 */
#include "preferences/Form_ServerOptions.h"

#include "preferences/DialogButtons.h"
#include "preferences/PageWidgets.h"
#include "widgets/ComponentLocalization.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace quorvel::preferences {

using options::TServerOptions;
using options::TZintOptions;

TForm_ServerOptions::TForm_ServerOptions(const TServerOptions &server, QWidget *parent)
    : QDialog(parent), m_copy(TZintOptions::Create<TServerOptions>())
{
    // Set first because ApplyFormResource is later called with this name.
    setObjectName(QStringLiteral("Form_ServerOptions"));
    setModal(true);
    m_copy->CopyFrom(server);

    auto *group = named<QGroupBox>("gbServerOptions", this);
    auto *box = new QVBoxLayout(group);
    m_active = named<QCheckBox>("chbServerIsActive", group);
    m_addressLabel = named<QLabel>("lblServerAddress", group);
    m_address = named<QLineEdit>("edtServerAddress", group);
    m_locationLabel = named<QLabel>("lblServerLocation", group);
    m_location = named<QLineEdit>("edtServerLocation", group);
    auto *ntsHint = named<QLabel>("lblNtsHint", group);
    ntsHint->setWordWrap(true);
    m_addressLabel->setBuddy(m_address);
    m_locationLabel->setBuddy(m_location);
    // The order here is the order on screen, top to bottom, with the hint directly under the
    // address. The casts give the braced list one element type, without which it would not
    // compile.
    for (QWidget *w : {static_cast<QWidget *>(m_active), static_cast<QWidget *>(m_addressLabel),
                       static_cast<QWidget *>(m_address), static_cast<QWidget *>(ntsHint),
                       static_cast<QWidget *>(m_locationLabel), static_cast<QWidget *>(m_location)})
        box->addWidget(w);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(okCancelRow(this));
    widgets::ApplyFormResource(this, objectName());
    setMinimumWidth(340);

    // The values are shown before anything is connected, so updateEnabled() has to be called by
    // hand once; afterwards the toggled handler does it.
    m_active->setChecked(m_copy->Active);
    m_address->setText(m_copy->Address);
    m_location->setText(m_copy->Location);
    updateEnabled();
    // Edits write through to the copy; only Ok hands it back.
    connect(m_active, &QCheckBox::toggled, this, [this](bool on) {
        m_copy->Active = on;
        updateEnabled();
    });
    connect(m_address, &QLineEdit::textChanged, this, [this](const QString &t) { m_copy->Address = t; });
    connect(m_location, &QLineEdit::textChanged, this, [this](const QString &t) { m_copy->Location = t; });
}

TForm_ServerOptions::~TForm_ServerOptions() = default;

// Switching the server off only disables the fields; their texts stay in the copy and are stored
// on Ok. The hint and the box itself are left out, so the box can always be checked again.
void TForm_ServerOptions::updateEnabled()
{
    const bool on = m_active->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(m_addressLabel), static_cast<QWidget *>(m_address),
                       static_cast<QWidget *>(m_locationLabel), static_cast<QWidget *>(m_location)})
        w->setEnabled(on);
}

bool EditServer(TServerOptions &server, QWidget *parent)
{
    TForm_ServerOptions dialog(server, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Cancelling returns before this point, so server then keeps its old values.
    server.CopyFrom(dialog.edited());
    return true;
}

} // namespace quorvel::preferences
