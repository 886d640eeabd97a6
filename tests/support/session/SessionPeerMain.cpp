// A peer process for the session-object tests: it owns windows, holds mutexes and mappings,
// hosts hooks and dies on request, driven by one command a line on stdin. Each result and
// each message its windows receive is one line on stdout.
//
//   window CLASS TITLE PARENT   -> "window HWND" or "failed TEXT"; "-" is an empty title
//   orphan CLASS TITLE PARENT   -> "window HWND": made on a thread that then ends (the window
//                                  lives on in the main thread)
//   close HWND                  -> "closed HWND"
//   mutex NAME                  -> "mutex ok|exists|failed"
//   mapping NAME SIZE           -> "mapping ok|exists|failed"
//   read-mapping NAME           -> "bytes HEX" or "failed TEXT"
//   hookhost                    -> "hookhost"; its windows serve hooks, and the host
//                                  reports "host-hook installed|removed N", "host-hook failed TEXT"
//   post HWND MSG W L           -> "posted 1|0"
//   send HWND MSG W L MS        -> "sent 1 RESULT" or "sent 0"
//   hook PATH PROC THREAD       -> "hook HHOOK" (0 on failure)
//   unhook HHOOK                -> "unhooked 1|0"
//   raw-post PATH HWND MSG      -> "raw-posted 1|0": a frame written straight to a socket,
//                                  without the sender's checks (a peer of another user)
//   raw-listen PATH             -> "listening": a bare socket open to every user, which
//   raw-report                  -> "raw-bytes N" counts what reached it
//   kill                        -> SIGKILL to itself; exit -> ends normally
// Its windows answer a sent message with message + wParam; message kSlowMessage first sleeps
// wParam milliseconds, blocking its thread as a hung owner would.
#include "platform/desktop/Hooks.h"
#include "platform/desktop/KernelObjects.h"
#include "platform/desktop/SessionWindow.h"
#include "platform/desktop/SessionWire.h"
#include "tests/support/session/SessionPeer.h"

#include <QFile>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>
#include <QThread>

#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <cstdio>
#include <map>
#include <memory>
#include <unistd.h>

using namespace quorvel::platform;

namespace {

class Peer {
public:
    void run(const QStringList &words);

private:
    void say(const QString &line)
    {
        std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
        std::fflush(stdout);
    }
    void makeWindow(const QStringList &w, bool onEndedThread = false);
    void heldObject(const QString &kind, const KernelStatus &status);
    QString readMapping(const QString &name);
    bool rawPost(const QString &path, HWND hwnd, UINT message);
    void rawListen(const QString &path);

    std::map<HWND, std::unique_ptr<SessionWindow>> m_windows;
    std::vector<std::unique_ptr<MutexHandle>> m_mutexes;
    std::vector<std::unique_ptr<MappingHandle>> m_mappings;
    std::unique_ptr<HookHost> m_host;
    int m_rawListener = -1;
    std::unique_ptr<QSocketNotifier> m_rawNotifier;
    qint64 m_rawBytes = 0;
};

sockaddr_un socketAddress(const QString &path)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::memcpy(addr.sun_path, native.constData(), std::min(sizeof addr.sun_path - 1, static_cast<size_t>(native.size())));
    return addr;
}

bool Peer::rawPost(const QString &path, HWND hwnd, UINT message)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un addr = socketAddress(path);
    const FrameHeader header{kFrameMagic, static_cast<std::uint32_t>(FrameKind::Post), hwnd, message, 0, 0, 0, 0};
    const bool ok = fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) == 0
        && ::send(fd, &header, sizeof header, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof header);
    if (fd >= 0)
        ::close(fd);
    return ok;
}

void Peer::rawListen(const QString &path)
{
    m_rawListener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un addr = socketAddress(path);
    if (m_rawListener < 0 || ::bind(m_rawListener, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) != 0
        || ::listen(m_rawListener, 16) != 0 || ::chmod(addr.sun_path, 0777) != 0) {
        say(QStringLiteral("failed raw-listen"));
        return;
    }
    m_rawNotifier = std::make_unique<QSocketNotifier>(m_rawListener, QSocketNotifier::Read);
    QObject::connect(m_rawNotifier.get(), &QSocketNotifier::activated, [this] {
        const int fd = ::accept4(m_rawListener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            return;
        // Whatever the sender wrote before it hung up.
        char buf[256];
        ssize_t n;
        while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0)
            m_rawBytes += n;
        ::close(fd);
    });
    say(QStringLiteral("listening"));
}

void Peer::makeWindow(const QStringList &w, bool onEndedThread)
{
    auto window = std::make_unique<SessionWindow>();
    const QString title = w.value(2) == QLatin1String("-") ? QString() : w.value(2);
    Status<> st;
    if (onEndedThread) {
        QThread *main = QThread::currentThread();
        window->moveToThread(nullptr);
        std::unique_ptr<QThread> maker(QThread::create([&] {
            window->moveToThread(QThread::currentThread());
            st = window->create(w.value(1), title, w.value(3).toUInt());
            window->moveToThread(main);
        }));
        maker->start();
        maker->wait();
    } else {
        st = window->create(w.value(1), title, w.value(3).toUInt());
    }
    if (!st) {
        say(QStringLiteral("failed ") + st.message);
        return;
    }
    const HWND hwnd = window->handle();
    window->setHandler([this, hwnd](UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        say(QStringLiteral("msg %1 %2 %3 %4").arg(hwnd).arg(message).arg(wParam).arg(lParam));
        if (message == quorvel::test::kSlowMessage)
            QThread::msleep(wParam);
        return static_cast<LRESULT>(message + wParam);
    });
    window->setHookHost(m_host.get());
    m_windows[hwnd] = std::move(window);
    say(QStringLiteral("window %1").arg(hwnd));
}

