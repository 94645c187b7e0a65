// Known credentials taken along every path the app has for them: a browser
// sign-in, a key save, a token refresh, a ringing call looked up with a CRM
// source, the tips of an answered call, the service probes, and a service
// that answers badly. None of them may turn up in what the app prints, logs
// or writes.
#include "Aanmelding.h"
#include "AppProces.h"
#include "Geheimvormen.h"
#include "LogVanger.h"
#include "TestOmgeving.h"
#include "VelmorDienst.h"
#include "base/Instellingen.h"
#include "platform/SecretStore.h"
#include "service/Kluis.h"
#include "service/VelmorClient.h"
#include "service/VelmorOAuth.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using Antwoord = VelmorDienst::Antwoord;
using Verzoek = VelmorDienst::Verzoek;

namespace {

// The conversation and the CRM row are filed under this number, and gaatOver holds it again as
// literal text, so the two must be changed together.
const QString beller = QStringLiteral("+31612345678");
const QString mcpSleutel = QStringLiteral("vlm_live_Veegsleutel9f3b27c6d0e4a8");
// Neither of these has a credential's shape: only knowing them keeps them out.
const QString lookupToken = QStringLiteral("crm-bron-veeg-6c1e93a7f250b4");
const QString linkToken = QStringLiteral("crm-link-veeg-0d5f28b94e17c3");
// The vault entries that are saved, overwritten and put back. An entry used by the app under
// another name would not be restored.
const QStringList vaultNamen{QStringLiteral("velmor-mcp"), QStringLiteral("velmor-access"),
                             QStringLiteral("velmor-refresh"), QStringLiteral("lookup-tokens")};

// The ringing half of one call. Its callID 21 returns in opgenomen, which is how the answer
// belongs to this call; keep both ids equal.
const QByteArray gaatOver =
    R"([CallPresentationStateService] addIncomingCall;{"incomingCall":{"callID":"21","phoneNumber":"+31612345678"}})";
const QByteArray opgenomen =
    R"([CallPresentationStateService] call replaced;{"callID":"21","oldType":"incoming","newType":"answered"})";

// How the service misbehaves in a row of veeg. slecht() turns the value into an answer; geen
// leaves the service's own answers in place.
enum class Fout { geen, echo401, echo500, naarAndereHost, stil };

// Flattens a request into one text, a header as "naam: waarde", so that a single search covers
// method, path, query, headers and body. The query is fully encoded, so a secret in it can appear
// percent-encoded.
QString ruwTekst(const Verzoek& v)
{
    QStringList delen{QString::fromUtf8(v.methode), v.pad, v.query.toString(QUrl::FullyEncoded),
                      QString::fromUtf8(v.body)};
    for (const auto& [naam, waarde] : v.headers)
        delen << QString::fromUtf8(naam + ": " + waarde);
    return delen.join(QLatin1Char('\n'));
}

} // namespace

// initTestCase does the sign-in once and fills the members that the two tests read: the secrets to
// search for, the vault's contents, the client id and the captured output. Each row of veeg then
// starts the built app from that same state, so the rows do not depend on one another's order.
class TestAppGeheimen : public QObject {
    Q_OBJECT

    VelmorDienst m_dienst;
    // Another host, where a redirect points.
    VelmorDienst m_ander;
    // Reads the old entries before the sign-in and writes them back at the end.
    Kluis m_kluis{SecretStore::systeem()};
    // What each entry held before the test, an empty optional included, which goes back in the
    // same form.
    QMap<QString, std::optional<QString>> m_vorige;
    // The vault as the sign-in and the key save left it.
    QMap<QString, std::optional<QString>> m_aangemeld;
    // Home of the in-process sign-in. It is a member because its files are searched after
    // initTestCase has returned.
    QTemporaryDir m_aanmeldThuis;
    // Filled twice in initTestCase: a first list for the echoes during the refreshes, then the
    // final one that the searches use.
    QStringList m_geheimen;
    // Handed to the app in the signed-in rows. It is not in m_geheimen, so finding it in a file is
    // no failure.
    QString m_clientID;
    // What the sign-in, the key save and the refreshes printed in this process.
    QByteArray m_aanmeldUitvoer;
    // Error texts of the failed refreshes, printed once the search of the sign-in has found
    // nothing.
    QStringList m_aanmeldMeldingen;

