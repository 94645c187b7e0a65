#include "Aanmelding.h"
#include "LogVanger.h"
#include "NepSecretStore.h"
#include "NepWorkspace.h"
#include "TestOmgeving.h"
#include "VelmorDienst.h"
#include "base/Instellingen.h"
#include "platform/linux/Processen.h"
#include "platform/linux/XdgWorkspace.h"
#include "service/Kluis.h"
#include "service/VelmorOAuth.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using namespace std::chrono_literals;
using Antwoord = VelmorDienst::Antwoord;
using Toegang = OAuthBron::Toegang;

namespace {

const QString verlopen = QStringLiteral("De koppeling met Velmor is verlopen of ingetrokken. Koppel opnieuw.");

// A sign-in on a virtual clock with its own settings and vault, against a fresh
// stand-in whose address is the issuer, and a browser that follows redirects.
struct Opstelling {
    VirtueleKlok klok;
    QTemporaryDir map;
    Instellingen instellingen{map.filePath("velmor.conf")};
    NepSecretStore nep;
    SecretStore& opslag;
    Kluis kluis{opslag};
    VelmorDienst dienst{klok};
    Browser browser;
    std::unique_ptr<VelmorOAuth> oauth;
    std::unique_ptr<QSignalSpy> koppeling;

    // `eersteStart`: the sign-in state has never been recorded.
    explicit Opstelling(bool eersteStart = false, SecretStore* echt = nullptr) : opslag(echt ? *echt : nep)
    {
        dienst.start();
        if (!eersteStart)
            instellingen.setVelmorOAuthGekoppeld(false);
    }

    VelmorOAuth& maak()
    {
        oauth = std::make_unique<VelmorOAuth>(instellingen, kluis, browser, dienst.adres(), klok);
        koppeling = std::make_unique<QSignalSpy>(oauth.get(), &OAuthBron::koppelingGewijzigd);
        return *oauth;
    }

    // A whole sign-in; true when it ended without an error.
    bool koppelIn()
    {
        if (!oauth)
            maak();
        oauth->koppel();
        if (!QTest::qWaitFor([&] { return !oauth->bezig(); }, 10000))
            return false;
        return oauth->fout().isEmpty();
    }

    Toegang token() { return QCoro::waitFor(oauth->geldigToken()); }

    std::optional<QString> inKluis(const QString& naam) { return QCoro::waitFor(kluis.getAsync(naam)); }
    // Read anew from the store, past the vault's memory.
    std::optional<QString> inOpslag(const QString& naam)
    {
        Kluis vers(opslag);
        return QCoro::waitFor(vers.getAsync(naam));
    }

    QList<VelmorDienst::Verzoek> tokenVerzoeken(const QString& soort) const
    {
        QList<VelmorDienst::Verzoek> uit;
        for (const auto& v : dienst.verzoeken("/token"))
            if (v.formulier().value("grant_type") == soort)
                uit << v;
        return uit;
    }

    double verloopt() const { return instellingen.velmorAccessExp().value_or(-1); }
    double nuPlus(int seconden) const { return double(klok.nu().toSecsSinceEpoch() + seconden); }
};

QString tekst(const Toegang& t)
{
    if (const auto* fout = std::get_if<OAuthBron::Fout>(&t))
        return fout->tekst;
    return QStringLiteral("token ") + std::get<QString>(t);
}

// Keeps a task's outcome once it has one, for tests that move time in between.
template <typename T>
QCoro::Task<> bewaar(QCoro::Task<T> taak, std::optional<T>* uit)
{
    QCoro::Task<T> t = std::move(taak);
    T waarde = co_await t;
    *uit = std::move(waarde);
}

bool kanVerbinden(quint16 poort)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, poort);
    return socket.waitForConnected(2000);
}

QString base64url(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

bool isBase64url(const QString& tekst, int lengte)
{
    return QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]{%1}$").arg(lengte)).match(tekst).hasMatch();
}

} // namespace

Q_DECLARE_METATYPE(VelmorDienst::Antwoord)
Q_DECLARE_METATYPE(std::optional<bool>)
Q_DECLARE_METATYPE(std::optional<QString>)

