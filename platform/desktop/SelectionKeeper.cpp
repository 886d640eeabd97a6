#include "platform/desktop/SelectionKeeper.h"

#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMimeData>

namespace quorvel::platform {

SelectionKeeper::SelectionKeeper(QObject *parent, std::chrono::milliseconds holdLimit) : QObject(parent)
{
    m_limit.setSingleShot(true);
    m_limit.setInterval(holdLimit);
    connect(&m_limit, &QTimer::timeout, this, &SelectionKeeper::end);
    QClipboard *clipboard = QGuiApplication::clipboard();
    connect(clipboard, &QClipboard::changed, this, &SelectionKeeper::ownershipChanged);
}

void SelectionKeeper::setText(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(text, QClipboard::Clipboard);
    if (clipboard->supportsSelection())
        clipboard->setText(text, QClipboard::Selection);
    m_holding = ownsAny();
    m_since.start();
    if (m_holding)
        m_limit.start();
}

bool SelectionKeeper::ownsAny() const
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    return clipboard->ownsClipboard() || (clipboard->supportsSelection() && clipboard->ownsSelection());
}

void SelectionKeeper::ownershipChanged()
{
    if (m_holding && !ownsAny())
        end();
}

void SelectionKeeper::end()
{
    if (!m_holding)
        return;
    m_holding = false;
    m_limit.stop();
    emit released();
}

void SelectionKeeper::handOver()
{
    if (!m_holding)
        return;
    const auto left = kHandOverTime - std::chrono::milliseconds(m_since.elapsed());
    if (left <= std::chrono::milliseconds::zero())
        return;
    QEventLoop loop;
    QTimer::singleShot(left, &loop, &QEventLoop::quit);
    connect(this, &SelectionKeeper::released, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace quorvel::platform
