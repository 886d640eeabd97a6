/*
 * Keeps one non-modal box per kind in a map of guarded pointers, reuses it while it is open, and
 * calls m_lastClosed once no other box is left.
 */
#include "widgets/MessageBoxes.h"

namespace quorvel::widgets {

MessageBoxes::~MessageBoxes()
{
    // Set before the deletes, because each one emits destroyed and its handler would otherwise
    // call m_lastClosed during teardown.
    m_closing = true;
    for (const QPointer<QWidget> &box : std::as_const(m_boxes))
        delete box.data();
}

QMessageBox *MessageBoxes::show(const QString &kind, QMessageBox::Icon icon, const QString &text)
{
    auto *box = static_cast<QMessageBox *>(m_boxes.value(kind).data());
    if (!box) {
        box = new QMessageBox(icon, kProgramName, QString(), QMessageBox::Ok);
        m_boxes.insert(kind, box);
        box->setObjectName(kind);
        // Closing deletes the box and so clears its map entry, which makes the next show build a
        // new one.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setTextFormat(Qt::PlainText);
        box->setModal(false);
        // A widget tells of its end before its guards are cleared: it is left out by hand.
        QObject::connect(box, &QObject::destroyed, [this](QObject *gone) {
            if (!m_closing && !anyOpen(gone) && m_lastClosed)
                m_lastClosed();
        });
    }
    box->setText(text);
    box->show();
    box->raise();
    box->activateWindow();
    return box;
}

bool MessageBoxes::anyOpen(const QObject *except) const
{
    for (const QPointer<QWidget> &box : m_boxes)
        if (box && box.data() != except)
            return true;
    return false;
}

} // namespace quorvel::widgets