    // Every answer but the OAuth ones gets the row's failure.
    std::optional<Antwoord> slecht(Fout fout, const Verzoek& v) const
    {
        // Registration, authorization and token requests keep their normal answers, so a signed-in
        // app can still refresh its token while everything else fails.
        if (fout == Fout::geen || v.pad.startsWith(QLatin1String("/register"))
            || v.pad.startsWith(QLatin1String("/authorize")) || v.pad.startsWith(QLatin1String("/token")))
            return std::nullopt;
        switch (fout) {
        case Fout::geen:
            return std::nullopt;
        case Fout::echo401:
            return Antwoord::json(401, QJsonObject{{"error", QStringLiteral("Geweigerd: ") + echo(v)}});
        case Fout::echo500:
            return Antwoord::json(500, QJsonObject{{"error", QStringLiteral("Interne fout bij ") + echo(v)}});
        case Fout::naarAndereHost:
            // The target repeats the path but carries two secrets in its query. An app that
            // printed the target, or followed it unchanged, would be caught: the first in its
            // output, the second in the request that m_ander records.
            return Antwoord::doorsturen(302,
                                        m_ander.adres() + v.pad + QStringLiteral("?token=") + lookupToken
                                            + QStringLiteral("&sleutel=") + mcpSleutel);
        case Fout::stil:
            return Antwoord::stil();
        }
        // Reached only with a value outside the enum. As the switch has no default, a compiler can
        // warn about a new Fout that is not handled.
        return std::nullopt;
    }

    // Every credential of the account, and the request as it came. (The link
    // token is the service's to give: the app has it only from an answer.)
    QString echo(const Verzoek& v) const
    {
        // m_geheimen is read when the request comes in, so the refreshes in initTestCase echo the
        // first list and the app's requests the final one.
        QStringList gehouden = m_geheimen;
        gehouden.removeAll(linkToken);
        return gehouden.join(QLatin1Char(' ')) + QLatin1Char(' ') + ruwTekst(v);
    }

    // Places and what they hold, searched for every secret in every form.
    QStringList lekken(const QList<std::pair<QString, QByteArray>>& plaatsen) const
    {
        // One line for each finding in each place, so an empty list is a pass and a failure tells
        // where to look.
        QStringList uit;
        for (const auto& [plaats, inhoud] : plaatsen)
            for (const QString& gevonden : gevondenGeheimen(inhoud, m_geheimen))
                uit << plaats + QStringLiteral(" holds ") + gevonden;
        return uit;
    }

