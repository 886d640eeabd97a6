/*
 * Builds the button row for a small dialog and ties its buttons to the dialog's accept() and
 * reject().
 */
#include "preferences/DialogButtons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace quorvel::preferences {

// Sets no captions. The returned layout has no owner until the caller adds it to another layout.
QLayout *okCancelRow(QDialog *dialog)
{
    auto *row = new QHBoxLayout;
    auto *ok = new QPushButton(dialog);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(dialog);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

} // namespace quorvel::preferences
