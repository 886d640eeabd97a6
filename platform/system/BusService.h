// The program's actions on the session bus: one well-known name with one method that
// takes a command word, for the desktop's shortcut settings, Wayland sessions (where no
// key can be grabbed) and scripts.
//
//   name io.quorvel.Quorvel, object /io/quorvel/Quorvel, interface io.quorvel.Quorvel,
//   method Action(s word): an unknown word is the error io.quorvel.Quorvel.Error.UnknownWord
#pragma once

#include "platform/Status.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace quorvel::platform {

inline const QString kBusServiceName = QStringLiteral("io.quorvel.Quorvel");
inline const QString kBusObjectPath = QStringLiteral("/io/quorvel/Quorvel");
inline const QString kBusInterface = QStringLiteral("io.quorvel.Quorvel");
inline const QString kBusUnknownWordError = QStringLiteral("io.quorvel.Quorvel.Error.UnknownWord");

class BusService {
public:
    // Takes a command word as the caller sent it; false when it names no action.
    using WordHandler = std::function<bool(const QString &word)>;

    explicit BusService(WordHandler handler);
    ~BusService();
    BusService(const BusService &) = delete;
    BusService &operator=(const BusService &) = delete;

    // Offers the method on the session bus. Fails, saying why, without a session bus or
    // when another process holds the name.
    Status<> start();
    bool isRunning() const { return m_registered; }

private:
    class Adaptor;
    WordHandler m_handler;
    std::unique_ptr<QObject> m_object;
    bool m_registered = false;
};

// Calls Action(word) on the running program; fails with the bus's message (nobody owns
// the name, an unknown word) or after timeoutMs.
Status<> callBusAction(const QString &word, int timeoutMs = 3000);

} // namespace quorvel::platform
