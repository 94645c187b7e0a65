// A service that answers badly: slowly, hugely, or echoing what it was sent.
// What the card then says, what the log says, and that no credential shows
// anywhere.
#include "ClientOpstelling.h"
#include "LogVanger.h"
#include "card/KaartRegels.h"
#include "service/CallerLookup.h"
#include "service/GespreksTips.h"

#include <QJsonArray>
#include <QNetworkReply>
#include <QTest>

#include <unistd.h>

using namespace std::chrono_literals;
using Antwoord = VelmorDienst::Antwoord;
using Verzoek = VelmorDienst::Verzoek;

namespace {

const QString beller = QStringLiteral("+31612345678");
const QString mcpSleutel = QStringLiteral("vlm_live_Kaartsleutel0123456789");
// Neither of these has a credential's shape: only knowing them keeps them out.
const QString toegangToken = QStringLiteral("toegang-kaart-0123456789abcdef");
const QString lookupToken = QStringLiteral("crm-bron-kaart-0123456789");
// Shaped, and never held by the client: one from an earlier sign-in.
const QString refreshToken = QStringLiteral("vlm_rt_H1vernieuw0123456789");

enum class Soort { druppel, groteBody, eindelozeRegel, echoSleutel, echoToegang, echoAlles, naarAndereHost, stil };

// Every tool call gets the row's answer; the CRM answers as it should.
std::optional<Antwoord> slechtAntwoord(Soort soort, const Verzoek& v)
{
    if (v.route() == QLatin1String("/functions/v1/caller-lookup"))
        return std::nullopt;
    const QString kop = QString::fromUtf8(v.header("Authorization"));
    switch (soort) {
    case Soort::druppel: {
        const Antwoord a = Antwoord::toolResultaat(QJsonObject{{"gesprekken", QJsonArray()}, {"tips", QJsonArray()}});
        // One byte every 5 s, each well inside the idle limit.
        return a.inDelen(int(a.body.size() + 400), 5s);
    }
    case Soort::groteBody:
        return Antwoord::toolTekst(QString(9 * 1024 * 1024, QLatin1Char('x')));
    case Soort::eindelozeRegel:
        return Antwoord::ruw(200, "text/event-stream", "data: " + QByteArray(9 * 1024 * 1024, 'x'));
    case Soort::echoSleutel:
        return Antwoord::json(401, QJsonObject{{"error", QStringLiteral("Sleutel geweigerd: ") + kop}});
    case Soort::echoToegang:
        return Antwoord::json(500, QJsonObject{{"error", QStringLiteral("Interne fout bij ") + kop}});
    case Soort::echoAlles:
        return Antwoord::json(401,
                              QJsonObject{{"error",
                                           QStringLiteral("Geweigerd: %1, %2, %3, %4 (%5)")
                                               .arg(mcpSleutel, toegangToken, lookupToken, refreshToken, kop)}});
    case Soort::naarAndereHost:
        return Antwoord::doorsturen(302, QStringLiteral("http://127.0.0.2:9/functions/v1/mcp?sleutel=") + mcpSleutel);
    case Soort::stil:
        return Antwoord::stil();
    }
    return std::nullopt;
}

struct Opstelling : ClientOpstelling {
    VirtueleKlok lookupKlok;
    std::optional<CallerProfile> profiel;
    bool klaar = false;
    std::optional<QCoro::Task<>> taak;

    explicit Opstelling(bool aangemeld)
    {
        if (aangemeld) {
            oauth.gekoppeld = true;
            oauth.toegang = toegangToken;
            dienst.voegSleutelToe(toegangToken);
        } else {
            dienst.voegSleutelToe(mcpSleutel);
            QVERIFY(QCoro::waitFor(client.setMcpSleutel(mcpSleutel)));
        }
        QVERIFY(QCoro::waitFor(client.setLookupBronnen({{lookupToken, std::nullopt, std::nullopt}})));
        dienst.zetCrm(
            lookupToken,
            QJsonArray{QJsonObject{{"telefoon", beller}, {"naam", "Marieke de Vries"}, {"plaats", "Utrecht"}}});
    }

    // The tool call under way, once it is.
    QNetworkReply* toolVerzoek() const
    {
        for (QNetworkReply* r : client.findChildren<QNetworkReply*>())
            if (r->url().path().endsWith(QLatin1String("/mcp")) && !r->isFinished())
                return r;
        return nullptr;
    }

    // Until `gedaan`. A trickle needs the stand-in's clock to run: in its
    // 5 s steps, each once the client has taken in the byte before it. A
    // stalled answer needs the client's idle limit to run out.
    bool laatLopen(const std::function<bool()>& gedaan, Soort soort)
    {
        if (soort == Soort::stil) {
            // The CRM answers at once: its answer is in before the clock jumps.
            const auto crmKlaar = [this] {
                const auto replies = client.findChildren<QNetworkReply*>();
                return !dienst.verzoeken(QStringLiteral("/functions/v1/caller-lookup")).isEmpty()
                    && std::none_of(replies.begin(), replies.end(), [](QNetworkReply* r) {
                           return r->url().path().endsWith(QLatin1String("/caller-lookup")) && !r->isFinished();
                       });
            };
            while (!gedaan()) {
                if (!QTest::qWaitFor([&] { return gedaan() || (toolVerzoek() && crmKlaar()); }, 20000))
                    return false;
                QPointer<QNetworkReply> r = toolVerzoek();
                klok.vooruit(21s);
                if (!QTest::qWaitFor([&] { return gedaan() || !r || r->isFinished(); }, 20000))
                    return false;
            }
            return true;
        }
        if (soort != Soort::druppel)
            return QTest::qWaitFor(gedaan, 60000);
        while (!gedaan()) {
            if (!QTest::qWaitFor([&] { return gedaan() || toolVerzoek(); }, 20000))
                return false;
            QPointer<QNetworkReply> r = toolVerzoek();
            const qint64 binnen = r ? r->bytesAvailable() : 0;
            klok.vooruit(5s);
            if (!QTest::qWaitFor([&] { return gedaan() || !r || r->isFinished() || r->bytesAvailable() > binnen; },
                                 20000))
                return false;
        }
        return true;
    }
};

} // namespace

