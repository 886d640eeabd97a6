// Session windows: the entry that names a window, the endpoint that receives its messages on
// the owner's thread, and the functions that find and message windows.
#include "platform/desktop/SessionWindow.h"

#include "platform/desktop/Hooks.h"
#include "platform/desktop/LockedFile.h"
#include "platform/desktop/SessionRegistry.h"
#include "platform/desktop/SessionWire.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QLoggingCategory>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <deque>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

Q_DECLARE_LOGGING_CATEGORY(lcSession)

namespace quorvel::platform {

namespace {

const QString kWindowsKind = QStringLiteral("windows");
// A connection that has not sent its whole frame by then is dropped, so that one stuck
// sender cannot hold messages back.
constexpr int kFrameWaitMs = 2000;
// Connections one window holds at once: however many are opened, they cannot use up the
// process's descriptors. With that many, it serves the whole frames it holds, then drops the
// oldest connection that has still sent none (a sender writes its frame straight after
// connecting) to take the next.
constexpr std::size_t kMaxConnections = 64;
// Out of descriptors, the window stops accepting for this long instead of waking for a
// connection it cannot take again and again.
constexpr int kAcceptPauseMs = 250;

struct WindowRecord {
    DWORD processId = 0;
    DWORD threadId = 0;
    HWND parent = 0;
    QString className;
    QString title;

    QByteArray encode() const
    {
        QByteArray out;
        QDataStream s(&out, QIODevice::WriteOnly);
        s.setVersion(QDataStream::Qt_6_0);
        s << quint32(1) << processId << threadId << parent << className << title;
        return out;
    }
    static std::optional<WindowRecord> decode(const QByteArray &bytes)
    {
        QDataStream s(bytes);
        s.setVersion(QDataStream::Qt_6_0);
        quint32 version = 0;
        WindowRecord r;
        s >> version >> r.processId >> r.threadId >> r.parent >> r.className >> r.title;
        if (s.status() != QDataStream::Ok || version != 1)
            return std::nullopt;
        return r;
    }
};

std::optional<SessionRegistry> windowRegistry()
{
    Result<SessionRegistry> registry = SessionRegistry::open(kWindowsKind);
    if (!registry) {
        qCWarning(lcSession) << registry.status().message;
        return std::nullopt;
    }
    return std::move(*registry);
}

std::optional<WindowRecord> recordOf(HWND window)
{
    const auto registry = windowRegistry();
    if (!registry)
        return std::nullopt;
    const auto entry = registry->read(window);
    return entry ? WindowRecord::decode(entry->content) : std::nullopt;
}

// Null text matches anything; names compare without regard to case.
bool matches(const QString &wanted, const QString &actual)
{
    return wanted.isNull() || wanted.compare(actual, Qt::CaseInsensitive) == 0;
}

Status<> listenAt(int fd, const QString &path)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    if (native.size() >= static_cast<qsizetype>(sizeof addr.sun_path))
        return Status<>::failure(QStringLiteral("%1: the path is too long for a socket").arg(path));
    std::memcpy(addr.sun_path, native.constData(), static_cast<size_t>(native.size()));
    // A socket left by a process that died before it published its entry.
    ::unlink(native.constData());
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) != 0 || ::listen(fd, SOMAXCONN) != 0)
        return Status<>::failure(QStringLiteral("cannot listen at %1: %2").arg(path, errnoText()));
    return Status<>::success();
}

} // namespace

std::optional<Endpoint> endpointOf(HWND window)
{
    const auto registry = windowRegistry();
    if (!registry)
        return std::nullopt;
    const auto entry = registry->read(window);
    if (!entry)
        return std::nullopt;
    const auto record = WindowRecord::decode(entry->content);
    if (!record)
        return std::nullopt;
    return Endpoint{registry->sidePath(window), record->processId, record->threadId};
}

struct SessionWindow::Private {
    struct Connection {
        int fd = -1;
        std::unique_ptr<QSocketNotifier> notifier;
        QByteArray buffer;
        QDeadlineTimer deadline;
        bool closed = false;
        ~Connection()
        {
            notifier.reset();
            if (fd >= 0)
                ::close(fd);
        }
        bool complete() const
        {
            if (buffer.size() < static_cast<qsizetype>(sizeof(FrameHeader)))
                return false;
            FrameHeader h{};
            std::memcpy(&h, buffer.constData(), sizeof h);
            return buffer.size() >= static_cast<qsizetype>(sizeof h + h.payloadSize);
        }
    };

