// Stands in for systemd-timedated on a test's private bus (DBUS_SYSTEM_BUS_ADDRESS): owns
// org.freedesktop.timedate1, shows the NTP property it was given, and appends each SetTime
// call to RECORD as "SetTime USEC RELATIVE INTERACTIVE" instead of setting the clock. Like
// timedated it refuses SetTime while NTP is on. Prints "ready" once the name is its own.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QFile>

#include <cstdio>

namespace {

class FakeTimedated : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.timedate1")
    Q_PROPERTY(bool NTP READ ntp)

public:
    FakeTimedated(bool ntp, QString record) : m_ntp(ntp), m_record(std::move(record)) {}
    bool ntp() const { return m_ntp; }

public slots:
    void SetTime(qlonglong usec, bool relative, bool interactive)
    {
        QFile f(m_record);
        const QByteArray line = QStringLiteral("SetTime %1 %2 %3\n")
                                    .arg(usec)
                                    .arg(relative ? "true" : "false", interactive ? "true" : "false")
                                    .toLatin1();
        if (!f.open(QIODevice::WriteOnly | QIODevice::Append) || f.write(line) != line.size())
            sendErrorReply(QDBusError::Failed, QStringLiteral("cannot record to %1").arg(m_record));
        else if (m_ntp)
            sendErrorReply(QStringLiteral("org.freedesktop.timedate1.AutomaticTimeSyncEnabled"),
                           QStringLiteral("Automatic time synchronization is enabled"));
    }

private:
    bool m_ntp;
    QString m_record;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 2 || (args[0] != "on" && args[0] != "off")) {
        std::fprintf(stderr, "usage: quorvel_faketimedated on|off RECORD\n");
        return 2;
    }
    QDBusConnection bus = QDBusConnection::systemBus();
    FakeTimedated service(args[0] == "on", args[1]);
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/timedate1"), &service,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties)
        || !bus.registerService(QStringLiteral("org.freedesktop.timedate1"))) {
        std::fprintf(stderr, "cannot serve org.freedesktop.timedate1: %s\n",
                     bus.lastError().message().toLocal8Bit().constData());
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

#include "FakeTimedated.moc"