class TestVelmorOAuth : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void heleKoppelingMetEchteSleutelbos()
    {
        VEREIS_DIENST(Sleutelbos);
        EigenSleutelbos sleutelbos;
        Opstelling o(false, &sleutelbos);
        LogVanger log;
        VelmorOAuth& oauth = o.maak();
        QSignalSpy voren(&oauth, &VelmorOAuth::naarVoren);

        oauth.koppel();
        QVERIFY(oauth.bezig());
        QVERIFY(QTest::qWaitFor([&] { return !oauth.bezig(); }, 10000));
        QCOMPARE(oauth.fout(), QString());
        QVERIFY(oauth.gekoppeld());
        QVERIFY(o.instellingen.velmorOAuthGekoppeld());
        QCOMPARE(o.koppeling->count(), 1);
        QCOMPARE(voren.count(), 1);
        QTRY_VERIFY(o.browser.pagina);
        QVERIFY(o.browser.pagina->contains("<h2>Gekoppeld met Velmor</h2>"));

        // Registration: no port in the redirect address.
        const auto registraties = o.dienst.verzoeken("/register");
        QCOMPARE(registraties.size(), 1);
        QCOMPARE(registraties[0].header("Content-Type"), QByteArray("application/json"));
        const QJsonObject aanvraag = registraties[0].json();
        QVERIFY(aanvraag.value("client_name").toString().startsWith("Velmor Call ("));
        QVERIFY(aanvraag.value("client_name").toString().endsWith(")"));
        QCOMPARE(aanvraag.value("redirect_uris"), QJsonArray{"http://127.0.0.1/callback"});
        QCOMPARE(aanvraag.value("grant_types"), (QJsonArray{"authorization_code", "refresh_token"}));
        QCOMPARE(aanvraag.value("response_types"), QJsonArray{"code"});
        QCOMPARE(aanvraag.value("token_endpoint_auth_method"), QJsonValue("none"));
        QCOMPARE(aanvraag.size(), 5);
        const QString client = o.dienst.geregistreerdeClients().value(0);
        QCOMPARE(o.instellingen.velmorClientID(), client);

        // Authorization, as the browser opened it.
        const auto autorisaties = o.dienst.verzoeken("/authorize");
        QCOMPARE(autorisaties.size(), 1);
        const QUrlQuery items = autorisaties[0].query;
        QStringList namen;
        for (const auto& [naam, waarde] : items.queryItems())
            namen << naam;
        QCOMPARE(namen,
                 (QStringList{"response_type", "client_id", "redirect_uri", "scope", "state", "code_challenge",
                              "code_challenge_method", "resource"}));
        auto item = [&](const char* naam) { return items.queryItemValue(naam, QUrl::FullyDecoded); };
        QCOMPARE(item("response_type"), QStringLiteral("code"));
        QCOMPARE(item("client_id"), client);
        const QUrl terug(item("redirect_uri"));
        QCOMPARE(terug.toString(QUrl::RemovePort), QStringLiteral("http://127.0.0.1/callback"));
        QVERIFY(terug.port() > 0);
        QCOMPARE(item("scope"), QStringLiteral("velmor.lezen"));
        QVERIFY(isBase64url(item("state"), 32));
        QVERIFY(isBase64url(item("code_challenge"), 43));
        QCOMPARE(item("code_challenge_method"), QStringLiteral("S256"));
        QCOMPARE(item("resource"), o.dienst.adres() + "/mcp");

        // The code exchange, with the verifier behind the challenge.
        const auto wissels = o.tokenVerzoeken("authorization_code");
        QCOMPARE(wissels.size(), 1);
        QCOMPARE(wissels[0].header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        const auto formulier = wissels[0].formulier();
        QCOMPARE(formulier.keys(),
                 (QStringList{"client_id", "code", "code_verifier", "grant_type", "redirect_uri", "resource"}));
        QVERIFY(formulier.value("code").startsWith("code-"));
        QCOMPARE(formulier.value("redirect_uri"), terug.toString());
        QCOMPARE(formulier.value("client_id"), client);
        QCOMPARE(formulier.value("resource"), o.dienst.adres() + "/mcp");
        const QString verifier = formulier.value("code_verifier");
        QVERIFY(isBase64url(verifier, 64));
        QCOMPARE(base64url(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256)),
                 item("code_challenge"));

        // The tokens, in the real vault and in use.
        const QString access = o.dienst.uitgegevenToegang().value(0);
        QTRY_COMPARE(o.inOpslag("velmor-access"), access);
        QTRY_VERIFY(o.inOpslag("velmor-refresh").value_or(QString()).startsWith("vlm_rt_"));
        QCOMPARE(o.verloopt(), o.nuPlus(3600));
        QCOMPARE(tekst(o.token()), "token " + access);
        QCOMPARE(o.dienst.verzoeken("/token").size(), 1);
        // The sign-in writes no log lines.
        QCOMPARE(log.regels(), QStringList());
    }

    void callbacks_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("fout"); // empty: signed in
        QTest::addColumn<bool>("clientBlijft");

        const QString state = QStringLiteral("Onverwacht antwoord (state klopt niet)");
        QTest::newRow("zoals doorgestuurd") << ""
                                            << "" << true;
        QTest::newRow("code dubbel: de eerste telt") << "code={code}&code=nep&state={state}&iss={iss}"
                                                     << "" << true;
        QTest::newRow("zonder iss") << "code={code}&state={state}"
                                    << "" << true;
        QTest::newRow("state ontbreekt") << "code={code}&iss={iss}" << state << true;
        QTest::newRow("state anders") << "code={code}&state=x{state}&iss={iss}" << state << true;
        QTest::newRow("iss met slash erachter") << "code={code}&state={state}&iss={iss}/"
                                                << "Antwoord van een onbekende server" << true;
        QTest::newRow("geweigerd") << "error=access_denied&error_description=Nee&state={state}&iss={iss}"
                                   << "Je hebt de koppeling geweigerd" << true;
        QTest::newRow("fout met uitleg") << "error=server_error&error_description=Even%20niet&state={state}"
                                         << "Even niet" << true;
        QTest::newRow("fout zonder uitleg") << "error=temporarily_unavailable&state={state}"
                                            << "temporarily_unavailable" << true;
        QTest::newRow("fout met verkeerde state")
            << "error=invalid_client&error_description=Kies%20mij&state=nep&iss={iss}" << state << true;
        QTest::newRow("fout van een vreemde server")
            << "error=invalid_client&state={state}&iss=https%3A%2F%2Felders.example"
            << "Antwoord van een onbekende server" << true;
        QTest::newRow("geen code") << "state={state}&iss={iss}"
                                   << "Geen code ontvangen" << true;
        QTest::newRow("client onbekend") << "error=invalid_client&state={state}&iss={iss}"
                                         << "invalid_client" << false;
        QTest::newRow("client niet toegestaan") << "error=unauthorized_client&state={state}"
                                                << "unauthorized_client" << false;
    }

    void callbacks()
    {
        QFETCH(QString, query);
        QFETCH(QString, fout);
        QFETCH(bool, clientBlijft);
        Opstelling o;
        o.browser.callbackQuery = query;
        VelmorOAuth& oauth = o.maak();

        QCOMPARE(o.koppelIn(), fout.isEmpty());
        QCOMPARE(oauth.fout(), fout);
        QCOMPARE(oauth.gekoppeld(), fout.isEmpty());
        QCOMPARE(o.koppeling->count(), fout.isEmpty() ? 1 : 0);
        QCOMPARE(o.tokenVerzoeken("authorization_code").size(), fout.isEmpty() ? 1 : 0);
        QCOMPARE(o.instellingen.velmorClientID().has_value(), clientBlijft);
        // The page says the link worked only when it did.
        QTRY_VERIFY(o.browser.pagina);
        QCOMPARE(o.browser.pagina->contains("<h2>Gekoppeld met Velmor</h2>"), fout.isEmpty());
    }

    void opgeslagenClientWordtGebruikt()
    {
        Opstelling o;
        // Even an empty id counts as stored; the service does not know it.
        o.instellingen.zet("velmorClientID", QString());
        QVERIFY(!o.koppelIn());
        QCOMPARE(o.oauth->fout(), QStringLiteral("invalid_client"));
        QVERIFY(o.dienst.verzoeken("/register").isEmpty());
        QCOMPARE(QUrlQuery(o.browser.geopend.value(0)).queryItemValue("client_id"), QString());

        // Forgotten after that answer: the next sign-in registers again.
        QVERIFY(o.koppelIn());
        QCOMPARE(o.dienst.verzoeken("/register").size(), 1);
    }

    void geweigerdeCodeLaatDeSessieStaan()
    {
        Opstelling o;
        QVERIFY(o.koppelIn());
        const QString eerste = o.dienst.uitgegevenToegang().value(0);
        const auto refresh = o.inKluis("velmor-refresh");
        o.dienst.zetRegel([](const VelmorDienst::Verzoek& v) -> std::optional<Antwoord> {
            if (v.formulier().value("grant_type") != QLatin1String("authorization_code"))
                return std::nullopt;
            return Antwoord::json(400, QJsonObject{{"error", "invalid_grant"}});
        });

        QVERIFY(!o.koppelIn());
        QCOMPARE(o.oauth->fout(), verlopen);
        QVERIFY(o.oauth->gekoppeld());
        QCOMPARE(o.inKluis("velmor-access"), eerste);
        QCOMPARE(o.inKluis("velmor-refresh"), refresh);
        QCOMPARE(tekst(o.token()), "token " + eerste);
    }

    void registratieMislukt_data()
    {
        QTest::addColumn<Antwoord>("antwoord");
        QTest::addColumn<QString>("fout");

        QTest::newRow("200 in plaats van 201")
            << Antwoord::json(200, QJsonObject{{"client_id", "c1"}}) << "Registreren bij Velmor mislukt";
        QTest::newRow("201 zonder client_id") << Antwoord::json(201, QJsonObject{}) << "Registreren bij Velmor mislukt";
        QTest::newRow("201 zonder json") << Antwoord::ruw(201, "text/plain", "c1") << "Registreren bij Velmor mislukt";
        QTest::newRow("fout met uitleg") << Antwoord::json(
            400, QJsonObject{{"error", "invalid_redirect_uri"}, {"error_description", "Mag niet"}})
                                         << "Mag niet";
        QTest::newRow("doorgestuurd") << Antwoord::doorsturen(307, "http://127.0.0.1:9/register")
                                      << "Registreren bij Velmor mislukt";
        QTest::newRow("verbinding weg") << Antwoord::zonderAntwoord() << "Geen verbinding met Velmor";
    }

    void registratieMislukt()
    {
        QFETCH(Antwoord, antwoord);
        QFETCH(QString, fout);
        Opstelling o;
        // Every attempt, as Qt may retry on a fresh connection by itself.
        o.dienst.zetRegel([antwoord](const VelmorDienst::Verzoek& v) {
            return v.pad == QLatin1String("/register") ? std::optional(antwoord) : std::nullopt;
        });
        QVERIFY(!o.koppelIn());
        QCOMPARE(o.oauth->fout(), fout);
        QVERIFY(!o.instellingen.velmorClientID());
        QVERIFY(o.browser.geopend.isEmpty());
    }

    void browserOpentNiet()
    {
        Opstelling o;
        o.browser.lukt = false;
        VelmorOAuth& oauth = o.maak();
        oauth.koppel();
        // At once, not after the five minutes the wait would take.
        QVERIFY(QTest::qWaitFor([&] { return !oauth.bezig(); }, 10000));
        QCOMPARE(oauth.fout(), QStringLiteral("De browser kon niet worden geopend"));
        QVERIFY(!kanVerbinden(quint16(o.browser.terug().port())));
    }

    // The desktop's own opener, a stand-in xdg-open alone on the PATH. One
    // that gives up (exit 3: no browser set) ends the sign-in at once with
    // the sentence, on a clock that never moves; so does a missing one. One
    // that opened the browser (exit 0) leaves the sign-in waiting for it.
    void browserOpener_data()
    {
        QTest::addColumn<QString>("opener"); // how the stand-in ends; null: there is none
        QTest::newRow("xdg-open exits 3") << "exit 3";
        QTest::newRow("no xdg-open") << QString();
        QTest::newRow("xdg-open exits 0") << "exit 0";
    }
    void browserOpener()
    {
        QFETCH(QString, opener);
        QTemporaryDir bin;
        const QString gestart = bin.filePath(QStringLiteral("gestart"));
        if (!opener.isNull()) {
            QFile script(bin.filePath(QStringLiteral("xdg-open")));
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\nprintf '%s\\n%s\\n' \"$$\" \"$1\" > '" + gestart.toUtf8() + "'\n" + opener.toUtf8()
                         + "\n");
            script.close();
            QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        const QByteArray pad = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin.path()));
        const auto terug = qScopeGuard([&pad] { qputenv("PATH", pad); });

        Opstelling o;
        XdgWorkspace bureaublad({}, Processen::systeem());
        VelmorOAuth oauth(o.instellingen, o.kluis, bureaublad, o.dienst.adres(), o.klok);
        oauth.koppel();
        if (opener != QLatin1String("exit 0")) {
            QVERIFY(QTest::qWaitFor([&] { return !oauth.bezig(); }, 20000));
            QCOMPARE(oauth.fout(), QStringLiteral("De browser kon niet worden geopend"));
            QCOMPARE(o.dienst.verzoeken("/authorize").size(), 0);
            return;
        }

        // What it was given, and that it is gone: reaped, so its status was read.
        QStringList regels;
        QVERIFY(QTest::qWaitFor(
            [&] {
                QFile f(gestart);
                regels = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts)
                                                     : QStringList();
                return regels.size() == 2;
            },
            20000));
        QVERIFY(QTest::qWaitFor([&] { return !QFileInfo::exists(QStringLiteral("/proc/") + regels[0]); }, 20000));
        QCoreApplication::processEvents();
        QVERIFY(oauth.bezig());
        QCOMPARE(oauth.fout(), QString());
        // The browser it started follows the address.
        o.browser.openAdres(QUrl(regels[1]));
        QVERIFY(QTest::qWaitFor([&] { return !oauth.bezig(); }, 20000));
        QCOMPARE(oauth.fout(), QString());
        QVERIFY(oauth.gekoppeld());
    }

    void annulerenEnOpnieuw()
    {
        Opstelling o;
        VelmorOAuth& oauth = o.maak();
        QSignalSpy bezig(&oauth, &VelmorOAuth::bezigGewijzigd);

        // Cancelled while registering: the registration ends with it.
        o.dienst.volgende("/register", Antwoord::stil());
        oauth.koppel();
        QTRY_COMPARE(o.dienst.verzoeken("/register").size(), 1);
        oauth.annuleer();
        QVERIFY(!oauth.bezig());
        QCOMPARE(oauth.fout(), QStringLiteral("Geannuleerd"));

        // Cancelled while the browser is open.
        o.browser.volgt = false;
        oauth.koppel();
        QCOMPARE(oauth.fout(), QString());
        QTRY_COMPARE(o.browser.geopend.size(), 1);
        const quint16 eerstePoort = quint16(o.browser.terug().port());
        QVERIFY(kanVerbinden(eerstePoort));
        // A second koppel while busy changes nothing.
        oauth.koppel();
        QCOMPARE(oauth.fout(), QString());
        oauth.annuleer();
        QVERIFY(!oauth.bezig());
        QCOMPARE(oauth.fout(), QStringLiteral("Geannuleerd"));
        QVERIFY(!kanVerbinden(eerstePoort));

        // A third sign-in works, and the cancelled ones changed nothing of it.
        o.browser.volgt = true;
        QVERIFY(o.koppelIn());
        QCOMPARE(o.browser.geopend.size(), 2);
        QVERIFY(o.browser.terug().port() != eerstePoort);
        QCOMPARE(o.dienst.verzoeken("/register").size(), 2);
        QCOMPARE(o.instellingen.velmorClientID(), o.dienst.geregistreerdeClients().value(0));
        QCOMPARE(o.tokenVerzoeken("authorization_code").size(), 1);
        QCoreApplication::processEvents();
        QCOMPARE(oauth.fout(), QString());
        QVERIFY(oauth.gekoppeld());
        QCOMPARE(bezig.count(), 6);
    }

    // Each sign-in draws its own state and verifier: one value per process
    // would let a callback of an earlier sign-in pass for a later one.
    void elkeKoppelingEigenGeheimen()
    {
        Opstelling o;
        QVERIFY(o.koppelIn());
        o.oauth->ontkoppel();
        QTRY_VERIFY(!o.oauth->gekoppeld());
        QVERIFY(o.koppelIn());

        const auto autorisaties = o.dienst.verzoeken("/authorize");
        const auto wissels = o.tokenVerzoeken("authorization_code");
        QCOMPARE(autorisaties.size(), 2);
        QCOMPARE(wissels.size(), 2);
        QStringList states, uitdagingen, verifiers;
        for (int i = 0; i < 2; ++i) {
            states << autorisaties[i].queryWaarde("state");
            uitdagingen << autorisaties[i].queryWaarde("code_challenge");
            verifiers << wissels[i].formulier().value("code_verifier");
            QCOMPARE(base64url(QCryptographicHash::hash(verifiers[i].toUtf8(), QCryptographicHash::Sha256)),
                     uitdagingen[i]);
        }
        QVERIFY(states[0] != states[1]);
        QVERIFY(uitdagingen[0] != uitdagingen[1]);
        QVERIFY(verifiers[0] != verifiers[1]);
    }

    void wachtenDuurtHoogstensVijfMinuten()
    {
        Opstelling o;
        o.browser.volgt = false;
        VelmorOAuth& oauth = o.maak();
        oauth.koppel();
        QTRY_COMPARE(o.browser.geopend.size(), 1);
        o.klok.vooruit(299s);
        QVERIFY(oauth.bezig());
        o.klok.vooruit(1s);
        QTRY_VERIFY(!oauth.bezig());
        QCOMPARE(oauth.fout(), QStringLiteral("Koppelen duurde te lang; probeer het opnieuw"));
        QVERIFY(!kanVerbinden(quint16(o.browser.terug().port())));
    }

    void eersteStart_data()
    {
        QTest::addColumn<std::optional<bool>>("vastgelegd"); // "velmorOAuthGekoppeld" before the start
        QTest::addColumn<QString>("kluis");                  // "refresh", "leeg" or "op slot"
        QTest::addColumn<bool>("gekoppeld");
        QTest::addColumn<std::optional<bool>>("nu"); // "velmorOAuthGekoppeld" after
        QTest::addColumn<int>("meldingen");

        QTest::newRow("refresh-token in de kluis")
            << std::optional<bool>() << "refresh" << true << std::optional<bool>(true) << 1;
        QTest::newRow("lege kluis") << std::optional<bool>() << "leeg" << false << std::optional<bool>(false) << 0;
        QTest::newRow("kluis op slot") << std::optional<bool>() << "op slot" << false << std::optional<bool>() << 0;
        QTest::newRow("later: de sleutel beslist")
            << std::optional<bool>(false) << "refresh" << false << std::optional<bool>(false) << 0;
    }

    void eersteStart()
    {
        QFETCH(std::optional<bool>, vastgelegd);
        QFETCH(QString, kluis);
        QFETCH(bool, gekoppeld);
        QFETCH(std::optional<bool>, nu);
        QFETCH(int, meldingen);
        Opstelling o(true);
        if (vastgelegd)
            o.instellingen.setVelmorOAuthGekoppeld(*vastgelegd);
        if (kluis == QLatin1String("refresh"))
            o.nep.zet(Kluis::dienst, Kluis::account, R"({"velmor-refresh":"vlm_rt_1"})");
        o.nep.vergrendeld = kluis == QLatin1String("op slot");

        VelmorOAuth& oauth = o.maak();
        // The vault answers in call order: once this read is in, the check's is too.
        QCoro::waitFor(o.kluis.lees(QStringLiteral("velmor-access")));
        QCOMPARE(oauth.gekoppeld(), gekoppeld);
        QCOMPARE(o.instellingen.heeft("velmorOAuthGekoppeld"), nu.has_value());
        if (nu)
            QCOMPARE(o.instellingen.velmorOAuthGekoppeld(), *nu);
        QCOMPARE(o.koppeling->count(), meldingen);
    }

    void verversenEenVerzoekVoorTwee()
    {
        Opstelling o;
        QVERIFY(o.koppelIn());
        const QString eerste = o.dienst.uitgegevenToegang().value(0);
        const auto refresh = o.inKluis("velmor-refresh");

        // 61 seconds left: still handed out.
        o.klok.vooruit(3600s - 61s);
        QCOMPARE(tekst(o.token()), "token " + eerste);
        QVERIFY(o.tokenVerzoeken("refresh_token").isEmpty());

        // 59 seconds left: refreshed once for both callers.
        o.klok.vooruit(2s);
        std::optional<Toegang> a, b;
        bewaar(o.oauth->geldigToken(), &a);
        bewaar(o.oauth->geldigToken(), &b);
        QTRY_VERIFY(a && b);
        const QString tweede = o.dienst.uitgegevenToegang().value(1);
        QCOMPARE(tekst(*a), "token " + tweede);
        QCOMPARE(tekst(*b), "token " + tweede);
        const auto verversingen = o.tokenVerzoeken("refresh_token");
        QCOMPARE(verversingen.size(), 1);
        QCOMPARE(verversingen[0].formulier(),
                 (QMap<QString, QString>{{"grant_type", "refresh_token"},
                                         {"refresh_token", refresh.value_or(QString())},
                                         {"client_id", o.instellingen.velmorClientID().value_or(QString())},
                                         {"resource", o.dienst.adres() + "/mcp"}}));
        QCOMPARE(o.inKluis("velmor-access"), tweede);
        // The answer carried no refresh token: the stored one stays.
        QCOMPARE(o.inKluis("velmor-refresh"), refresh);
        QCOMPARE(o.verloopt(), o.nuPlus(3600));

        // The service refused the token: the next caller gets a fresh one.
        o.oauth->markeerVerlopen();
        const QString derde = tekst(o.token());
        QCOMPARE(derde, "token " + o.dienst.uitgegevenToegang().value(2));
        QCOMPARE(o.tokenVerzoeken("refresh_token").size(), 2);
        QCOMPARE(o.koppeling->count(), 1);
    }

    void verversAntwoorden_data()
    {
        QTest::addColumn<Antwoord>("antwoord");
        QTest::addColumn<QString>("uitkomst");
        QTest::addColumn<bool>("gekoppeld");
        QTest::addColumn<int>("verlooptOver"); // seconds; -1: unchanged

        const QJsonObject nieuw{{"access_token", "vlm_at_nieuw"}, {"token_type", "Bearer"}};
        auto met = [&](const char* sleutel, const QJsonValue& waarde) {
            QJsonObject o = nieuw;
            o.insert(sleutel, waarde);
            return Antwoord::json(200, o);
        };
        QTest::newRow("zonder expires_in") << Antwoord::json(200, nieuw) << "token vlm_at_nieuw" << true << 3600;
        QTest::newRow("expires_in 120") << met("expires_in", 120) << "token vlm_at_nieuw" << true << 120;
        QTest::newRow("expires_in 3599.5") << met("expires_in", 3599.5) << "token vlm_at_nieuw" << true << 3600;
        QTest::newRow("expires_in als tekst") << met("expires_in", "120") << "token vlm_at_nieuw" << true << 3600;
        QTest::newRow("invalid_grant") << Antwoord::json(400, QJsonObject{{"error", "invalid_grant"}}) << verlopen
                                       << false << -1;
        QTest::newRow("andere fout met uitleg")
            << Antwoord::json(400, QJsonObject{{"error", "invalid_request"}, {"error_description", "Kapot"}}) << "Kapot"
            << true << -1;
        QTest::newRow("uitleg die een token herhaalt") << Antwoord::json(
            400, QJsonObject{{"error", "invalid_request"}, {"error_description", "Token vlm_at_oud0123 geweigerd"}})
                                                       << "Token … geweigerd" << true << -1;
        QTest::newRow("een antwoord van 9 MB")
            << met("opvulling", QString(9 * 1024 * 1024, QLatin1Char('x'))) << "Token ophalen mislukt" << true << -1;
        QTest::newRow("200 zonder token")
            << Antwoord::json(200, QJsonObject{{"expires_in", 60}}) << "Token ophalen mislukt" << true << -1;
        QTest::newRow("html") << Antwoord::ruw(502, "text/html", "<html></html>") << "Token ophalen mislukt" << true
                              << -1;
        QTest::newRow("verbinding weg") << Antwoord::zonderAntwoord() << "Geen verbinding met Velmor" << true << -1;
    }

    void verversAntwoorden()
    {
        QFETCH(Antwoord, antwoord);
        QFETCH(QString, uitkomst);
        QFETCH(bool, gekoppeld);
        QFETCH(int, verlooptOver);
        Opstelling o;
        QVERIFY(o.koppelIn());
        const auto access = o.inKluis("velmor-access");
        const auto refresh = o.inKluis("velmor-refresh");
        const double verloopt = o.verloopt();

        o.klok.vooruit(3600s);
        o.dienst.zetRegel([antwoord](const VelmorDienst::Verzoek& v) {
            return v.pad == QLatin1String("/token") ? std::optional(antwoord) : std::nullopt;
        });
        QCOMPARE(tekst(o.token()), uitkomst);
        QCOMPARE(o.oauth->gekoppeld(), gekoppeld);
        QCOMPARE(o.instellingen.velmorOAuthGekoppeld(), gekoppeld);
        // Only the signing in was announced; "invalid_grant" clears without a word.
        QCOMPARE(o.koppeling->count(), 1);
        if (!gekoppeld) {
            QCOMPARE(o.inKluis("velmor-access"), std::nullopt);
            QCOMPARE(o.inKluis("velmor-refresh"), std::nullopt);
            QVERIFY(o.instellingen.velmorClientID());
        } else if (verlooptOver < 0) {
            // A failed refresh keeps what there is, so a later call tries again.
            QCOMPARE(o.inKluis("velmor-access"), access);
            QCOMPARE(o.inKluis("velmor-refresh"), refresh);
            QCOMPARE(o.verloopt(), verloopt);
        } else {
            QCOMPARE(o.inKluis("velmor-access"), QStringLiteral("vlm_at_nieuw"));
            QCOMPARE(o.inKluis("velmor-refresh"), refresh);
            QCOMPARE(o.verloopt(), o.nuPlus(verlooptOver));
        }
    }

    void verversenZonderGegevens_data()
    {
        QTest::addColumn<bool>("refresh");
        QTest::addColumn<bool>("client");
        QTest::addColumn<bool>("opSlot");
        QTest::addColumn<QString>("fout");
        QTest::addColumn<bool>("gekoppeld");

        QTest::newRow("geen refresh-token") << false << true << false << "Niet gekoppeld" << false;
        QTest::newRow("geen client-id") << true << false << false << "Niet gekoppeld" << false;
        QTest::newRow("kluis op slot") << true << true << true << "Kan de sleutelbos niet lezen" << true;
    }

    void verversenZonderGegevens()
    {
        QFETCH(bool, refresh);
        QFETCH(bool, client);
        QFETCH(bool, opSlot);
        QFETCH(QString, fout);
        QFETCH(bool, gekoppeld);
        Opstelling o;
        o.instellingen.setVelmorOAuthGekoppeld(true);
        if (client)
            o.instellingen.zet("velmorClientID", QStringLiteral("c1"));
        if (refresh)
            o.nep.zet(Kluis::dienst, Kluis::account, R"({"velmor-refresh":"vlm_rt_1"})");
        o.nep.vergrendeld = opSlot;
        VelmorOAuth& oauth = o.maak();

        QCOMPARE(tekst(o.token()), fout);
        QCOMPARE(oauth.gekoppeld(), gekoppeld);
        QCOMPARE(o.instellingen.velmorOAuthGekoppeld(), gekoppeld);
        QCOMPARE(o.koppeling->count(), gekoppeld ? 0 : 1);
        QVERIFY(o.dienst.verzoeken().isEmpty());
    }

    void uitloggenTijdensVerversen()
    {
        Opstelling o;
        QVERIFY(o.koppelIn());
        o.oauth->markeerVerlopen();
        o.dienst.volgende(
            "/token",
            Antwoord::json(
                200,
                QJsonObject{{"access_token", "vlm_at_laat"}, {"refresh_token", "vlm_rt_laat"}, {"expires_in", 3600}})
                .na(5s));
        std::optional<Toegang> token;
        bewaar(o.oauth->geldigToken(), &token);
        QTRY_COMPARE(o.tokenVerzoeken("refresh_token").size(), 1);

        o.oauth->ontkoppel();
        o.klok.vooruit(5s);
        QTRY_VERIFY(token);
        QCOMPARE(tekst(*token), QStringLiteral("Niet gekoppeld"));
        QVERIFY(!o.oauth->gekoppeld());
        QVERIFY(!o.instellingen.velmorOAuthGekoppeld());
        QCOMPARE(o.inKluis("velmor-access"), std::nullopt);
        QCOMPARE(o.inKluis("velmor-refresh"), std::nullopt);
    }

    void ontkoppelen_data()
    {
        QTest::addColumn<std::optional<QString>>("client");
        QTest::addColumn<QByteArray>("clientInBody"); // empty: no revocation

        QTest::newRow("met client-id") << std::optional<QString>("id+/ =") << QByteArray("id%2B%2F%20%3D");
        QTest::newRow("zonder client-id") << std::optional<QString>() << QByteArray();
    }

    void ontkoppelen()
    {
        QFETCH(std::optional<QString>, client);
        QFETCH(QByteArray, clientInBody);
        Opstelling o;
        QVERIFY(o.koppelIn());
        const QString refresh = o.inKluis("velmor-refresh").value_or(QString());
        if (client)
            o.instellingen.zet("velmorClientID", *client);
        else
            o.instellingen.verwijder("velmorClientID");

        o.oauth->ontkoppel();
        QVERIFY(!o.oauth->gekoppeld());
        QVERIFY(!o.instellingen.velmorOAuthGekoppeld());
        QCOMPARE(o.koppeling->count(), 2);
        QCOMPARE(o.inKluis("velmor-access"), std::nullopt);
        QCOMPARE(o.inKluis("velmor-refresh"), std::nullopt);
        // Signing out keeps the client id.
        QCOMPARE(o.instellingen.velmorClientID(), client);

        if (clientInBody.isEmpty()) {
            // The vault answers in call order: once this read is answered, the
            // sign-out has had its read of the refresh token and sent what it
            // sends. A new sign-in's requests go out after it.
            QCOMPARE(o.inKluis("velmor-refresh"), std::nullopt);
            QVERIFY(o.koppelIn());
            QVERIFY(o.dienst.verzoeken("/revoke").isEmpty());
            return;
        }
        QTRY_COMPARE(o.dienst.verzoeken("/revoke").size(), 1);
        const auto intrekking = o.dienst.verzoeken("/revoke").value(0);
        QCOMPARE(intrekking.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        QCOMPARE(intrekking.body,
                 "token=" + QUrl::toPercentEncoding(refresh)
                     + "&token_type_hint=refresh_token&client_id=" + clientInBody);
    }

    void doorsturenVanTokenWordtNietGevolgd()
    {
        Opstelling o;
        VelmorDienst elders(o.klok);
        QVERIFY(elders.start());
        QVERIFY(o.koppelIn());
        const auto refresh = o.inKluis("velmor-refresh");
        o.oauth->markeerVerlopen();
        o.dienst.volgende("/token", Antwoord::doorsturen(307, elders.adres() + "/token"));

        // Had Qt followed, the answer would have come from there.
        QCOMPARE(tekst(o.token()), QStringLiteral("Token ophalen mislukt"));
        QVERIFY(elders.verzoeken().isEmpty());
        QVERIFY(o.oauth->gekoppeld());
        QCOMPARE(o.inKluis("velmor-refresh"), refresh);
    }
};

QTEST_GUILESS_MAIN(TestVelmorOAuth)
#include "tst_velmoroauth.moc"