    // Reads a whole directory tree as pairs of relative path and contents. Only files that could
    // be opened are listed, so a name in the result means that its contents were available to the
    // search.
    static QList<std::pair<QString, QByteArray>> bestanden(const QString& map)
    {
        QList<std::pair<QString, QByteArray>> uit;
        // Hidden is needed for dot files and dot directories, which the iterator would otherwise
        // pass over.
        QDirIterator it(map, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString pad = it.next();
            QFile f(pad);
            if (f.open(QIODevice::ReadOnly))
                uit.append({QDir(map).relativeFilePath(pad), f.readAll()});
        }
        return uit;
    }

private Q_SLOTS:
    void initTestCase()
    {
        VEREIS_DIENST(Sleutelbos);
        QVERIFY(m_dienst.start());
        // A second loopback address makes the redirect cross to another host and not merely to
        // another port.
        QVERIFY(m_ander.start(0, QStringLiteral("127.0.0.2")));
        // Begun 600 s ago and 60 s long, so it ended nine minutes ago. The number ties it to the
        // ringing call and the id g-1 ties the tips below to it.
        m_dienst.zetGesprekken(QJsonArray{QJsonObject{
            {"id", "g-1"},
            {"agent", QJsonObject{{"naam", "Anna"}}},
            {"kanaal", "telefoon"},
            {"nummer", beller},
            {"begin", QDateTime::currentDateTimeUtc().addSecs(-600).toString(Qt::ISODate)},
            {"duur_seconden", 60},
            {"samenvatting", "Vraag over de factuur."},
        }});
        m_dienst.zetTips(QStringLiteral("g-1"),
                         QJsonArray{QJsonObject{{"id", 1}, {"soort", "info"}, {"tekst", "Klant sinds 2019."}}});
        m_dienst.zetAgents(QJsonArray{QJsonObject{{"id", "a-1"}, {"naam", "Receptie"}}});
        // The same agent id as in the --lookup-link rows of veeg_data.
        m_dienst.zetLookupLink(QStringLiteral("a-1"), QJsonObject{{"token", linkToken}, {"naam", "Receptie"}});
        // The CRM row is filed under lookupToken, the token that setLookupBronnen stores further
        // down.
        m_dienst.zetCrm(
            lookupToken,
            QJsonArray{QJsonObject{{"telefoon", beller}, {"naam", "Marieke de Vries"}, {"plaats", "Utrecht"}}});
        m_dienst.voegSleutelToe(mcpSleutel);

        // The desktop's vault for this test only: what was there comes back.
        for (const QString& naam : vaultNamen)
            m_vorige.insert(naam, QCoro::waitFor(m_kluis.getAsync(naam)));

        // Both catchers exist before the sign-in's objects are made and are read after those are
        // gone, so output from construction and destruction counts too.
        LogVanger uit;
        LogVanger fouten(STDERR_FILENO);
        {
            Instellingen instellingen(m_aanmeldThuis.filePath(QStringLiteral("config/Velmor/Velmor Call.conf")));
            instellingen.setVelmorBase(m_dienst.adres());
            // Starts out unlinked, so that the wait for gekoppeld() is met by this sign-in and not
            // by an earlier state.
            instellingen.setVelmorOAuthGekoppeld(false);
            Kluis kluis(SecretStore::systeem());
            Browser browser;
            VelmorOAuth oauth(instellingen, kluis, browser, m_dienst.adres());
            VelmorClient client(instellingen, kluis, oauth);

            oauth.koppel();
            QTRY_VERIFY_WITH_TIMEOUT(oauth.gekoppeld(), AppProces::limietMs);
            QCOMPARE(oauth.fout(), QString());
            // Here an empty result means success, the reverse of the setLookupBronnen check that
            // follows.
            QVERIFY(!QCoro::waitFor(client.koppelSleutel(mcpSleutel)).has_value());
            QVERIFY(QCoro::waitFor(
                client.setLookupBronnen({VelmorClient::LookupBron{lookupToken, std::nullopt, QStringLiteral("CRM")}})));
            const std::optional<QString> refresh = QCoro::waitFor(kluis.getAsync(QStringLiteral("velmor-refresh")));
            QVERIFY(refresh);
            // echo() needs this list during the refreshes below. They hand out more access tokens,
            // which is why the list is built again afterwards.
            m_geheimen = QStringList{mcpSleutel, *refresh, lookupToken, linkToken} + m_dienst.uitgegevenToegang();

            // The access token refused: the next call refreshes.
            m_dienst.verloopToegang();
            // The call that meets the refusal still fails for its caller; the one after it must
            // succeed.
            QVERIFY(std::holds_alternative<VelmorClient::Fout>(
                QCoro::waitFor(client.tool(QStringLiteral("lijst_agents"), {}))));
            QVERIFY(
                std::holds_alternative<QJsonValue>(QCoro::waitFor(client.tool(QStringLiteral("lijst_agents"), {}))));
            // A refresh whose answer echoes every credential, as 401 and as 500.
            for (const int status : {401, 500}) {
                // Needed in each round: without an expired token the call would have no reason to
                // go to /token.
                oauth.markeerVerlopen();
                m_dienst.zetRegel([this, status](const Verzoek& v) -> std::optional<Antwoord> {
                    // Only the token request fails, so the failure of the tool call comes from the
                    // refresh. The echo includes that request's own body.
                    if (v.pad != QLatin1String("/token"))
                        return std::nullopt;
                    return Antwoord::json(status,
                                          QJsonObject{{"error", "server_error"}, {"error_description", echo(v)}});
                });
                const auto mislukt = QCoro::waitFor(client.tool(QStringLiteral("lijst_agents"), {}));
                QVERIFY(std::holds_alternative<VelmorClient::Fout>(mislukt));
                m_aanmeldMeldingen
                    << QStringLiteral("refresh %1: %2").arg(status).arg(std::get<VelmorClient::Fout>(mislukt).tekst);
                // Taken off before signing in again, which needs /token to answer normally.
                m_dienst.zetRegel({});
            }
            // Signed in again for the app below, if the failed refresh signed it out.
            if (!oauth.gekoppeld()) {
                oauth.koppel();
                QTRY_VERIFY_WITH_TIMEOUT(oauth.gekoppeld(), AppProces::limietMs);
            }
            // One more refresh, now with normal answers, shows that the link still works whichever
            // way the loop left it, and the vault is copied after it.
            oauth.markeerVerlopen();
            QVERIFY(
                std::holds_alternative<QJsonValue>(QCoro::waitFor(client.tool(QStringLiteral("lijst_agents"), {}))));
            const std::optional<QString> laatste = QCoro::waitFor(kluis.getAsync(QStringLiteral("velmor-refresh")));
            QVERIFY(laatste);
            // Built anew to take in the access tokens issued since the first list. The refresh
            // token from the start stays on it, since it may have been written somewhere before it
            // was replaced.
            m_geheimen = QStringList{mcpSleutel, lookupToken, linkToken} + m_dienst.uitgegevenToegang();
            m_geheimen << *refresh;
            // Differs when a refresh or a new sign-in brought another refresh token; an unchanged
            // one is already on the list.
            if (*laatste != *refresh)
                m_geheimen << *laatste;
            // A missing id becomes an empty string, which the next check rejects; the signed-in
            // rows could not be set up without it.
            m_clientID = instellingen.velmorClientID().value_or(QString());
            QVERIFY(!m_clientID.isEmpty());
        }
        // Made after the sign-in's own Kluis is gone, so the values come from the vault and not
        // from anything that object held.
        Kluis vers(SecretStore::systeem());
        for (const QString& naam : vaultNamen)
            m_aangemeld.insert(naam, QCoro::waitFor(vers.getAsync(naam)));
        // All of standard output comes first, then standard error, so the lines are not in the
        // order they were printed.
        for (const QString& r : uit.regels() + fouten.regels())
            m_aanmeldUitvoer += r.toUtf8() + '\n';
    }

