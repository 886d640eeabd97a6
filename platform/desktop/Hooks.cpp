// Hooks: the request side, and the host that loads hook libraries and calls their procedures.
#include "platform/desktop/Hooks.h"

#include "platform/desktop/SessionRegistry.h"
#include "platform/desktop/SharedLibrary.h"
#include "platform/desktop/SessionWire.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QLoggingCategory>
#include <QSocketNotifier>

#include <exception>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcSession)

namespace quorvel::platform {

namespace {

const QString kHooksKind = QStringLiteral("hooks");
// Loading a library and running its constructors may take a while.
constexpr int kHookRequestMs = 10000;

QByteArray encodeHook(HWND via, DWORD requester, const QString &path)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_6_0);
    s << quint32(1) << via << requester << path;
    return out;
}

HWND hostWindowOf(const QByteArray &content)
{
    QDataStream s(content);
    s.setVersion(QDataStream::Qt_6_0);
    quint32 version = 0;
    HWND via = 0;
    s >> version >> via;
    return s.status() == QDataStream::Ok && version == 1 ? via : 0;
}

} // namespace

HHOOK SetWindowsHookExA(int idHook, const QString &libraryPath, const QString &procName, DWORD threadId)
{
    if (idHook != WH_CALLWNDPROC || !QDir::isAbsolutePath(libraryPath) || procName.isEmpty()) {
        qCWarning(lcSession) << "hook refused: type" << idHook << "library" << libraryPath;
        return 0;
    }
    const HWND target = windowOfThread(threadId);
    if (target == 0)
        return 0;
    QByteArray payload = QFile::encodeName(libraryPath);
    payload += '\0';
    payload += procName.toUtf8();
    payload += '\0';
    const auto hook = deliverFrame(target, FrameKind::HookInstall, 0, threadId, 0, payload, kHookRequestMs);
    return hook ? static_cast<HHOOK>(*hook) : 0;
}

bool UnhookWindowsHookEx(HHOOK hook)
{
    Result<SessionRegistry> registry = SessionRegistry::open(kHooksKind);
    if (!registry)
        return false;
    const auto entry = registry->read(hook);
    if (!entry)
        return false;
    return deliverFrame(hostWindowOf(entry->content), FrameKind::HookRemove, 0, hook, 0, {}, kHookRequestMs).has_value();
}

struct HookHost::Private {
    struct Hook {
        std::unique_ptr<PublishedEntry> entry;
        // RTLD_NODELETE keeps the code mapped after unloading: Qt may still hold pointers
        // into it (a timer or connection the library forgot).
        std::unique_ptr<SharedLibrary> library;
        HOOKPROC proc = nullptr;
        QString path;
        int requesterFd = -1;
        std::unique_ptr<QSocketNotifier> requesterGone;
        ~Hook()
        {
            requesterGone.reset();
            if (requesterFd >= 0)
                ::close(requesterFd);
        }
    };
    std::vector<std::unique_ptr<Hook>> hooks;

    HHOOK fail(HookHost *q, const QString &message)
    {
        qCWarning(lcSession).noquote() << message;
        emit q->hookFailed(message);
        return 0;
    }
};

HookHost::HookHost(QObject *parent) : QObject(parent), d(std::make_unique<Private>()) {}

HookHost::~HookHost() = default;

int HookHost::hookCount() const
{
    return static_cast<int>(d->hooks.size());
}

HHOOK HookHost::install(const QString &libraryPath, const QString &procName, DWORD requesterPid, HWND via)
{
    auto hook = std::make_unique<Private::Hook>();
    hook->path = libraryPath;
    // Watch the requester from now: the hook must not outlive it.
    hook->requesterFd = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(requesterPid), 0));
    if (hook->requesterFd < 0)
        return d->fail(this, QStringLiteral("hook for process %1 refused: it is gone").arg(requesterPid));
    auto library = SharedLibrary::load(libraryPath, true);
    if (!library)
        return d->fail(this, QStringLiteral("hook refused: ") + library.status().message);
    hook->library = std::move(*library);
    hook->proc = reinterpret_cast<HOOKPROC>(hook->library->symbol(procName));
    if (!hook->proc)
        return d->fail(this, QStringLiteral("hook library %1 has no export \"%2\"").arg(libraryPath, procName));
    Result<SessionRegistry> registry = SessionRegistry::open(kHooksKind);
    if (!registry)
        return d->fail(this, registry.status().message);
    auto entry = registry->publish(encodeHook(via, requesterPid, libraryPath), [](std::uint32_t) { return Status<>::success(); });
    if (!entry)
        return d->fail(this, entry.status().message);
    hook->entry = std::move(*entry);
    const HHOOK handle = hook->entry->id();
    hook->requesterGone = std::make_unique<QSocketNotifier>(hook->requesterFd, QSocketNotifier::Read);
    connect(hook->requesterGone.get(), &QSocketNotifier::activated, this, [this, handle] {
        qCDebug(lcSession) << "hook" << handle << "ends with the process that set it";
        remove(handle);
    });
    d->hooks.push_back(std::move(hook));
    emit hookInstalled(handle, libraryPath);
    return handle;
}

bool HookHost::remove(HHOOK hook)
{
    auto it = std::find_if(d->hooks.begin(), d->hooks.end(), [hook](const auto &h) { return h->entry->id() == hook; });
    if (it == d->hooks.end())
        return false;
    // Out of the list before it is freed: a procedure running further up the stack finds it gone.
    std::unique_ptr<Private::Hook> gone = std::move(*it);
    d->hooks.erase(it);
    gone.reset();
    emit hookRemoved(hook);
    return true;
}

void HookHost::callHooks(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool fromThisProcess)
{
    // A procedure may remove hooks (through the event loop): call by handle, looked up anew.
    std::vector<HHOOK> handles;
    for (const auto &h : d->hooks)
        handles.push_back(h->entry->id());
    for (const HHOOK handle : handles) {
        auto it = std::find_if(d->hooks.begin(), d->hooks.end(), [handle](const auto &h) { return h->entry->id() == handle; });
        if (it == d->hooks.end())
            continue;
        CWPSTRUCT cwp{lParam, wParam, message, window};
        try {
            (*it)->proc(HC_ACTION, fromThisProcess ? 1 : 0, reinterpret_cast<LPARAM>(&cwp));
        } catch (const std::exception &e) {
            d->fail(this, QStringLiteral("hook %1 failed on message 0x%2: %3").arg(handle).arg(message, 4, 16, QLatin1Char('0')).arg(QString::fromLocal8Bit(e.what())));
        } catch (...) {
            d->fail(this, QStringLiteral("hook %1 failed on message 0x%2").arg(handle).arg(message, 4, 16, QLatin1Char('0')));
        }
    }
}

} // namespace quorvel::platform
