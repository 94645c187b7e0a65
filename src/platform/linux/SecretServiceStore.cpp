#include "platform/linux/SecretServiceStore.h"

#include "base/Signaal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QStringDecoder>

#include <qt6keychain/keychain.h>

#include <memory>

namespace {

struct LaterWeg {
    void operator()(QObject* o) const { o->deleteLater(); }
};
template <typename T>
using Baan = std::unique_ptr<T, LaterWeg>;

template <typename Job>
Baan<Job> maakJob(const QString& service, const QString& account)
{
    Baan<Job> job(new Job(service));
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(account);
    return job;
}

QCoro::Task<> voerUit(QKeychain::Job* job)
{
    WachtOpSignaal klaar(job, &QKeychain::Job::finished);
    job->start();
    co_await klaar;
}

// In our own words: the library's texts are English.
QString reden(const QKeychain::Job& job)
{
    QString uitleg;
    switch (job.error()) {
    case QKeychain::EntryNotFound:
        uitleg = QStringLiteral("niet gevonden");
        break;
    case QKeychain::CouldNotDeleteEntry:
        uitleg = QStringLiteral("kon niet worden verwijderd");
        break;
    case QKeychain::AccessDeniedByUser:
        uitleg = QStringLiteral("toegang geweigerd door de gebruiker");
        break;
    case QKeychain::AccessDenied:
        uitleg = QStringLiteral("geen toegang (vergrendeld?)");
        break;
    case QKeychain::NoBackendAvailable:
        uitleg = QStringLiteral("geen sleutelbos-dienst gevonden");
        break;
    case QKeychain::NotImplemented:
        uitleg = QStringLiteral("niet beschikbaar op dit systeem");
        break;
    case QKeychain::NoError:
    case QKeychain::OtherError:
        uitleg = QStringLiteral("onbekende fout");
        break;
    }
    return QStringLiteral("sleutelbos gaf fout %1: %2").arg(QString::number(int(job.error())), uitleg);
}

const QString secretsDienst = QStringLiteral("org.freedesktop.secrets");

// One asynchronous D-Bus call to the Secret Service; an invalid message on failure.
QCoro::Task<QDBusMessage> vraag(QDBusMessage bericht)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        co_return QDBusMessage::createError(QStringLiteral("velmor.GeenBus"), QString());
    Baan<QDBusPendingCallWatcher> wachter(new QDBusPendingCallWatcher(bus.asyncCall(bericht, 10000)));
    WachtOpSignaal klaar(wachter.get(), &QDBusPendingCallWatcher::finished);
    co_await klaar;
    co_return wachter->reply();
}

} // namespace

QCoro::Task<SecretStore::Lezing> SecretServiceStore::lees(QString service, QString account)
{
    auto job = maakJob<QKeychain::ReadPasswordJob>(service, account);
    QPointer<SecretServiceStore> zelf(this);
    auto klaar = voerUit(job.get());
    co_await klaar;
    switch (job->error()) {
    case QKeychain::NoError:
        co_return Gevonden{job->binaryData()};
    case QKeychain::EntryNotFound: {
        if (!zelf)
            co_return Mislukt{QStringLiteral("afgesloten")};
        auto probe = zelf->waaromOnbetrouwbaar();
        const QString waarom = co_await probe;
        if (waarom.isEmpty())
            co_return NietGevonden{};
        co_return Mislukt{waarom};
    }
    default:
        co_return Mislukt{reden(*job)};
    }
}

QCoro::Task<SecretStore::Uitkomst> SecretServiceStore::schrijf(QString service, QString account, QByteArray waarde)
{
    auto job = maakJob<QKeychain::WritePasswordJob>(service, account);
    // Text stays readable for other Secret Service tools; anything else goes in as bytes.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString tekst = utf8(waarde);
    if (utf8.hasError())
        job->setBinaryData(waarde);
    else
        job->setTextData(tekst);
    auto klaar = voerUit(job.get());
    co_await klaar;
    if (job->error() != QKeychain::NoError)
        co_return Mislukt{reden(*job)};
    co_return Gelukt{};
}

QCoro::Task<SecretStore::Uitkomst> SecretServiceStore::verwijder(QString service, QString account)
{
    auto job = maakJob<QKeychain::DeletePasswordJob>(service, account);
    auto klaar = voerUit(job.get());
    co_await klaar;
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        co_return Mislukt{reden(*job)};
    co_return Gelukt{};
}

QCoro::Task<QString> SecretServiceStore::waaromOnbetrouwbaar()
{
    // QtKeychain writes to the collection behind the alias "default"; its
    // "not found" means something only while that collection is open. The
    // questions never start a keyring: one that is not running did not answer.
    auto alias =
        QDBusMessage::createMethodCall(secretsDienst, QStringLiteral("/org/freedesktop/secrets"),
                                       QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("ReadAlias"));
    alias << QStringLiteral("default");
    alias.setAutoStartService(false);
    auto aliasVraag = vraag(alias);
    const QDBusMessage aliasAntwoord = co_await aliasVraag;
    if (aliasAntwoord.type() == QDBusMessage::ErrorMessage
        && (aliasAntwoord.errorName() == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")
            || aliasAntwoord.errorName() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")))
        co_return QString(); // QtKeychain answered from another backend (KWallet)
    if (aliasAntwoord.type() != QDBusMessage::ReplyMessage || aliasAntwoord.arguments().isEmpty())
        co_return QStringLiteral("Secret Service niet bereikbaar");
    const QString pad = qvariant_cast<QDBusObjectPath>(aliasAntwoord.arguments().constFirst()).path();
    if (pad.isEmpty() || pad == QLatin1String("/"))
        co_return QStringLiteral("geen standaardsleutelbos");

    auto slot = QDBusMessage::createMethodCall(secretsDienst, pad, QStringLiteral("org.freedesktop.DBus.Properties"),
                                               QStringLiteral("Get"));
    slot << QStringLiteral("org.freedesktop.Secret.Collection") << QStringLiteral("Locked");
    slot.setAutoStartService(false);
    auto slotVraag = vraag(slot);
    const QDBusMessage slotAntwoord = co_await slotVraag;
    if (slotAntwoord.type() != QDBusMessage::ReplyMessage || slotAntwoord.arguments().isEmpty())
        co_return QStringLiteral("staat van de sleutelbos onbekend");
    const QVariant locked = qvariant_cast<QDBusVariant>(slotAntwoord.arguments().constFirst()).variant();
    if (locked.toBool())
        co_return QStringLiteral("sleutelbos vergrendeld");
    co_return QString();
}

SecretStore& SecretStore::systeem()
{
    static auto* store = new SecretServiceStore;
    return *store;
}
