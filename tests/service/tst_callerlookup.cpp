#include "ClientOpstelling.h"
#include "GesprekDataHulp.h"
#include "service/CallerLookup.h"

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

using namespace std::chrono_literals;
using Antwoord = VelmorDienst::Antwoord;
using Verzoek = VelmorDienst::Verzoek;

namespace {

const QString lookupRoute = QStringLiteral("/functions/v1/caller-lookup");
const QString beller = QStringLiteral("+31612345678");
// 30 days before the virtual clock's start, 2025-01-01T10:00:00Z.
const QString dertigDagenTerug = QStringLiteral("2024-12-02T10:00:00Z");

// One publish in short: status, conversations, details, CRM fields, and
// whether a summary is awaited ("klaar g2 d crm3 wacht").
QString kort(const CallerProfile& p)
{
    QString uit = p.statusNaam() + QStringLiteral(" g%1").arg(p.gesprekken.size());
    if (p.details)
        uit += QStringLiteral(" d");
    if (!p.crm.isEmpty())
        uit += QStringLiteral(" crm%1").arg(p.crm.size());
    if (p.samenvattingWachten)
        uit += QStringLiteral(" wacht");
    return uit;
}

// A lookup against the stand-in. The run waits on a clock of its own, apart
// from the transport's, so that a wait pending there is the run's pause.
struct Opstelling : ClientOpstelling {
    VirtueleKlok lookupKlok;
    QList<CallerProfile> profielen;
    // How many "lijst_gesprekken" requests the stand-in had seen at each publish.
    QList<qsizetype> lijstBijPubliceren;
    Token token = nieuwToken();
    bool klaar = false;
    std::optional<QCoro::Task<>> taak;
    int crmAfgerond = 0;

    Opstelling()
    {
        QObject::connect(client.findChild<QNetworkAccessManager*>(), &QNetworkAccessManager::finished, &lookupKlok,
                         [this](QNetworkReply* r) { crmAfgerond += r->url().path() == lookupRoute; });
    }

    void start(const QString& nummer = QStringLiteral("+31 6 12345678"))
    {
        auto publiceer = [this](const CallerProfile& p) {
            profielen << p;
            lijstBijPubliceren << dienst.verzoeken(QStringLiteral("lijst_gesprekken")).size();
        };
        taak.emplace(bewaar(CallerLookup::run(client, lookupKlok, nummer, std::nullopt, publiceer, token), &klaar));
    }

    void bronnen(const QStringList& tokens)
    {
        QList<VelmorClient::LookupBron> lijst;
        for (const QString& t : tokens)
            lijst << VelmorClient::LookupBron{t, std::nullopt, std::nullopt};
        QVERIFY(QCoro::waitFor(client.setLookupBronnen(lijst)));
    }

    QJsonObject gesprek(const QString& id, const QString& nummer, qint64 secondenGeleden, bool samenvatting = true)
    {
        QJsonObject g{
            {"id", id}, {"nummer", nummer}, {"begin", lookupKlok.nu().addSecs(-secondenGeleden).toString(Qt::ISODate)}};
        if (samenvatting)
            g.insert("samenvatting", "Samenvatting van " + id);
        return g;
    }

    QStringList verloop() const
    {
        QStringList uit;
        for (const CallerProfile& p : profielen)
            uit << kort(p);
        return uit;
    }

    QList<QJsonObject> argumenten(const QString& route) const
    {
        QList<QJsonObject> uit;
        for (const Verzoek& v : dienst.verzoeken(route))
            uit << v.argumenten();
        return uit;
    }

    // Until the run rests in a pause before a refresh, or has ended.
    bool totPauze()
    {
        return QTest::qWaitFor([this] { return klaar || lookupKlok.wachtend() == 1; }, 10000);
    }

