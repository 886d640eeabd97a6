// Drives the session peer process (SessionPeerMain.cpp) from a test: one command a line, and
// the lines it answers, waited for with a bound.
#pragma once

#include "platform/desktop/WinTypes.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace quorvel::test {

// A sent message that makes the peer's window block its thread for wParam milliseconds.
inline constexpr platform::UINT kSlowMessage = platform::WM_USER + 0x300;

// The absolute paths of the recording hook (RecordingHook.cpp) and of a library without
// the export.
QString recordingHookPath();
QString hooklessLibraryPath();

class SessionPeer {
public:
    enum class User { Same, Unprivileged };
    // Starts the peer with this process's environment plus extraEnv ("NAME=value"); throws
    // std::runtime_error when it does not start.
    explicit SessionPeer(const QStringList &extraEnv = {}, User user = User::Same);
    ~SessionPeer();
    SessionPeer(const SessionPeer &) = delete;
    SessionPeer &operator=(const SessionPeer &) = delete;

    qint64 pid() const { return m_pid; }

    // Writes a command without waiting for its answer.
    void write(const QString &line);
    // Writes the command and returns the rest of the first new line that starts with
    // expect + ' ' (or is expect), waiting at most timeoutMs; nullopt on time-out.
    std::optional<QString> command(const QString &line, const QString &expect, int timeoutMs = 5000);
    // The next line, not taken yet, that starts with prefix.
    std::optional<QString> waitFor(const QString &prefix, int timeoutMs = 5000);
    // Every line seen so far.
    QStringList lines() const { return m_lines; }
    // The messages the peer's windows received, as "HWND MESSAGE WPARAM LPARAM", once there
    // are atLeast of them or timeoutMs passed.
    QStringList messages(int atLeast = 0, int timeoutMs = 5000);
    // The same for the lines of a hook library (RecordingHook.cpp) in the peer.
    QStringList hooked(int atLeast = 0, int timeoutMs = 5000);

    // A window of the peer; 0 when it could not make it.
    platform::HWND window(const QString &className, const QString &title = {}, platform::HWND parent = 0);
    // SIGKILL from within, then waits until it is gone.
    void kill();

private:
    void readLines();
    QStringList linesAfter(const QString &prefix, int atLeast, int timeoutMs);
    std::unique_ptr<QProcess> m_process;
    QStringList m_lines;
    qsizetype m_taken = 0;
    qint64 m_pid = 0;
};

// A private runtime folder for the life of the object ($XDG_RUNTIME_DIR), so that tests meet
// only their own windows and objects, never those of a desktop or of other tests.
class ScopedRuntimeDir {
public:
    ScopedRuntimeDir();
    ~ScopedRuntimeDir();
    QString path() const { return m_dir.path(); }
    QString folder() const { return m_dir.path() + QStringLiteral("/quorvel"); }

private:
    QTemporaryDir m_dir;
    QByteArray m_old;
    bool m_had;
};

} // namespace quorvel::test
