/*
 * Lets the user edit SOCKS proxy settings on a private copy, so a cancelled dialog leaves the
 * caller's options untouched. The constructor builds and labels the controls, shows the copied
 * values, and only then connects the handlers that write each edit into the copy. The two check
 * boxes also decide which of the other fields can be used. EditProxy runs the dialog and copies
 * the result back once the user has accepted it.
 */
#include "preferences/Form_ProxyOptions.h"

#include "preferences/DialogButtons.h"
#include "preferences/PageWidgets.h"
#include "widgets/ComponentLocalization.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace quorvel::preferences {

using options::TProxyOptions;
using options::TZintOptions;

TForm_ProxyOptions::TForm_ProxyOptions(const TProxyOptions &proxy, QWidget *parent)
    : QDialog(parent), m_copy(TZintOptions::Create<TProxyOptions>())
{
    // The object name must be set before ApplyFormResource below, which is called with it to find
    // this form's resource.
    setObjectName(QStringLiteral("Form_ProxyOptions"));
    setModal(true);
    m_copy->CopyFrom(proxy);

    auto *group = named<QGroupBox>("gbProxyServerOptions", this);
    auto *form = new QFormLayout(group);
    m_useProxy = named<QCheckBox>("chbUseProxyServer", group);
    m_version = named<QComboBox>("cbSocksVersion", group);
    m_address = named<QLineEdit>("edtAddress", group);
    m_port = named<QLineEdit>("edtPort", group);
    m_useAuthentication = named<QCheckBox>("chbUseProxyAuthentication", group);
    m_username = named<QLineEdit>("edtUsername", group);
    m_password = named<QLineEdit>("edtPassword", group);
    m_password->setEchoMode(QLineEdit::Password);
    // Never offered to the clipboard or an input method's history.
    m_password->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData);

    // Returns the label as well, because a label has to be enabled and disabled together with its
    // field.
    auto row = [&](const char *labelName, QWidget *field) {
        auto *label = named<QLabel>(labelName, group);
        label->setBuddy(field);
        form->addRow(label, field);
        return label;
    };
    form->addRow(m_useProxy);
    QLabel *versionLabel = row("lblSocksVersion", m_version);
    QLabel *addressLabel = row("lblAddress", m_address);
    QLabel *portLabel = row("lblPort", m_port);
    form->addRow(m_useAuthentication);
    QLabel *userLabel = row("lblUsername", m_username);
    QLabel *passwordLabel = row("lblPassword", m_password);
    // m_useProxy is in neither list: if it were disabled along with the fields, the user could not
    // switch the proxy on again.
    m_proxyFields = {versionLabel, m_version, addressLabel, m_address, portLabel, m_port, m_useAuthentication};
    m_loginFields = {userLabel, m_username, passwordLabel, m_password};

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(okCancelRow(this));
    // The version names are list entries of one text (id 16010).
    m_version->addItems(text(16010).split(QLatin1Char('\n')));
    widgets::ApplyFormResource(this, objectName());
    setMinimumWidth(360);
    // Filling comes before the connections, so showing the stored values does not run the handlers
    // that write to the copy.
    fill();

    connect(m_useProxy, &QCheckBox::toggled, this, [this](bool on) {
        m_copy->UseProxy = on;
        updateEnabled();
    });
    // The list leaves out value 0, so indexes and enum values differ by one: choosing the first
    // entry, index 0, stores TSocksVersion(1), and fill() subtracts the one again.
    connect(m_version, &QComboBox::activated, this,
            [this](int index) { m_copy->SocksVersion = TProxyOptions::TSocksVersion(index + 1); });
    connect(m_address, &QLineEdit::textChanged, this, [this](const QString &t) { m_copy->Host = t; });
    bindPortField(m_port, [this] { return int(m_copy->Port); }, [this](int port) { m_copy->Port = port; });
    connect(m_useAuthentication, &QCheckBox::toggled, this, [this](bool on) {
        m_copy->SocksAuthentication = on ? TProxyOptions::saUsernamePassword : TProxyOptions::saNoAuthentication;
        updateEnabled();
    });
    connect(m_username, &QLineEdit::textChanged, this, [this](const QString &t) { m_copy->Username = t; });
    connect(m_password, &QLineEdit::textChanged, this, [this](const QString &t) { m_copy->Password = t; });
}

TForm_ProxyOptions::~TForm_ProxyOptions() = default;

void TForm_ProxyOptions::fill()
{
    m_useProxy->setChecked(m_copy->UseProxy);
    // svNoSocks has no entry: nothing is selected then.
    m_version->setCurrentIndex(int(m_copy->SocksVersion) - 1);
    m_address->setText(m_copy->Host);
    m_port->setText(QString::number(m_copy->Port));
    m_useAuthentication->setChecked(m_copy->SocksAuthentication == TProxyOptions::saUsernamePassword);
    m_username->setText(m_copy->Username);
    m_password->setText(m_copy->Password);
    updateEnabled();
}

// The login fields need both boxes checked. With authentication checked but the proxy off, they
// are disabled while the authentication box keeps its check mark, so switching the proxy on again
// brings them back.
void TForm_ProxyOptions::updateEnabled()
{
    const bool proxy = m_useProxy->isChecked();
    const bool login = proxy && m_useAuthentication->isChecked();
    for (QWidget *w : m_proxyFields)
        w->setEnabled(proxy);
    for (QWidget *w : m_loginFields)
        w->setEnabled(login);
}

bool EditProxy(TProxyOptions &proxy, QWidget *parent)
{
    TForm_ProxyOptions dialog(proxy, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Reached only after Ok; proxy is written in one step from the finished copy.
    proxy.CopyFrom(dialog.edited());
    return true;
}

} // namespace quorvel::preferences