    // Lets every pause run out until the run ends; gives the number of pauses.
    int ververs()
    {
        int pauzes = 0;
        while (totPauze() && !klaar && pauzes < 100) {
            lookupKlok.vooruit(4s);
            ++pauzes;
        }
        return pauzes;
    }
};

// Every answer on `route` through `regel`, the rest as the stand-in gives it.
template <typename Regel>
void opRoute(VelmorDienst& dienst, const QString& route, Regel regel)
{
    dienst.zetRegel([route, regel](const Verzoek& v) -> std::optional<Antwoord> {
        if (v.route() != route)
            return std::nullopt;
        return regel(v);
    });
}

Antwoord pagina(const QJsonArray& gesprekken, std::optional<int> volgende = std::nullopt)
{
    QJsonObject antwoord{{"gesprekken", gesprekken}};
    if (volgende)
        antwoord.insert("volgende", *volgende);
    return Antwoord::toolResultaat(antwoord);
}

QJsonObject crmRecord(const QString& naam, const QString& plaats)
{
    return QJsonObject{{"telefoon", beller}, {"naam", naam}, {"plaats", plaats}};
}

} // namespace

class TestCallerLookup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Without a link only the CRM lookups run, side by side, and their
    // fields come in the order the lookups answer.
    void nietGekoppeldAlleenCrm()
    {
        Opstelling o;
        o.bronnen({"tok-a", "tok-b"});
        o.dienst.zetCrm("tok-a", QJsonArray{crmRecord("Marieke de Vries", "Utrecht")});
        o.dienst.zetCrm("tok-b", QJsonArray{QJsonObject{{"telefoon", beller}, {"klantnummer", 48213}}});
        opRoute(o.dienst, lookupRoute, [](const Verzoek& v) -> std::optional<Antwoord> {
            if (v.queryWaarde("token") == QLatin1String("tok-a"))
                return Antwoord::json(200, QJsonObject{{"found", true}, {"naam", "Marieke"}, {"plaats", "Utrecht"}})
                    .na(1s);
            return std::nullopt;
        });

        o.start();
        QTRY_COMPARE(o.crmAfgerond, 1);
        QCOMPARE(o.verloop(), QStringList{"zoeken g0"});
        o.klok.vooruit(1s);
        QTRY_VERIFY(o.klaar);

        QCOMPARE(o.verloop(), (QStringList{"zoeken g0", "nietGekoppeld g0 crm4"}));
        QStringList velden;
        for (const Veld& v : o.profielen.last().crm)
            velden << v.bron + ':' + v.sleutel + '=' + v.waarde;
        QCOMPARE(velden,
                 (QStringList{"crm:klantnummer=48213", "crm:telefoon=+31612345678", "crm:naam=Marieke",
                              "crm:plaats=Utrecht"}));
        // No conversation request at all, and the number goes out as the softphone gave it.
        QCOMPARE(o.dienst.verzoeken().size(), 2);
        for (const Verzoek& v : o.dienst.verzoeken())
            QCOMPARE(v.queryWaarde("cli"), QStringLiteral("+31 6 12345678"));
        QCOMPARE(o.lookupKlok.wachtend(), 0);
    }

    void gevondenZonderBronnen()
    {
        Opstelling o;
        o.meldAan();
        o.dienst.zetGesprekken(QJsonArray{o.gesprek("g-3", "+31201234567", 3600), o.gesprek("g-2", "0612345678", 7200),
                                          o.gesprek("g-1", beller, 86400)});
        // The search window is in whole seconds.
        o.lookupKlok.vooruit(250ms);

        o.start();
        QTRY_VERIFY(o.klaar);

        QCOMPARE(o.verloop(), (QStringList{"zoeken g0", "zoeken g2", "zoeken g2 d", "klaar g2 d"}));
        const CallerProfile& p = o.profielen.last();
        QCOMPARE(p.gesprekken.first().id, QStringLiteral("g-2"));
        QCOMPARE(p.details->gesprek.id, QStringLiteral("g-2"));
        QCOMPARE(p.gescandDagen, 30);
        QCOMPARE(o.argumenten("lijst_gesprekken"),
                 (QList<QJsonObject>{QJsonObject{{"van", dertigDagenTerug}, {"limiet", 50}}}));
        QCOMPARE(o.argumenten("gesprek_details"), (QList<QJsonObject>{QJsonObject{{"gesprek_id", "g-2"}}}));
        // Old conversations with their summaries: nothing to refresh.
        QCOMPARE(o.lookupKlok.wachtend(), 0);
    }

    // With a source the conversations show before the CRM fields, even when
    // the lookup has already answered.
    void vroegKlaarMetBron()
    {
        Opstelling o;
        o.meldAan();
        o.bronnen({"tok-a"});
        o.dienst.zetCrm("tok-a", QJsonArray{crmRecord("Marieke de Vries", "Utrecht")});
        o.dienst.zetGesprekken(QJsonArray{o.gesprek("g-1", beller, 86400)});
        o.dienst.zetVertraging(1s, "lijst_gesprekken");

        o.start();
        QTRY_COMPARE(o.crmAfgerond, 1);
        o.klok.vooruit(1s);
        QTRY_VERIFY(o.klaar);
        QCOMPARE(o.verloop(), (QStringList{"zoeken g0", "zoeken g1", "zoeken g1 d", "klaar g1 d", "klaar g1 d crm3"}));
    }

    void paginas()
    {
        Opstelling o;
        o.meldAan();
        // 130 conversations ten minutes apart; the caller's are on page 3.
        QJsonArray gesprekken;
        for (int i = 0; i < 130; ++i)
            gesprekken.append(o.gesprek(QStringLiteral("g-%1").arg(i), i == 105 || i == 110 ? beller : "+31201234567",
                                        600 * (i + 1)));
        o.dienst.zetGesprekken(gesprekken);

        o.start();
        QTRY_VERIFY(o.klaar);
        QCOMPARE(o.verloop(), (QStringList{"zoeken g0", "zoeken g2", "zoeken g2 d", "klaar g2 d"}));
        // The first publish with conversations came after the third page.
        QCOMPARE(o.lijstBijPubliceren.mid(1), (QList<qsizetype>{3, 3, 3}));
        QCOMPARE(o.argumenten("lijst_gesprekken"),
                 (QList<QJsonObject>{QJsonObject{{"van", dertigDagenTerug}, {"limiet", 50}},
                                     QJsonObject{{"van", dertigDagenTerug}, {"limiet", 50}, {"cursor", 50}},
                                     QJsonObject{{"van", dertigDagenTerug}, {"limiet", 50}, {"cursor", 100}}}));
        QCOMPARE(o.argumenten("gesprek_details"), (QList<QJsonObject>{QJsonObject{{"gesprek_id", "g-105"}}}));
        QCOMPARE(o.profielen.last().gescandDagen, 30);
    }

    void volgendeNulZonderCursor()
    {
        Opstelling o;
        o.meldAan();
        const QJsonObject g1 = o.gesprek("g-1", beller, 86400);
        o.dienst.zetGesprekken(QJsonArray{g1});
        o.dienst.volgende("lijst_gesprekken", pagina(QJsonArray{}, 0));
        o.dienst.volgende("lijst_gesprekken", pagina(QJsonArray{g1}));

        o.start();
        QTRY_VERIFY(o.klaar);
        QCOMPARE(o.argumenten("lijst_gesprekken"),
                 (QList<QJsonObject>{QJsonObject{{"van", dertigDagenTerug}, {"limiet", 50}},
                                     QJsonObject{{"van", dertigDagenTerug}, {"limiet", 50}}}));
        QCOMPARE(o.verloop().last(), QStringLiteral("klaar g1 d"));
    }

    // Six pages that all announce another: how far back the search reached.
    void gescandDagen_data()
    {
        QTest::addColumn<QJsonArray>("laatstePagina");
        QTest::addColumn<int>("verwacht");
        auto g = [](const QJsonValue& begin) {
            return QJsonObject{{"id", "g-x"}, {"nummer", "+31201234567"}, {"begin", begin}};
        };
        // The virtual clock starts at 2025-01-01T10:00:00Z.
        QTest::newRow("25,9 dagen") << QJsonArray{g("2024-12-29T10:00:00Z"), g("2024-12-06T12:00:00Z")} << 25;
        QTest::newRow("zonder begin") << QJsonArray{g(QJsonValue())} << 30;
        QTest::newRow("ouder dan het venster") << QJsonArray{g("2024-10-01T10:00:00Z")} << 30;
        QTest::newRow("net begonnen") << QJsonArray{g("2025-01-01T09:00:00Z")} << 1;
        QTest::newRow("in de toekomst") << QJsonArray{g("2025-01-02T09:00:00Z")} << 1;
        QTest::newRow("lege pagina") << QJsonArray{} << 1;
    }
    void gescandDagen()
    {
        QFETCH(QJsonArray, laatstePagina);
        QFETCH(int, verwacht);
        Opstelling o;
        o.meldAan();
        // The caller's one old conversation on the first page, so nothing is refreshed.
        const QJsonObject eigen = o.gesprek("g-0", beller, 86400);
        o.dienst.zetGesprekken(QJsonArray{eigen});
        auto gevraagd = std::make_shared<int>(0);
        opRoute(o.dienst, "lijst_gesprekken",
                [=](const Verzoek&) { return pagina(++*gevraagd == 1 ? QJsonArray{eigen} : laatstePagina, 7); });

        o.start();
        QTRY_VERIFY(o.klaar);
        const QList<QJsonObject> vragen = o.argumenten("lijst_gesprekken");
        QCOMPARE(vragen.size(), 6);
        for (qsizetype i = 1; i < vragen.size(); ++i)
            QCOMPARE(vragen[i], (QJsonObject{{"van", dertigDagenTerug}, {"limiet", 50}, {"cursor", 7}}));
        QCOMPARE(o.profielen.last().gescandDagen, verwacht);
    }

    // A caller the service does not know: four refresh cycles 4 s apart.
    void onbekendeBeller()
    {
        Opstelling o;
        o.meldAan();
        o.dienst.zetGesprekken(QJsonArray{o.gesprek("g-1", "+31201234567", 600)});

        o.start();
        QCOMPARE(o.ververs(), 4);
        QCOMPARE(o.verloop(), (QStringList{"zoeken g0", "klaar g0", "klaar g0", "klaar g0", "klaar g0", "klaar g0"}));
        const QList<QJsonObject> vragen = o.argumenten("lijst_gesprekken");
        QCOMPARE(vragen.size(), 5);
        QStringList vans;
        for (const QJsonObject& v : vragen.mid(1))
            vans << v.value("van").toString();
        // Two hours before each moment: 4 s after the first page, then every 4 s.
        QCOMPARE(vans,
                 (QStringList{"2025-01-01T08:00:04Z", "2025-01-01T08:00:08Z", "2025-01-01T08:00:12Z",
                              "2025-01-01T08:00:16Z"}));
        QVERIFY(o.dienst.verzoeken("gesprek_details").isEmpty());
    }

    // A conversation of ten minutes ago still being summarised: refreshed
    // until the summary is in. A conversation read again replaces its older
    // copy; the older one outside the refresh window stays.
    void samenvattingKomtBinnen()
    {
        Opstelling o;
        o.meldAan();
        const QJsonObject oud = o.gesprek("g-0", beller, 3 * 86400);
        o.dienst.zetGesprekken(QJsonArray{o.gesprek("g-1", beller, 600, false), oud});

        o.start();
        QVERIFY(o.totPauze());
        QCOMPARE(o.verloop(), (QStringList{"zoeken g0", "zoeken g2", "zoeken g2 d", "klaar g2 d wacht"}));
        o.lookupKlok.vooruit(4s);
        QVERIFY(o.totPauze());
        o.dienst.zetGesprekken(QJsonArray{o.gesprek("g-1", beller, 604), oud});
        QCOMPARE(o.ververs(), 1);

        QCOMPARE(o.verloop().mid(4), (QStringList{"klaar g2 d wacht", "klaar g2 d"}));
        const CallerProfile& p = o.profielen.last();
        QCOMPARE(p.gesprekken.size(), 2);
        QCOMPARE(p.gesprekken[0].samenvatting, QStringLiteral("Samenvatting van g-1"));
        QCOMPARE(p.gesprekken[1].id, QStringLiteral("g-0"));
        QCOMPARE(p.details->gesprek.samenvatting, QStringLiteral("Samenvatting van g-1"));
        QCOMPARE(o.dienst.verzoeken("gesprek_details").size(), 3);
    }

    // The summary never comes: 30 cycles, then the wait is called off.
    void dertigCycli()
    {
        Opstelling o;
        o.meldAan();
        o.dienst.zetGesprekken(QJsonArray{o.gesprek("g-1", beller, 600, false)});

        o.start();
        QCOMPARE(o.ververs(), 30);
        const QStringList verloop = o.verloop();
        QCOMPARE(verloop.size(), 4 + 30 + 1);
        QCOMPARE(verloop.mid(3, 31), QStringList(31, "klaar g1 d wacht"));
        QCOMPARE(verloop.last(), QStringLiteral("klaar g1 d"));
        QCOMPARE(o.dienst.verzoeken("lijst_gesprekken").size(), 31);
    }

    // A failed cycle publishes nothing and still counts.
    void misluktVerversen()
    {
        Opstelling o;
        o.meldAan();
        o.start();
        QVERIFY(o.totPauze());
        o.dienst.volgende("lijst_gesprekken", Antwoord::toolTekst("Even niet", true));
        QCOMPARE(o.ververs(), 4);
        QCOMPARE(o.verloop(), (QStringList{"zoeken g0", "klaar g0", "klaar g0", "klaar g0", "klaar g0"}));
    }

    void annulerenInPauze()
    {
        Opstelling o;
        o.meldAan();
        o.dienst.zetGesprekken(QJsonArray{o.gesprek("g-1", beller, 600, false)});
        o.start();
        QVERIFY(o.totPauze());
        const qsizetype gepubliceerd = o.profielen.size();
        QVERIFY(o.profielen.last().samenvattingWachten);

        o.token->annuleer();
        QTRY_VERIFY(o.klaar);
        QCOMPARE(o.profielen.size(), gepubliceerd);
        QCOMPARE(o.lookupKlok.wachtend(), 0);
        QCOMPARE(o.dienst.verzoeken("lijst_gesprekken").size(), 1);
    }

    // The CRM lookups stop with the run: it does not wait for their time-out.
    void annulerenStoptCrm()
    {
        Opstelling o;
        o.bronnen({"tok-a"});
        o.dienst.volgende(lookupRoute, Antwoord::stil());
        o.start();
        QTRY_COMPARE(o.dienst.verzoeken(lookupRoute).size(), 1);

        o.token->annuleer();
        QTRY_VERIFY(o.klaar);
        QCOMPARE(o.verloop(), QStringList{"zoeken g0"});
    }

    // A failing search ends the lookup with the sentence, keeps what earlier
    // pages found, still brings the CRM fields and never refreshes.
    void zoekFout()
    {
        Opstelling o;
        o.meldAan();
        o.bronnen({"tok-a"});
        o.dienst.zetCrm("tok-a", QJsonArray{crmRecord("Marieke de Vries", "Utrecht")});
        const QJsonObject g1 = o.gesprek("g-1", beller, 86400);
        o.dienst.zetGesprekken(QJsonArray{g1});
        o.dienst.volgende("lijst_gesprekken", pagina(QJsonArray{g1}, 50));
        o.dienst.volgende("lijst_gesprekken", Antwoord::toolTekst("Velmor is even druk", true));
        o.start();
        QTRY_VERIFY(o.klaar);
        QCOMPARE(o.verloop().last(), QStringLiteral("fout g1 d crm3"));
        QCOMPARE(o.profielen.last().foutMelding(), QStringLiteral("Velmor is even druk"));
        QCOMPARE(o.lookupKlok.wachtend(), 0);
    }

    // A service that never answers: after the transport's time-out the card
    // says so, instead of searching for ever.
    void dienstHangt()
    {
        Opstelling o;
        o.meldAan();
        o.bronnen({"tok-a"});
        o.dienst.zetCrm("tok-a", QJsonArray{crmRecord("Marieke de Vries", "Utrecht")});
        o.dienst.volgende("lijst_gesprekken", Antwoord::stil());
        o.start();
        QTRY_COMPARE(o.crmAfgerond, 1);
        QTRY_COMPARE(o.dienst.verzoeken("lijst_gesprekken").size(), 1);

        o.klok.vooruit(VelmorClient::tijdslimiet);
        QTRY_VERIFY(o.klaar);
        QCOMPARE(o.verloop(), (QStringList{"zoeken g0", "fout g0 crm3"}));
        QCOMPARE(o.profielen.last().foutMelding(), QStringLiteral("Geen verbinding met Velmor"));
        QCOMPARE(o.lookupKlok.wachtend(), 0);
    }

    // Failed details leave the details out; the search goes on.
    void detailsMislukt()
    {
        Opstelling o;
        o.meldAan();
        o.dienst.zetGesprekken(QJsonArray{o.gesprek("g-1", beller, 86400)});
        o.dienst.volgende("gesprek_details", Antwoord::toolTekst("Gesprek niet gevonden of geen toegang", true));
        o.start();
        QTRY_VERIFY(o.klaar);
        QCOMPARE(o.verloop(), (QStringList{"zoeken g0", "zoeken g1", "zoeken g1", "klaar g1"}));
    }

    void zelfdeNummer_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("zelfde");
        QTest::newRow("+31 en 06") << "+31 6 12345678"
                                   << "06-12345678" << true;
        QTest::newRow("+31 en 0031") << "+31 6 12345678"
                                     << "0031 6 12345678" << true;
        QTest::newRow("+31 en +31 (0)") << "+31 6 12345678"
                                        << "+31 (0)6 12345678" << true;
        QTest::newRow("0031 (0) en 06") << "0031 (0)6 12345678"
                                        << "0612345678" << true;
        QTest::newRow("Frans en Nederlands") << "+33 6 12345678"
                                             << "+31 6 12345678" << false;
        QTest::newRow("Frans en nationaal Nederlands") << "+33 6 12345678"
                                                       << "06 12345678" << false;
        QTest::newRow("zonder landcode") << "+33 6 12345678"
                                         << "612345678" << true;
        QTest::newRow("8 cijfers tegen 06") << "12345678"
                                            << "06-12345678" << false;
        QTest::newRow("8 cijfers tegen +31") << "12345678"
                                             << "+31 6 12345678" << false;
        QTest::newRow("8 cijfers gelijk") << "1234-5678"
                                          << "12345678" << true;
        QTest::newRow("6 cijfers") << "123456"
                                   << "123456" << false;
        QTest::newRow("leeg") << ""
                              << "" << false;
    }
    void zelfdeNummer()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, zelfde);
        QCOMPARE(CallerLookup::zelfdeNummer(a, b), zelfde);
        QCOMPARE(CallerLookup::zelfdeNummer(b, a), zelfde);
    }
};

QTEST_GUILESS_MAIN(TestCallerLookup)
#include "tst_callerlookup.moc"
