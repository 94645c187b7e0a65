#include "platform/linux/LinuxSysteemvak.h"
#include "platform/linux/X11Display.h"

#include "base/XdgMappen.h"

#include <QByteArray>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QSaveFile>

// Xlib last: its macros (None, Bool, Status) clash with Qt's names.
#include <X11/Xlib.h>

LinuxSysteemvak::LinuxSysteemvak(QDBusConnection bus, QObject* ouder) : Systeemvak(ouder), m_bus(std::move(bus))
{
    m_dienst = new QDBusServiceWatcher(
        QString::fromLatin1(watcher), m_bus,
        QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration, this);
    connect(m_dienst, &QDBusServiceWatcher::serviceRegistered, this, &LinuxSysteemvak::leesHost);
    connect(m_dienst, &QDBusServiceWatcher::serviceUnregistered, this, [this] { zet(m_statusNotifier, false); });
    m_bus.connect(QString::fromLatin1(watcher), QString::fromLatin1(watcherPad), QString::fromLatin1(watcher),
                  QStringLiteral("StatusNotifierHostRegistered"), this, SLOT(leesHost()));
    leesHost();

    if (x11Display()) {
        m_xembedTimer.setInterval(1000);
        connect(&m_xembedTimer, &QTimer::timeout, this, &LinuxSysteemvak::kijkXEmbed);
        m_xembedTimer.start();
        kijkXEmbed();
    }
}

void LinuxSysteemvak::leesHost()
{
    // The property Qt reads before it uses the watcher; asked without
    // blocking, and without introspection.
    QDBusMessage vraag =
        QDBusMessage::createMethodCall(QString::fromLatin1(watcher), QString::fromLatin1(watcherPad),
                                       QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    vraag << QString::fromLatin1(watcher) << QStringLiteral("IsStatusNotifierHostRegistered");
    auto* wacht = new QDBusPendingCallWatcher(m_bus.asyncCall(vraag), this);
    connect(wacht, &QDBusPendingCallWatcher::finished, this, [this, wacht] {
        wacht->deleteLater();
        const QDBusPendingReply<QDBusVariant> antwoord = *wacht;
        zet(m_statusNotifier, !antwoord.isError() && antwoord.value().variant().toBool());
    });
}

void LinuxSysteemvak::kijkXEmbed()
{
    // A tray found is a tray used: Qt's own code follows it from then on.
    if (aanwezig()) {
        m_xembedTimer.stop();
        return;
    }
    Display* dpy = x11Display();
    const QByteArray naam = "_NET_SYSTEM_TRAY_S" + QByteArray::number(DefaultScreen(dpy));
    if (XGetSelectionOwner(dpy, XInternAtom(dpy, naam.constData(), False)) == 0)
        return;
    m_xembedTimer.stop();
    zet(m_xembed, true);
}

void LinuxSysteemvak::zet(bool& vlag, bool waarde)
{
    const bool was = aanwezig();
    vlag = waarde;
    if (aanwezig() != was)
        Q_EMIT aanwezigGewijzigd();
}

void LinuxSysteemvak::zetSymbool(const QString& naam, const QByteArray& svg)
{
    const QString map = XdgMappen::data() + QStringLiteral("/icons/hicolor/scalable/apps");
    const QString pad = map + QLatin1Char('/') + naam + QStringLiteral(".svg");
    QFile bestaand(pad);
    if (bestaand.open(QIODevice::ReadOnly) && bestaand.readAll() == svg)
        return;
    QSaveFile bestand(pad);
    if (QDir().mkpath(map) && bestand.open(QIODevice::WriteOnly)) {
        bestand.write(svg);
        bestand.commit();
    }
}

Systeemvak& Systeemvak::systeem()
{
    static auto* vak = new LinuxSysteemvak(QDBusConnection::sessionBus());
    return *vak;
}
