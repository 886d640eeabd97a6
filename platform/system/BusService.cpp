#include "platform/system/BusService.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>

namespace quorvel::platform {

// The exported object: its one scriptable slot is the method on the bus.
class BusService::Adaptor : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "io.quorvel.Quorvel")
public:
    explicit Adaptor(const WordHandler &handler) : m_handler(handler) {}

public Q_SLOTS:
    Q_SCRIPTABLE void Action(const QString &word)
    {
        if (!m_handler(word))
            sendErrorReply(kBusUnknownWordError, QStringLiteral("'%1' is not a command word").arg(word));
    }

private:
    const WordHandler &m_handler;
};

BusService::BusService(WordHandler handler) : m_handler(std::move(handler)) {}

BusService::~BusService()
{
    if (!m_registered)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterObject(kBusObjectPath);
    bus.unregisterService(kBusServiceName);
}

Status<> BusService::start()
{
    if (m_registered)
        return Status<>::success();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return Status<>::failure(QStringLiteral("no session bus: %1").arg(bus.lastError().message()));
    m_object = std::make_unique<Adaptor>(m_handler);
    if (!bus.registerObject(kBusObjectPath, m_object.get(), QDBusConnection::ExportScriptableSlots))
        return Status<>::failure(QStringLiteral("the object %1 is taken on the session bus").arg(kBusObjectPath));
    // Never queued behind another owner: that one would get the calls meant for us.
    const auto reply = bus.interface()->registerService(kBusServiceName, QDBusConnectionInterface::DontQueueService,
                                                         QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        bus.unregisterObject(kBusObjectPath);
        return Status<>::failure(QStringLiteral("the name %1 is held by another process").arg(kBusServiceName));
    }
    m_registered = true;
    return Status<>::success();
}

Status<> callBusAction(const QString &word, int timeoutMs)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return Status<>::failure(QStringLiteral("no session bus"));
    QDBusMessage call = QDBusMessage::createMethodCall(kBusServiceName, kBusObjectPath, kBusInterface, QStringLiteral("Action"));
    call << word;
    const QDBusMessage reply = bus.call(call, QDBus::Block, timeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage)
        return Status<>::failure(reply.errorMessage());
    return Status<>::success();
}

} // namespace quorvel::platform

#include "BusService.moc"
