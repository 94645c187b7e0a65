/*
 * Fetches a version manifest over HTTP, judges it against the running version and keeps a newer
 * one for the QML side. start() runs the first check and sets off a chain of timers, each planning
 * the next before it checks. A check runs from kijk() through haal(), which does the network work,
 * to lees(), which judges status and body. Only a Nieuw result changes state: a failed check
 * leaves an earlier found version standing.
 */
#include "service/UpdateControle.h"

#include "base/Adressen.h"
#include "base/Log.h"
#include "base/Signaal.h"
#include "platform/Workspace.h"
#include "service/Antwoordgrens.h"
#include "service/VelmorClient.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QQmlEngine>
#include <QRegularExpression>

namespace {

// The download address of an entry: "download" made absolute against the
// manifest's address, as long as it is an address the browser may be sent
// to; anything else gives the manifest's folder.
QUrl downloadAdres(const QUrl& manifest, const QJsonValue& download)
{
    // Resolving "." drops the last path segment: a manifest at /app/versie.json gives /app/.
    const QUrl map = manifest.resolved(QUrl(QStringLiteral(".")));
    const QString tekst = download.toString();
    if (!download.isString() || tekst.isEmpty())
        return map;
    const QUrl relatief(tekst, QUrl::StrictMode);
    if (!relatief.isValid())
        return map;
    const QUrl absoluut = manifest.resolved(relatief);
    // Checked after resolving, because a full address in "download" replaces the manifest's scheme
    // and host altogether.
    return VelmorClient::adres(absoluut.toString(QUrl::FullyEncoded), {}).value_or(map);
}

// A piece counts whole or not at all: "3rc1" gives 0, not 3. Digits too large for a qlonglong also
// give 0.
qlonglong stukWaarde(const QString& stuk)
{
    static const QRegularExpression geheelGetal(QStringLiteral("^[+-]?[0-9]+$"));
    if (!geheelGetal.match(stuk).hasMatch())
        return 0;
    bool ok = false;
    const qlonglong waarde = stuk.toLongLong(&ok);
    return ok ? waarde : 0;
}

} // namespace

UpdateControle::UpdateControle(std::optional<QUrl> adres, QString huidige, Workspace& workspace, Klok& klok,
                               QObject* ouder)
    : QObject(ouder), m_adres(std::move(adres)), m_huidige(std::move(huidige)), m_workspace(workspace), m_klok(klok)
{}

UpdateControle& UpdateControle::shared()
{
    static auto* controle = [] {
        std::optional<QString> omgeving;
        // A variable set to an empty text still counts as set, so it goes through the check in
        // adresUit() and does not fall back to the built-in address.
        if (qEnvironmentVariableIsSet("VELMOR_CALL_VERSIE_URL"))
            omgeving = qEnvironmentVariable("VELMOR_CALL_VERSIE_URL");
        return new UpdateControle(adresUit(omgeving), versieVan(QCoreApplication::applicationVersion()),
                                  Workspace::systeem());
    }();
    return *controle;
}

UpdateControle* UpdateControle::create(QQmlEngine*, QJSEngine*)
{
    auto* controle = &shared();
    // Without this the QML engine would take ownership and delete the object that shared() keeps
    // handing out.
    QQmlEngine::setObjectOwnership(controle, QQmlEngine::CppOwnership);
    return controle;
}

std::optional<QUrl> UpdateControle::adresUit(const std::optional<QString>& omgeving)
{
    if (!omgeving)
        return QUrl(QString(Adressen::versieManifest));
    if (auto adres = VelmorClient::adres(*omgeving, {}))
        return adres;
    print(QStringLiteral("[update] VELMOR_CALL_VERSIE_URL is geen https-adres: de update-controle staat uit"));
    return std::nullopt;
}

// Against "0", any manifest version with a piece above zero counts as newer.
QString UpdateControle::versieVan(const QString& gebouwd) { return gebouwd.isEmpty() ? QStringLiteral("0") : gebouwd; }

void UpdateControle::start()
{
    // A second pass would start a second chain of timers beside the first.
    if (m_gestart)
        return;
    m_gestart = true;
    kijk();
    planVolgende();
}

void UpdateControle::planVolgende()
{
    // Planned when one is due, so the rhythm stays daily however long a
    // check takes; a slow check is never cut short by the next.
    QPointer<UpdateControle> zelf(this);
    m_klok.plan(interval, [zelf] {
        if (!zelf)
            return;
        zelf->planVolgende();
        zelf->kijk();
    });
}