    void cleanupTestCase()
    {
        // Touches only the names that were read: if initTestCase stopped before that, m_vorige is
        // empty and the vault is left alone. setAsync takes the value first, then the name.
        for (auto it = m_vorige.cbegin(); it != m_vorige.cend(); ++it)
            QCoro::waitFor(m_kluis.setAsync(it.value(), it.key()));
    }

    // The sign-in, the key save and the refreshes, in this process.
    void aanmeldenLaatNietsAchter()
    {
        // With nothing captured, the search below would pass without having looked at any output.
        QVERIFY(!m_aanmeldUitvoer.isEmpty());
        auto plaatsen = bestanden(m_aanmeldThuis.path());
        // Edits the pairs in place, so that a finding names the sign-in's home and not just a
        // relative path.
        for (auto& [plaats, inhoud] : plaatsen)
            plaats.prepend(QStringLiteral("sign-in home: "));
        plaatsen.append({QStringLiteral("standard output and error"), m_aanmeldUitvoer});
        const QStringList gevonden = lekken(plaatsen);
        QVERIFY2(gevonden.isEmpty(), qPrintable(gevonden.join(QLatin1Char('\n'))));
        for (const QString& melding : std::as_const(m_aanmeldMeldingen))
            qInfo().noquote() << melding;
    }

    void veeg_data()
    {
        QTest::addColumn<bool>("oauth");       // else the MCP key
        QTest::addColumn<QStringList>("args"); // none: a call rings and is answered
        QTest::addColumn<Fout>("fout");

        // Rows without arguments take the ringing-call branch of veeg. Only those with geen go on
        // to the conversation's details and the tips; the others stop after the list and the CRM
        // request.
        QTest::newRow("call, key") << false << QStringList() << Fout::geen;
        QTest::newRow("call, signed in") << true << QStringList() << Fout::geen;
        QTest::newRow("call, key, 401 echoing every secret") << false << QStringList() << Fout::echo401;
        QTest::newRow("call, signed in, 500 echoing every secret") << true << QStringList() << Fout::echo500;
        QTest::newRow("call, key, 500 echoing every secret") << false << QStringList() << Fout::echo500;
        QTest::newRow("call, signed in, redirect to another host") << true << QStringList() << Fout::naarAndereHost;
        QTest::newRow("call, key, stalled") << false << QStringList() << Fout::stil;
        // Rows with arguments run the app as a command that ends by itself, so veeg waits for its
        // exit and does not write to the log.
        const QStringList tips{QStringLiteral("--tips"), beller};
        const QStringList lookup{QStringLiteral("--lookup"), beller};
        const QStringList link{QStringLiteral("--lookup-link"), QStringLiteral("a-1")};
        QTest::newRow("--tips, signed in") << true << tips << Fout::geen;
        QTest::newRow("--tips, key, 401 echoing every secret") << false << tips << Fout::echo401;
        QTest::newRow("--lookup, key") << false << lookup << Fout::geen;
        QTest::newRow("--lookup, signed in, 500 echoing every secret") << true << lookup << Fout::echo500;
        QTest::newRow("--lookup, key, redirect to another host") << false << lookup << Fout::naarAndereHost;
        QTest::newRow("--lookup-link, signed in") << true << link << Fout::geen;
        QTest::newRow("--lookup-link, key, 401 echoing every secret") << false << link << Fout::echo401;
        QTest::newRow("--lookup-link, signed in, 500 echoing every secret") << true << link << Fout::echo500;
    }

