// The modal dialog for the SOCKS proxy of the Time protocol: version, address, port and
// the optional user name and password (typed masked, kept only in memory until saved,
// where the options seal it).
#pragma once

#include "options/SyncOptions.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace quorvel::preferences {

class TForm_ProxyOptions : public QDialog {
    Q_OBJECT
public:
    // Works on a copy of proxy; Ok copies it back.
    explicit TForm_ProxyOptions(const options::TProxyOptions &proxy, QWidget *parent = nullptr);
    ~TForm_ProxyOptions() override;

    const options::TProxyOptions &edited() const { return *m_copy; }

private:
    void fill();
    void updateEnabled();

    std::unique_ptr<options::TProxyOptions> m_copy;
    QCheckBox *m_useProxy;
    QComboBox *m_version;
    QLineEdit *m_address;
    QLineEdit *m_port;
    QCheckBox *m_useAuthentication;
    QLineEdit *m_username;
    QLineEdit *m_password;
    QList<QWidget *> m_proxyFields;  // enabled by "Use Proxy Server"
    QList<QWidget *> m_loginFields;  // and by "Use Proxy Authentication"
};

// Runs the dialog on proxy; true, with proxy changed, when the user pressed Ok.
bool EditProxy(options::TProxyOptions &proxy, QWidget *parent);

} // namespace quorvel::preferences
