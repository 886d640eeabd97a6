#include "platform/desktop/SelectionKeeper.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLoggingCategory>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <functional>

namespace quorvel::platform {

Q_LOGGING_CATEGORY(lcSelections, "quorvel.platform.selections", QtWarningMsg)

namespace {

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

} // namespace

// Sees the selection requests that reach Qt's selection owner window: a request for anything
// but the list of targets or the time stamp means another client has fetched our text.
class SelectionKeeper::X11Watch : public QAbstractNativeEventFilter {
public:
    X11Watch(xcb_connection_t *connection, std::function<void(QClipboard::Mode)> onFetch)
        : m_connection(connection), m_onFetch(std::move(onFetch)),
          m_clipboard(internAtom(connection, "CLIPBOARD")), m_targets(internAtom(connection, "TARGETS")),
          m_timestamp(internAtom(connection, "TIMESTAMP")), m_saveTargets(internAtom(connection, "SAVE_TARGETS")),
          m_manager(internAtom(connection, "CLIPBOARD_MANAGER"))
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~X11Watch() override
    {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }
    X11Watch(const X11Watch &) = delete;
    X11Watch &operator=(const X11Watch &) = delete;

    static std::unique_ptr<X11Watch> create(std::function<void(QClipboard::Mode)> onFetch)
    {
        auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        if (!x11 || !x11->connection())
            return nullptr;
        return std::make_unique<X11Watch>(x11->connection(), std::move(onFetch));
    }

    // Whether a clipboard manager speaking the ICCCM/freedesktop protocol runs.
    bool managerRuns() const
    {
        if (m_manager == XCB_ATOM_NONE)
            return false;
        xcb_get_selection_owner_reply_t *reply =
            xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, m_manager), nullptr);
        const bool runs = reply && reply->owner != XCB_NONE;
        std::free(reply);
        return runs;
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) != XCB_SELECTION_REQUEST)
            return false;
        const auto *request = reinterpret_cast<const xcb_selection_request_event_t *>(event);
        if (request->target == m_targets || request->target == m_timestamp || request->target == m_saveTargets)
            return false;
        if (request->selection == m_clipboard)
            m_onFetch(QClipboard::Clipboard);
        else if (request->selection == XCB_ATOM_PRIMARY)
            m_onFetch(QClipboard::Selection);
        return false;  // Qt answers it
    }

private:
    xcb_connection_t *m_connection;
    std::function<void(QClipboard::Mode)> m_onFetch;
    xcb_atom_t m_clipboard, m_targets, m_timestamp, m_saveTargets, m_manager;
};

SelectionKeeper::SelectionKeeper(QObject *parent, std::chrono::milliseconds holdLimit) : QObject(parent)
{
    m_limit.setSingleShot(true);
    m_limit.setInterval(holdLimit);
    connect(&m_limit, &QTimer::timeout, this, [this] {
        qCDebug(lcSelections) << "hold limit passed; ending the hold";
        end();
    });
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleTime);
    connect(&m_settle, &QTimer::timeout, this, &SelectionKeeper::update);
    connect(QGuiApplication::clipboard(), &QClipboard::changed, this, &SelectionKeeper::update);
    // Queued: the request is answered by Qt after the filter, and the hold may end the process.
    m_x11 = X11Watch::create([this](QClipboard::Mode mode) {
        QMetaObject::invokeMethod(this, [this, mode] { fetched(mode); }, Qt::QueuedConnection);
    });
}

SelectionKeeper::~SelectionKeeper() = default;

void SelectionKeeper::setText(const QString &text)
{
    // A new copy starts a new hold: what was fetched of the old text says nothing of this one.
    m_holding = false;
    m_fetched[QClipboard::Clipboard] = m_fetched[QClipboard::Selection] = false;
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(text, QClipboard::Clipboard);
    if (clipboard->supportsSelection())
        clipboard->setText(text, QClipboard::Selection);
    m_holding = owns(QClipboard::Clipboard) || owns(QClipboard::Selection);
    m_since.start();
    if (!m_holding)
        return;
    m_limit.start();
    m_settle.start();
}

bool SelectionKeeper::owns(QClipboard::Mode mode) const
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    return mode == QClipboard::Clipboard ? clipboard->ownsClipboard()
                                         : clipboard->supportsSelection() && clipboard->ownsSelection();
}

void SelectionKeeper::fetched(QClipboard::Mode mode)
{
    if (!m_holding || m_fetched[mode])
        return;
    qCDebug(lcSelections) << "another client fetched" << (mode == QClipboard::Clipboard ? "the clipboard" : "the primary selection")
                          << "after" << m_since.elapsed() << "ms";
    m_fetched[mode] = true;
    update();
}

bool SelectionKeeper::handedOver(QClipboard::Mode mode) const
{
    if (!owns(mode))
        return true;  // another client owns it now
    if (m_fetched[mode] && !m_settle.isActive())
        return true;
    return mode == QClipboard::Clipboard && m_x11 && m_x11->managerRuns();
}

void SelectionKeeper::update()
{
    if (m_holding && handedOver(QClipboard::Clipboard) && handedOver(QClipboard::Selection))
        end();
}

void SelectionKeeper::end()
{
    if (!m_holding)
        return;
    m_holding = false;
    m_limit.stop();
    m_settle.stop();
    emit released();
}

void SelectionKeeper::handOver()
{
    update();
    if (!m_holding)
        return;
    QEventLoop loop;
    QTimer::singleShot(kHandOverTime, &loop, &QEventLoop::quit);
    connect(this, &SelectionKeeper::released, &loop, &QEventLoop::quit);
    loop.exec();
    if (m_holding)
        qCDebug(lcSelections) << "ending with a selection nobody fetched";
}

} // namespace quorvel::platform