    SessionWindow *q;
    std::unique_ptr<PublishedEntry> entry;
    WindowRecord record;
    int listenFd = -1;
    // Children of the window, so that they follow it to another thread.
    QSocketNotifier *listenNotifier = nullptr;
    QTimer *expiry = nullptr;
    bool outOfDescriptors = false;
    std::deque<std::unique_ptr<Connection>> queue;
    MessageHandler handler;
    QPointer<HookHost> hookHost;

    explicit Private(SessionWindow *owner) : q(owner) {}
    ~Private()
    {
        queue.clear();
        delete listenNotifier;
        entry.reset();
        if (listenFd >= 0)
            ::close(listenFd);
    }

    void acceptAll();
    void pauseAccepting();
    std::deque<std::unique_ptr<Connection>>::iterator oldestIdle();
    bool makeRoom();
    void updateListening();
    static void readFrom(Connection &c);
    void readAll();
    void drain();
    void serve(Connection &c);
    void reply(Connection &c, bool ok, LRESULT result);
    void dropExpired();
};

void SessionWindow::Private::acceptAll()
{
    const QPointer<SessionWindow> alive(q);
    for (;;) {
        if (!makeRoom()) {
            if (!alive)
                return;
            break;  // every one held has a whole frame that waits for a handler further up
        }
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                pauseAccepting();
            break;
        }
        if (peerUid(fd) != static_cast<long>(::getuid())) {
            qCWarning(lcSession) << "window" << record.className << "refused a message from another user";
            ::close(fd);
            continue;
        }
        auto c = std::make_unique<Connection>();
        c->fd = fd;
        c->deadline = QDeadlineTimer(kFrameWaitMs);
        // Read at once: a frame already sent is then safe from being dropped.
        readFrom(*c);
        c->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        c->notifier->setEnabled(!c->closed && !c->complete());
        QObject::connect(c->notifier.get(), &QSocketNotifier::activated, q, [this] {
            readAll();
            drain();
        });
        queue.push_back(std::move(c));
    }
    if (!expiry->isActive() && !queue.empty())
        expiry->start();
    readAll();
    drain();
}

void SessionWindow::Private::pauseAccepting()
{
    qCWarning(lcSession) << "window" << record.className << "cannot take a connection:" << errnoText();
    outOfDescriptors = true;
    QTimer::singleShot(kAcceptPauseMs, q, [this] {
        outOfDescriptors = false;
        updateListening();
    });
}

std::deque<std::unique_ptr<SessionWindow::Private::Connection>>::iterator SessionWindow::Private::oldestIdle()
{
    return std::find_if(queue.begin(), queue.end(), [](const auto &c) { return !c->complete(); });
}

bool SessionWindow::Private::makeRoom()
{
    if (queue.size() < kMaxConnections)
        return true;
    // A frame that arrived since the last read is served, not dropped.
    const QPointer<SessionWindow> alive(q);
    readAll();
    drain();
    if (!alive)
        return false;
    if (queue.size() < kMaxConnections)
        return true;
    const auto idle = oldestIdle();
    if (idle == queue.end())
        return false;
    queue.erase(idle);
    return true;
}

void SessionWindow::Private::updateListening()
{
    // Not woken for a connection it cannot take: out of descriptors, or every one held
    // waiting for a handler further up to return.
    listenNotifier->setEnabled(!outOfDescriptors && (queue.size() < kMaxConnections || oldestIdle() != queue.end()));
}

void SessionWindow::Private::readFrom(Connection &c)
{
    if (c.closed || c.complete())
        return;
    char buf[1024];
    for (;;) {
        const ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
        if (n > 0) {
            c.buffer.append(buf, n);
            if (c.buffer.size() > static_cast<qsizetype>(sizeof(FrameHeader) + kMaxPayload)) {
                c.closed = true;
                break;
            }
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 || errno != EAGAIN)
            c.closed = true;
        break;
    }
    if (c.notifier && (c.closed || c.complete()))
        c.notifier->setEnabled(false);
}

