#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>

#include <optional>

// A D-Bus session of its own for one test: a dbus-daemon that stops with
// this object, so that what the test puts on it (a tray host, say) is seen
// by the processes it starts and by no other test. Nothing is started on
// demand there: no keyring, no portal.
class PriveBus {
public:
    PriveBus();
    ~PriveBus();
    PriveBus(const PriveBus&) = delete;
    PriveBus& operator=(const PriveBus&) = delete;

    // Empty when the daemon would not start.
    QString adres() const { return m_adres; }
    // The test's own connection to the bus.
    QDBusConnection verbinding() const;
    // The environment of the caller with this bus as the session bus.
    QProcessEnvironment omgeving() const;

    // A tray host on this bus (the fixture program "systeemvak"), ready when
    // this returns true. Its items show as "item <bus name> <path>" lines.
    bool startSysteemvak();
    QProcess& systeemvak() { return m_systeemvak; }
    // The first item that registered with the tray host: bus name and path.
    std::optional<std::pair<QString, QString>> item(int limietMs);

private:
    QProcess m_daemon;
    QProcess m_systeemvak;
    QString m_adres;
    QString m_naam;
    QByteArray m_uitvoer;
};
