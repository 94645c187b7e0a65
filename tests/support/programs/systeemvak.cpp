// A tray host for tests, as a desktop panel has one: a StatusNotifierWatcher
// on the session bus (DBUS_SESSION_BUS_ADDRESS) that is its own host. It
// answers introspection as Qt expects before it uses a watcher, prints
// "klaar" once it owns the name, and "item <bus name> <object path>" for
// every item that registers. It exits 2 when the name is taken.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QStringList>

#include <cstdio>

class Watcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostGeregistreerd)
    Q_PROPERTY(int ProtocolVersion READ protocolVersie)

public:
    QStringList items() const { return m_items; }
    bool hostGeregistreerd() const { return true; }
    int protocolVersie() const { return 0; }

public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString& dienst, const QDBusMessage& bericht)
    {
        // A path registers an item of the sender; a bus name one at the usual path.
        const bool isPad = dienst.startsWith(QLatin1Char('/'));
        const QString naam = isPad ? bericht.service() : dienst;
        const QString pad = isPad ? dienst : QStringLiteral("/StatusNotifierItem");
        m_items.append(naam + pad);
        std::printf("item %s %s\n", qPrintable(naam), qPrintable(pad));
        std::fflush(stdout);
        Q_EMIT StatusNotifierItemRegistered(naam + pad);
    }
    void RegisterStatusNotifierHost(const QString&) {}

Q_SIGNALS:
    void StatusNotifierItemRegistered(const QString& item);
    void StatusNotifierItemUnregistered(const QString& item);
    void StatusNotifierHostRegistered();

private:
    QStringList m_items;
};

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    Watcher watcher;
    if (!bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher, QDBusConnection::ExportAllContents)
        || !bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")))
        return 2;
    Q_EMIT watcher.StatusNotifierHostRegistered();
    std::printf("klaar\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

#include "systeemvak.moc"