void SessionWindow::Private::readAll()
{
    // Every connection is read before any frame runs: a sender's frames then run in the
    // order it connected, whichever notifier fired first.
    for (auto &c : queue)
        readFrom(*c);
}

void SessionWindow::Private::drain()
{
    // Taken off the queue before it runs: a handler that runs the event loop again (a send
    // to its own process) then serves the next frames instead of this one twice.
    // A handler may also destroy the window, and with it this queue.
    const QPointer<SessionWindow> alive(q);
    for (auto it = queue.begin(); it != queue.end();) {
        if ((*it)->complete()) {
            std::unique_ptr<Connection> c = std::move(*it);
            queue.erase(it);
            serve(*c);
            if (!alive)
                return;
            it = queue.begin();
        } else if ((*it)->closed) {
            it = queue.erase(it);
        } else {
            ++it;
        }
    }
    if (queue.empty())
        expiry->stop();
    updateListening();
}

void SessionWindow::Private::dropExpired()
{
    std::erase_if(queue, [](const std::unique_ptr<Connection> &c) { return !c->complete() && c->deadline.hasExpired(); });
    if (queue.empty())
        expiry->stop();
    updateListening();
}

void SessionWindow::Private::reply(Connection &c, bool ok, LRESULT result)
{
    const FrameReply r{kFrameMagic, ok ? 1u : 0u, result};
    // The reply is small and the socket empty: it fits its buffer at once.
    if (::send(c.fd, &r, sizeof r, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof r))
        qCDebug(lcSession) << "a sender stopped waiting for its reply:" << errnoText();
}

void SessionWindow::Private::serve(Connection &c)
{
    FrameHeader h{};
    std::memcpy(&h, c.buffer.constData(), sizeof h);
    const QByteArray payload = c.buffer.mid(sizeof h, h.payloadSize);
    if (h.magic != kFrameMagic || h.hwnd != q->handle())
        return;
    const bool fromThisProcess = peerPid(c.fd) == static_cast<long>(::getpid());
    switch (static_cast<FrameKind>(h.kind)) {
    case FrameKind::Post:
        q->dispatch(h.message, h.wParam, h.lParam, fromThisProcess);
        return;
    case FrameKind::Send:
        reply(c, true, q->dispatch(h.message, h.wParam, h.lParam, fromThisProcess));
        return;
    case FrameKind::HookInstall: {
        const QList<QByteArray> parts = payload.split('\0');
        if (!hookHost || parts.size() < 2 || h.wParam != record.threadId) {
            reply(c, false, 0);
            return;
        }
        const HHOOK hook = hookHost->install(QFile::decodeName(parts[0]), QString::fromUtf8(parts[1]),
                                             static_cast<DWORD>(peerPid(c.fd)), q->handle());
        reply(c, hook != 0, hook);
        return;
    }
    case FrameKind::HookRemove:
        reply(c, hookHost && hookHost->remove(static_cast<HHOOK>(h.wParam)), 0);
        return;
    }
    qCWarning(lcSession) << "window" << record.className << "got a frame of unknown kind" << h.kind;
}

SessionWindow::SessionWindow(QObject *parent) : QObject(parent), d(std::make_unique<Private>(this))
{
    d->expiry = new QTimer(this);
    d->expiry->setInterval(kFrameWaitMs / 4);
    connect(d->expiry, &QTimer::timeout, this, [this] { d->dropExpired(); });
}

SessionWindow::~SessionWindow() = default;

Status<> SessionWindow::create(const QString &className, const QString &title, HWND parentWindow)
{
    if (d->entry)
        return Status<>::failure(QStringLiteral("the window \"%1\" was created already").arg(d->record.className));
    Result<SessionRegistry> registry = SessionRegistry::open(kWindowsKind);
    if (!registry)
        return registry.status();
    d->record = WindowRecord{static_cast<DWORD>(::getpid()), static_cast<DWORD>(::gettid()), parentWindow, className, title};
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return Status<>::failure(QStringLiteral("cannot make a socket: %1").arg(errnoText()));
    auto published = registry->publish(d->record.encode(), [&](std::uint32_t id) { return listenAt(fd, registry->sidePath(id)); });
    if (!published) {
        ::close(fd);
        return published.status();
    }
    d->listenFd = fd;
    d->entry = std::move(*published);
    d->listenNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(d->listenNotifier, &QSocketNotifier::activated, this, [this] { d->acceptAll(); });
    return Status<>::success();
}

