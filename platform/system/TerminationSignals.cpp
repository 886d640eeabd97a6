/*
 * Turns process signals into Qt signals through a self-pipe. The handler writes the signal's
 * number as one byte, a socket notifier on the read end wakes the event loop, and drain() emits
 * received() for each byte it reads. The write end sits in a file-wide variable that handler,
 * constructor and destructor share, and a value of 0 or more there also marks an instance as
 * alive.
 */
#include "platform/system/TerminationSignals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace quorvel::platform {

namespace {

constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};

// The write end of the self-pipe, read by the handler: a signal handler can reach no object.
volatile sig_atomic_t g_writeEnd = -1;
struct sigaction g_previous[kSignals.size()];

void onSignal(int signo)
{
    // write() may change errno, and the handler can interrupt code that has yet to look at its
    // own.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signo);
    if (g_writeEnd >= 0)
        (void)!write(g_writeEnd, &byte, 1); // a full pipe already holds a wake-up
    errno = saved;
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent)
{
    if (g_writeEnd >= 0)
        throw std::logic_error("TerminationSignals: one instance per process");
    if (pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("TerminationSignals: no pipe");
    // Set before the handlers go in, so that the first signal already finds the pipe.
    g_writeEnd = m_pipe[1];
    m_notifier = std::make_unique<QSocketNotifier>(m_pipe[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &TerminationSignals::drain);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < kSignals.size(); ++i)
        sigaction(kSignals[i], &action, &g_previous[i]);
}

TerminationSignals::~TerminationSignals()
{
    // Handlers go back before the pipe closes, or a late signal would write to a closed
    // descriptor.
    for (size_t i = 0; i < kSignals.size(); ++i)
        sigaction(kSignals[i], &g_previous[i], nullptr);
    g_writeEnd = -1;
    m_notifier.reset();
    close(m_pipe[0]);
    close(m_pipe[1]);
}

void TerminationSignals::drain()
{
    unsigned char bytes[16];
    ssize_t n;
    // The read end is non-blocking, so an empty pipe ends the loop with -1 instead of stalling the
    // event loop.
    while ((n = read(m_pipe[0], bytes, sizeof bytes)) > 0)
        for (ssize_t i = 0; i < n; ++i)
            emit received(bytes[i]);
}

} // namespace quorvel::platform