    // Sets up vault, settings and service for the row, runs the app in its own home, then searches
    // its output, its files and the requests that reached the other host. The app must have ended
    // before the places are collected, or later writes would be missed.
    void veeg()
    {
        QFETCH(bool, oauth);
        QFETCH(QStringList, args);
        QFETCH(Fout, fout);

        // Each app reads the vault as the sign-in left it; one linked by its
        // key alone has never held a token the service may still echo.
        Kluis kluis(SecretStore::systeem());
        for (auto it = m_aangemeld.cbegin(); it != m_aangemeld.cend(); ++it) {
            const bool token =
                it.key() == QLatin1String("velmor-access") || it.key() == QLatin1String("velmor-refresh");
            // With oauth false, velmor-access and velmor-refresh are set to nothing while
            // velmor-mcp and lookup-tokens keep their values. With oauth true all four are set,
            // which also undoes what a key row before it removed.
            QVERIFY(QCoro::waitFor(kluis.setAsync(oauth || !token ? it.value() : std::nullopt, it.key())));
        }

        AppProces app;
        // What the app puts in its temporary folder is searched with the rest.
        const QByteArray vorigeTmp = qgetenv("TMPDIR");
        const QString tmp = app.thuis() + QStringLiteral("/tmp");
        QDir().mkpath(tmp);
        // Set in this process before the start, because the app inherits its environment from
        // here.
        qputenv("TMPDIR", tmp.toUtf8());
        // Runs on each way out, a failed check included. A TMPDIR that was empty is treated like
        // one that was not set.
        const auto terug = qScopeGuard([&] {
            if (vorigeTmp.isEmpty())
                qunsetenv("TMPDIR");
            else
                qputenv("TMPDIR", vorigeTmp);
        });
        {
            // The inner block destroys this object, and so writes the file, before the app starts.
            QSettings instellingen(app.thuis() + QStringLiteral("/config/Velmor/Velmor Call.conf"),
                                   QSettings::IniFormat);
            instellingen.setValue(QStringLiteral("velmorBase"), m_dienst.adres());
            // True in the signed-in rows as well, since the vault holds the key in both kinds of
            // row.
            instellingen.setValue(QStringLiteral("velmorHeeftMcpSleutel"), true);
            instellingen.setValue(QStringLiteral("velmorOAuthGekoppeld"), oauth);
            if (oauth) {
                instellingen.setValue(QStringLiteral("velmorClientID"), m_clientID);
                // An hour ahead in seconds, so by the clock the stored access token is still good
                // when the app starts.
                instellingen.setValue(QStringLiteral("velmorAccessExp"),
                                      double(QDateTime::currentSecsSinceEpoch() + 3600));
            }
        }
        // Requests from the sign-in or an earlier row would otherwise meet the wait for the CRM
        // request, or count as followers of this row's redirect.
        m_dienst.wisLog();
        m_ander.wisLog();
        m_dienst.zetRegel([this, fout](const Verzoek& v) { return slecht(fout, v); });
        // A failed check returns from the function at once; the guard keeps this row's failure
        // from staying on for the next.
        const auto geenRegel = qScopeGuard([this] { m_dienst.zetRegel({}); });

        app.vangFouten();
        const bool bellen = args.isEmpty();
        // A call's standard output is thrown away, and its log file must be among the places
        // searched. The other rows send standard output through a pipe, and that text is searched
        // itself.
        QVERIFY(app.start(args, bellen ? AppProces::Uitvoer::nullApparaat : AppProces::Uitvoer::pijp));
        const auto alles = [&app] {
            return (app.regels().join(QLatin1Char('\n')) + QString::fromUtf8(app.fouten())).toLocal8Bit();
        };
        if (bellen) {
            // The ringing line is written only after the app is following the log.
            QVERIFY2(app.wachtTotGevolgd(), alles().constData());
            app.schrijf(gaatOver);
            // Matches a line such as "[velmor] lijst_gesprekken 0.42s". It is awaited in all call
            // rows, the failing and stalled ones too, with twice the usual limit.
            const QRegularExpression lijst(QStringLiteral(R"(^\[velmor\] lijst_gesprekken \d+\.\d\ds$)"));
            QVERIFY2(QTest::qWaitFor([&] { return !app.regels().filter(lijst).isEmpty(); }, 2 * AppProces::limietMs),
                     alles().constData());
            // The details depend on a usable conversation list, so they are awaited only when the
            // service answers well. The call is answered after they are in, and the tips follow
            // from that answer.
            if (fout == Fout::geen) {
                const QRegularExpression details(QStringLiteral(R"(^\[velmor\] gesprek_details \d+\.\d\ds$)"));
                QVERIFY2(QTest::qWaitFor([&] { return !app.regels().filter(details).isEmpty(); }, AppProces::limietMs),
                         alles().constData());
                app.schrijf(opgenomen);
                const QRegularExpression tips(QStringLiteral(R"(^\[tips\] )"));
                QVERIFY2(QTest::qWaitFor([&] { return !app.regels().filter(tips).isEmpty(); }, AppProces::limietMs),
                         alles().constData());
            }
            // The CRM asked, and its answer taken in.
            QVERIFY(QTest::qWaitFor(
                [&] { return !m_dienst.verzoeken(QStringLiteral("/functions/v1/caller-lookup")).isEmpty(); },
                AppProces::limietMs));
            // Lets the app's own time pass the moment at which the request was seen, so that it is
            // not stopped straight after asking.
            QVERIFY(app.wachtTotAppTijd(QDateTime::currentDateTimeUtc()));
            app.stop();
        } else {
            // Any result from 0 up will do, because rows with a failing service come through here
            // too; the search judges what the run left behind.
            QVERIFY(TestOmgeving::wachtOpEinde(app.proces(), 2 * AppProces::limietMs) >= 0);
        }
        const QStringList regels = app.regels();

        QList<std::pair<QString, QByteArray>> plaatsen;
        if (!bellen)
            plaatsen.append({QStringLiteral("standard output"), regels.join(QLatin1Char('\n')).toUtf8()});
        plaatsen.append({QStringLiteral("standard error"), app.fouten()});
        plaatsen.append(bestanden(app.thuis()));
        // Collected before the other host's requests are added, so it names only the app's own
        // output and files.
        QStringList gezocht;
        for (const auto& [plaats, inhoud] : plaatsen)
            gezocht << plaats;
        // Without the log in the list, a search that finds nothing could mean that no log was
        // written. The name is relative to the app's home, as bestanden gives it.
        if (bellen)
            QVERIFY2(gezocht.contains(QStringLiteral("state/Velmor Call/velmor-call.log")),
                     qPrintable(gezocht.join(", ")));
        // A request that followed the redirect carries nothing secret.
        for (const Verzoek& v : m_ander.verzoeken())
            plaatsen.append({QStringLiteral("request at the other host"), ruwTekst(v).toUtf8()});

        // In rows without a followed redirect the other host has no requests, and the search
        // covers the app's own places alone.
        const QStringList gevonden = lekken(plaatsen);
        QVERIFY2(gevonden.isEmpty(), qPrintable(gevonden.join(QLatin1Char('\n'))));
        qInfo().noquote() << QStringLiteral("searched: ") + gezocht.join(QStringLiteral(", "));
        // Shows how the app reported the failure. It is printed only after the search has passed,
        // so these lines hold none of the secrets searched for.
        if (fout != Fout::geen)
            for (const QString& r :
                 regels.filter(QRegularExpression(QStringLiteral(R"(^\[(tips|lookup|lookup-link|velmor)\])"))))
                qInfo().noquote() << r;
    }
};

// A QCoreApplication is enough: it gives the waits and the service in this process an event loop
// without needing a display.
QTEST_GUILESS_MAIN(TestAppGeheimen)
#include "tst_app_geheimen.moc"