HWND SessionWindow::handle() const
{
    return d->entry ? d->entry->id() : 0;
}

QString SessionWindow::className() const
{
    return d->record.className;
}

void SessionWindow::setHandler(MessageHandler handler)
{
    d->handler = std::move(handler);
}

void SessionWindow::setHookHost(HookHost *host)
{
    d->hookHost = host;
}

LRESULT SessionWindow::dispatch(UINT message, WPARAM wParam, LPARAM lParam, bool fromThisProcess)
{
    // The window may go while a hook or the handler runs (it closed itself).
    QPointer<SessionWindow> self(this);
    if (d->hookHost)
        d->hookHost->callHooks(handle(), message, wParam, lParam, fromThisProcess);
    if (!self || !d->handler)
        return 0;
    const MessageHandler handler = d->handler;
    return handler(message, wParam, lParam);
}

HWND FindWindowA(const QString &className, const QString &title)
{
    return FindWindowExA(0, 0, className, title);
}

HWND FindWindowExA(HWND parent, HWND childAfter, const QString &className, const QString &title)
{
    const auto registry = windowRegistry();
    if (!registry)
        return 0;
    bool started = childAfter == 0;
    for (const RegistryEntry &entry : registry->readAll()) {
        const auto record = WindowRecord::decode(entry.content);
        if (!record || record->parent != parent)
            continue;
        if (!started) {
            started = entry.id == childAfter;
            continue;
        }
        if (matches(className, record->className) && matches(title, record->title))
            return entry.id;
    }
    return 0;
}

void EnumWindows(const std::function<bool(HWND)> &visit)
{
    const auto registry = windowRegistry();
    if (!registry)
        return;
    for (const RegistryEntry &entry : registry->readAll()) {
        const auto record = WindowRecord::decode(entry.content);
        if (record && record->parent == 0 && !visit(entry.id))
            return;
    }
}

HWND windowOfThread(DWORD threadId)
{
    const auto registry = windowRegistry();
    if (!registry || threadId == 0)
        return 0;
    for (const RegistryEntry &entry : registry->readAll()) {
        const auto record = WindowRecord::decode(entry.content);
        if (record && record->threadId == threadId)
            return entry.id;
    }
    return 0;
}

bool IsWindow(HWND window)
{
    return recordOf(window).has_value();
}

QString GetClassNameA(HWND window)
{
    const auto record = recordOf(window);
    return record ? record->className : QString();
}

QString GetWindowTextA(HWND window)
{
    const auto record = recordOf(window);
    return record ? record->title : QString();
}

DWORD GetWindowThreadProcessId(HWND window, DWORD *processId)
{
    auto record = recordOf(window);
    // A window whose thread has ended (its object handed to another thread) has no thread
    // that a hook could run on.
    if (record && !QFileInfo::exists(QStringLiteral("/proc/%1/task/%2").arg(record->processId).arg(record->threadId)))
        record.reset();
    if (processId)
        *processId = record ? record->processId : 0;
    return record ? record->threadId : 0;
}

bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return deliverFrame(window, FrameKind::Post, message, wParam, lParam, {}, 0).has_value();
}

bool SendMessageTimeout(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int timeoutMs, LRESULT *result)
{
    const auto answer = deliverFrame(window, FrameKind::Send, message, wParam, lParam, {}, timeoutMs);
    if (answer && result)
        *result = *answer;
    return answer.has_value();
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    SendMessageTimeout(window, message, wParam, lParam, kSendTimeoutMs, &result);
    return result;
}

bool InvalidateRect(HWND window, bool erase)
{
    return PostMessage(window, WM_PAINT, erase ? 1 : 0, 0);
}

} // namespace quorvel::platform