class TestDienstFouten : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void slechteAntwoorden_data()
    {
        QTest::addColumn<Soort>("soort");
        QTest::addColumn<bool>("aangemeld");
        QTest::addColumn<QString>("melding");
        QTest::addColumn<QString>("duur");

        QTest::newRow("one byte every 5 s") << Soort::druppel << false << "Geen verbinding met Velmor"
                                            << "60.00s";
        QTest::newRow("a 9 MB body") << Soort::groteBody << false << "Onverwacht antwoord van Velmor"
                                     << "";
        QTest::newRow("an event-stream line without end")
            << Soort::eindelozeRegel << false << "Onverwacht antwoord van Velmor"
            << "";
        QTest::newRow("401 echoing the key") << Soort::echoSleutel << false << "Sleutel geweigerd: Bearer …"
                                             << "";
        QTest::newRow("500 echoing the access token") << Soort::echoToegang << true << "Interne fout bij Bearer …"
                                                      << "";
        QTest::newRow("401 echoing every secret") << Soort::echoAlles << true << "Geweigerd: …, …, …, … (Bearer …)"
                                                  << "";
        QTest::newRow("a redirect to another host") << Soort::naarAndereHost << false << "Velmor gaf HTTP 302"
                                                    << "";
        QTest::newRow("a stalled answer") << Soort::stil << false << "Geen verbinding met Velmor"
                                          << "20.00s";
    }

    void slechteAntwoorden()
    {
        QFETCH(Soort, soort);
        QFETCH(bool, aangemeld);
        QFETCH(QString, melding);
        QFETCH(QString, duur);

        LogVanger uit;
        LogVanger fouten(STDERR_FILENO);
        Opstelling o(aangemeld);
        o.dienst.zetRegel([soort](const Verzoek& v) { return slechtAntwoord(soort, v); });
        // A stream without length that stays open: the line never ends by itself.
        o.dienst.zetEventStream(false, true);

        o.taak.emplace(bewaar(CallerLookup::run(
                                  o.client, o.lookupKlok, beller, std::nullopt,
                                  [&o](const CallerProfile& p) { o.profiel = p; }, nieuwToken()),
                              &o.klaar));
        QVERIFY(o.laatLopen([&o] { return o.klaar; }, soort));

        // The card: the service's sentence, and the CRM fields that did come in.
        Lijn lijn;
        lijn.id = QStringLiteral("17");
        lijn.nummer = beller;
        lijn.profiel = *o.profiel;
        QCOMPARE(KaartRegels::melding(lijn), KaartRegels::Melding::fout);
        QCOMPARE(KaartRegels::meldingTekst(lijn), melding);
        QCOMPARE(KaartRegels::bellerNaam(lijn.profiel), QStringLiteral("Marieke de Vries"));
        QStringList kaart{KaartRegels::meldingTekst(lijn), *KaartRegels::bellerNaam(lijn.profiel)};
        for (const Veld& v : KaartRegels::velden(lijn.profiel))
            kaart << v.waarde;
        QVERIFY(kaart.contains(QStringLiteral("Utrecht")));

        // The tips poll meets the same answer and logs it.
        std::optional<GespreksTips::Antwoord> tips;
        auto t = bewaar(GespreksTips::haal(o.client, QStringLiteral("g-1"), std::nullopt, nieuwToken()), &tips);
        QVERIFY(o.laatLopen([&tips] { return tips.has_value(); }, soort));
        QVERIFY(std::holds_alternative<GespreksTips::Mislukt>(*tips));

        const QStringList velmor = uit.regels(QStringLiteral("[velmor]"));
        QCOMPARE(velmor.size(), 2);
        QVERIFY2(velmor.first().startsWith(QStringLiteral("[velmor] lijst_gesprekken ")), qPrintable(velmor.first()));
        if (!duur.isEmpty())
            QCOMPARE(velmor.first(), QStringLiteral("[velmor] lijst_gesprekken ") + duur);
        QCOMPARE(uit.regels(QStringLiteral("[tips]")), QStringList{QStringLiteral("[tips] fout: ") + melding});

        for (const QString& geheim : {mcpSleutel, toegangToken, lookupToken, refreshToken, QStringLiteral("vlm_")}) {
            for (const QString& regel : uit.regels() + fouten.regels())
                QVERIFY2(!regel.contains(geheim), qPrintable(regel));
            for (const QString& tekst : kaart)
                QVERIFY2(!tekst.contains(geheim), qPrintable(tekst));
        }
    }
};

QTEST_GUILESS_MAIN(TestDienstFouten)
#include "tst_dienstfouten.moc"