QString Peer::readMapping(const QString &name)
{
    // The handle is closed before the answer goes out: a test that goes on at the answer
    // must find this peer no longer holding the mapping.
    auto m = OpenFileMappingA(name);
    auto view = m ? MapViewOfFile(**m, false) : Result<std::unique_ptr<MappedView>, KernelStatus>(m.status());
    if (!view)
        return QStringLiteral("failed ") + view.status().message;
    const auto *bytes = static_cast<const char *>((*view)->data());
    return QStringLiteral("bytes ") + QString::fromLatin1(QByteArray(bytes, static_cast<qsizetype>((*view)->size())).toHex());
}

void Peer::heldObject(const QString &kind, const KernelStatus &status)
{
    const char *word = status.code == KernelObjectError::None ? "ok"
        : status.code == KernelObjectError::AlreadyExists       ? "exists"
                                                                : "failed";
    say(kind + QLatin1Char(' ') + QLatin1String(word));
}

void Peer::run(const QStringList &w)
{
    const QString cmd = w.value(0);
    auto num = [&w](int i) { return w.value(i).toLongLong(); };
    if (cmd == QLatin1String("window")) {
        makeWindow(w);
    } else if (cmd == QLatin1String("orphan")) {
        makeWindow(w, true);
    } else if (cmd == QLatin1String("close")) {
        m_windows.erase(static_cast<HWND>(num(1)));
        say(QStringLiteral("closed ") + w.value(1));
    } else if (cmd == QLatin1String("mutex")) {
        auto m = CreateMutexA(w.value(1));
        if (m)
            m_mutexes.push_back(std::move(*m));
        heldObject(QStringLiteral("mutex"), m ? KernelStatus{} : m.status());
    } else if (cmd == QLatin1String("mapping")) {
        auto m = CreateFileMappingA(w.value(1), static_cast<std::size_t>(num(2)));
        if (m)
            m_mappings.push_back(std::move(*m));
        heldObject(QStringLiteral("mapping"), m ? KernelStatus{} : m.status());
    } else if (cmd == QLatin1String("read-mapping")) {
        say(readMapping(w.value(1)));
    } else if (cmd == QLatin1String("hookhost")) {
        m_host = std::make_unique<HookHost>();
        QObject::connect(m_host.get(), &HookHost::hookInstalled, [this](quint32 h) { say(QStringLiteral("host-hook installed %1").arg(h)); });
        QObject::connect(m_host.get(), &HookHost::hookRemoved, [this](quint32 h) { say(QStringLiteral("host-hook removed %1").arg(h)); });
        QObject::connect(m_host.get(), &HookHost::hookFailed, [this](const QString &m) { say(QStringLiteral("host-hook failed ") + m); });
        for (auto &[hwnd, window] : m_windows)
            window->setHookHost(m_host.get());
        say(QStringLiteral("hookhost"));
    } else if (cmd == QLatin1String("post")) {
        say(QStringLiteral("posted %1").arg(PostMessage(static_cast<HWND>(num(1)), static_cast<UINT>(num(2)), static_cast<WPARAM>(num(3)), num(4))));
    } else if (cmd == QLatin1String("send")) {
        LRESULT result = 0;
        const bool ok = SendMessageTimeout(static_cast<HWND>(num(1)), static_cast<UINT>(num(2)), static_cast<WPARAM>(num(3)), num(4), static_cast<int>(num(5)), &result);
        say(ok ? QStringLiteral("sent 1 %1").arg(result) : QStringLiteral("sent 0"));
    } else if (cmd == QLatin1String("hook")) {
        say(QStringLiteral("hook %1").arg(SetWindowsHookExA(WH_CALLWNDPROC, w.value(1), w.value(2), static_cast<DWORD>(num(3)))));
    } else if (cmd == QLatin1String("unhook")) {
        say(QStringLiteral("unhooked %1").arg(UnhookWindowsHookEx(static_cast<HHOOK>(num(1)))));
    } else if (cmd == QLatin1String("raw-post")) {
        say(QStringLiteral("raw-posted %1").arg(rawPost(w.value(1), static_cast<HWND>(num(2)), static_cast<UINT>(num(3)))));
    } else if (cmd == QLatin1String("raw-listen")) {
        rawListen(w.value(1));
    } else if (cmd == QLatin1String("raw-report")) {
        say(QStringLiteral("raw-bytes %1").arg(m_rawBytes));
    } else if (cmd == QLatin1String("kill")) {
        ::raise(SIGKILL);
    } else if (cmd == QLatin1String("exit")) {
        m_windows.clear();
        QCoreApplication::quit();
    } else if (!cmd.isEmpty()) {
        say(QStringLiteral("failed unknown command ") + cmd);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Peer peer;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buf[4096];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            // The test went away: end as a closed program would.
            input.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        pending.append(buf, n);
        qsizetype nl;
        while ((nl = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(nl));
            pending.remove(0, nl + 1);
            peer.run(line.split(QLatin1Char(' '), Qt::SkipEmptyParts));
        }
    });
    std::printf("ready %d\n", static_cast<int>(::getpid()));
    std::fflush(stdout);
    return app.exec();
}
