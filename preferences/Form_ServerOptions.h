// The modal dialog for one time server: whether it is used, its address and location.
#pragma once

#include "options/SyncOptions.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace quorvel::preferences {

class TForm_ServerOptions : public QDialog {
    Q_OBJECT
public:
    // Works on a copy of server; Ok copies it back.
    explicit TForm_ServerOptions(const options::TServerOptions &server, QWidget *parent = nullptr);
    ~TForm_ServerOptions() override;

    const options::TServerOptions &edited() const { return *m_copy; }

private:
    void updateEnabled();

    std::unique_ptr<options::TServerOptions> m_copy;
    QCheckBox *m_active;
    QLabel *m_addressLabel;
    QLineEdit *m_address;
    QLabel *m_locationLabel;
    QLineEdit *m_location;
};

// Runs the dialog on server; true, with server changed, when the user pressed Ok.
bool EditServer(options::TServerOptions &server, QWidget *parent);

} // namespace quorvel::preferences