QCoro::Task<> UpdateControle::kijk()
{
    if (!m_adres)
        co_return;
    QPointer<UpdateControle> zelf(this);
    auto halen = haal(*m_adres, m_huidige, m_klok);
    const Uitslag uitslag = co_await halen;
    const auto* nieuw = std::get_if<Nieuw>(&uitslag);
    // The order matters: m_nieuw may be read only once zelf is known to be alive. The comparison
    // covers version and download address, so a repeat of the same find stays silent, while a new
    // address for the same version is published again.
    if (!zelf || !nieuw || m_nieuw == *nieuw)
        co_return;
    m_nieuw = *nieuw;
    print(QStringLiteral("[update] nieuwe versie ") + ontsnapt(nieuw->versie) + QStringLiteral(" beschikbaar"));
    Q_EMIT nieuwGewijzigd();
}

void UpdateControle::openDownload()
{
    if (m_nieuw)
        m_workspace.openAdres(m_nieuw->download);
}

QCoro::Task<UpdateControle::Uitslag> UpdateControle::haal(QUrl adres, QString huidige, Klok& klok)
{
    if (!VelmorClient::adres(adres.toString(QUrl::FullyEncoded), {}))
        co_return Mislukt{QStringLiteral("geen https-adres")};

    // This resumes inside the reply's own signal: the manager and its reply
    // go only once that is over.
    std::unique_ptr<QNetworkAccessManager, void (*)(QObject*)> net(new QNetworkAccessManager,
                                                                   [](QObject* o) { o->deleteLater(); });
    // A redirect is not followed but ends as a failure such as "HTTP 302", so the fetch never
    // moves on to an address that has not passed the check above.
    net->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    QNetworkRequest verzoek(adres);
    verzoek.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // A line break in a header value would become a header of its own.
    QString versie = huidige;
    versie.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    verzoek.setRawHeader("User-Agent", "Velmor Call/" + versie.toUtf8() + " (Linux)");

    QPointer<QNetworkReply> reply = net->get(verzoek);
    WachtOpSignaal klaar(reply.data(), &QNetworkReply::finished);
    // Refused as it comes in: a manifest is a few hundred bytes, and what
    // is read whole is read on the GUI thread.
    const std::shared_ptr<const bool> teGroot = Antwoordgrens::bewaak(reply, Antwoordgrens::manifest);
    // Shared with the timer's callback. abort() makes the reply emit finished, so a time-out ends
    // the wait below by the same route as an answer, and only this flag tells them apart.
    auto verlopen = std::make_shared<bool>(false);
    const quint64 wekker = klok.plan(tijdslimiet, [verlopen, reply] {
        *verlopen = true;
        if (reply)
            reply->abort();
    });
    co_await klaar;
    klok.schrap(wekker);

    // Both flags come before the status: a reply cut off halfway may already carry status 200, and
    // its partial body would then be read as a manifest.
    if (*teGroot)
        co_return Mislukt{QStringLiteral("manifest groter dan %1 KB").arg(Antwoordgrens::manifest / 1024)};
    if (*verlopen)
        co_return Mislukt{QStringLiteral("geen antwoord binnen %1 seconden").arg(tijdslimiet.count())};
    // No status means no HTTP answer came at all. A reply that is gone gives the same invalid
    // value, so readAll() below is reached only with a live one.
    const QVariant status = reply ? reply->attribute(QNetworkRequest::HttpStatusCodeAttribute) : QVariant();
    if (!status.isValid())
        co_return Mislukt{QStringLiteral("geen verbinding")};
    co_return lees(adres, huidige, status.toInt(), reply->readAll());
}

UpdateControle::Uitslag UpdateControle::lees(const QUrl& adres, const QString& huidige, int status,
                                             const QByteArray& body)
{
    if (status != 200)
        return Mislukt{QStringLiteral("HTTP %1").arg(status)};
    QJsonParseError fout;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &fout);
    if (fout.error != QJsonParseError::NoError || !doc.isObject())
        return Mislukt{QStringLiteral("geen JSON")};
    // A missing or wrongly typed "linux" becomes an empty object here, and so fails the version
    // test below.
    const QJsonObject linux = doc.object().value(QLatin1String("linux")).toObject();
    const QJsonValue versie = linux.value(QLatin1String("versie"));
    if (!versie.isString())
        return Mislukt{QStringLiteral("geen versie voor linux")};
    if (!isNieuwer(versie.toString(), huidige))
        return GeenNieuwere{};
    return Nieuw{versie.toString(), downloadAdres(adres, linux.value(QLatin1String("download")))};
}

// The first differing piece decides, by number and not by text: "1.10" is newer than "1.9" because
// 10 > 9. Empty pieces are dropped, so "1..2" reads as "1.2".
bool UpdateControle::isNieuwer(const QString& a, const QString& dan)
{
    const QStringList x = a.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    const QStringList y = dan.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < std::max(x.size(), y.size()); ++i) {
        const qlonglong p = i < x.size() ? stukWaarde(x[i]) : 0;
        const qlonglong q = i < y.size() ? stukWaarde(y[i]) : 0;
        if (p != q)
            return p > q;
    }
    // Equal throughout, as with "2.0" and "2": not newer.
    return false;
}
