#include "Aanmelding.h"
#include "ClientOpstelling.h"
#include "InstellingOpstelling.h"
#include "TabRonde.h"
#include "VelmorDienst.h"
#include "diagnostics/Afdrukker.h"
#include "service/SleutelOpslag.h"
#include "service/VelmorOAuth.h"
#include "settings/AgentKiezerStaat.h"
#include "settings/BellersStaat.h"
#include "settings/InstellingDeel.h"
#include "settings/KoppelStaat.h"

#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QMutex>
#include <QQuickImageProvider>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using Antwoord = VelmorDienst::Antwoord;
using Bron = VelmorClient::LookupBron;

namespace {

const QString prefixZin = QStringLiteral("Dit lijkt geen Velmor MCP-sleutel (begint met vlm_live_)");
const QString zonderLookup =
    QStringLiteral("Zonder: Deze agent heeft nog geen caller lookup. Zet hem in Velmor aan bij de agent \u203a "
                   "Instellingen \u203a Caller lookup en kies de velden.");

// The two sections' services against a fresh stand-in: the real sign-in
// (its browser follows the redirects), the client, and a vault of its own
// in the desktop's keyring.
struct Koppeling {
    VirtueleKlok klok;
    QTemporaryDir map;
    Instellingen instellingen{map.filePath(QStringLiteral("velmor.conf"))};
    EigenSleutelbos opslag;
    Kluis kluis{opslag};
    VelmorDienst dienst{klok};
    Browser browser;
    std::unique_ptr<VelmorOAuth> oauth;
    std::unique_ptr<VelmorClient> client;
    std::unique_ptr<InstellingDiensten> diensten;

    Koppeling()
    {
        dienst.start();
        instellingen.setVelmorBase(dienst.adres());
        instellingen.setVelmorOAuthGekoppeld(false);
        oauth = std::make_unique<VelmorOAuth>(instellingen, kluis, browser, dienst.adres(), klok);
        client = std::make_unique<VelmorClient>(instellingen, kluis, *oauth, klok);
        InstellingDiensten::Bronnen b;
        b.klok = &klok;
        b.instellingen = &instellingen;
        b.oauth = oauth.get();
        b.client = client.get();
        diensten = std::make_unique<InstellingDiensten>(std::move(b));
        dienst.zetAgents(QJsonArray{
            QJsonObject{{"id", "a1"}, {"naam", "Receptie"}},
            QJsonObject{{"id", "a2"}, {"naam", "Support"}},
            QJsonObject{{"id", "a3"}, {"naam", "Zonder"}},
        });
        dienst.zetLookupLink("a1", QJsonObject{{"token", "tok_receptie_0000000001"}});
        dienst.zetLookupLink("a2", QJsonObject{{"token", "tok_support_00000000002"}});
    }

    void koppelMetSleutel() { QVERIFY(!QCoro::waitFor(client->koppelSleutel(VelmorDienst::testSleutel)).has_value()); }
    QList<Bron> inKluis()
    {
        Kluis vers(opslag);
        return VelmorClient::leesBronnen(QCoro::waitFor(vers.getAsync(QStringLiteral("lookup-tokens"))).value_or(""));
    }
};

std::unique_ptr<KoppelStaat> koppelStaat(Koppeling& k)
{
    auto staat = std::make_unique<KoppelStaat>();
    staat->setDiensten(k.diensten.get());
    return staat;
}

std::unique_ptr<BellersStaat> bellersStaat(Koppeling& k)
{
    auto staat = std::make_unique<BellersStaat>();
    staat->setDiensten(k.diensten.get());
    return staat;
}

QStringList namen(const QVariantList& rijen, const QString& veld = QStringLiteral("naam"))
{
    QStringList uit;
    for (const QVariant& rij : rijen)
        uit << rij.toMap().value(veld).toString();
    return uit;
}

// The rows as the list shows them: the name, or the shortened token.
QStringList labels(const BellersStaat& staat)
{
    QStringList uit;
    for (const QVariant& rij : staat.bronnen()) {
        const QVariantMap m = rij.toMap();
        uit << (m.value("naam").toString().isEmpty() ? m.value("kort").toString() : m.value("naam").toString());
    }
    return uit;
}

// The open picker's state: its view stands in the window's overlay.
AgentKiezerStaat* openKiezer(QQuickWindow* venster)
{
    QList<QQuickItem*> items{venster->contentItem()};
    for (int i = 0; i < items.size(); ++i) {
        if (auto* staat = qobject_cast<AgentKiezerStaat*>(items[i]->property("staat").value<QObject*>()))
            return items[i]->isVisible() ? staat : nullptr;
        items += items[i]->childItems();
    }
    return nullptr;
}

// Images the test serves to the views, and which of them they asked for.
class BeeldVanger : public QQuickImageProvider {
public:
    BeeldVanger() : QQuickImageProvider(QQuickImageProvider::Image) {}
    QImage requestImage(const QString& id, QSize* maat, const QSize&) override
    {
        QMutexLocker slot(&m_slot);
        m_gevraagd << id;
        *maat = QSize(16, 16);
        return QImage(16, 16, QImage::Format_ARGB32);
    }
    QStringList gevraagd()
    {
        QMutexLocker slot(&m_slot);
        return m_gevraagd;
    }

private:
    QMutex m_slot;
    QStringList m_gevraagd;
};

// The stand-in service, linked by login, with the key the app sends.
bool koppelAan(InstellingOpstelling& o, VelmorDienst& dienst)
{
    if (!dienst.start())
        return false;
    o.instellingen.setVelmorBase(dienst.adres());
    o.oauth.gekoppeld = true;
    dienst.voegSleutelToe(std::get<QString>(o.oauth.toegang));
    return true;
}

// The settings window on its caller-source section.
auto bellersDeel(Afdrukker& afdrukker, InstellingOpstelling& o)
{
    return afdrukker.stelOp({.type = QStringLiteral("SettingsView"),
                             .eigenschappen = {{QStringLiteral("diensten"), QVariant::fromValue(o.diensten.get())},
                                               {QStringLiteral("deel"), int(InstellingDeel::bellers)}}});
}

} // namespace

class TestVelmorBellers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Signing in through the section, against the stand-in with a browser
    // that follows its redirects; and "Annuleer" while the browser waits.
    void inloggenEnAnnuleren()
    {
        Koppeling k;
        auto staat = koppelStaat(k);
        QCOMPARE(staat->stand(), int(KoppelStaat::Los));
        staat->koppel();
        QVERIFY(staat->aanmeldBezig());
        QTRY_COMPARE_WITH_TIMEOUT(staat->stand(), int(KoppelStaat::Login), 10000);
        QVERIFY(!staat->aanmeldBezig());
        QCOMPARE(staat->titel(), QStringLiteral("Gekoppeld via login"));
        QCOMPARE(staat->knop(), QStringLiteral("Ontkoppel"));
        QCOMPARE(staat->aanmeldFout(), QString());

        Koppeling wacht;
        wacht.browser.volgt = false;
        auto wachtend = koppelStaat(wacht);
        wachtend->koppel();
        QVERIFY(wachtend->aanmeldBezig());
        wachtend->annuleer();
        QVERIFY(!wachtend->aanmeldBezig());
        QTRY_COMPARE(wachtend->aanmeldFout(), QStringLiteral("Geannuleerd"));
        QCOMPARE(wachtend->stand(), int(KoppelStaat::Los));
    }

    // A pasted key: what is stored, what the section shows, what the field
    // keeps.
    void sleutelBewaren_data()
    {
        QTest::addColumn<QString>("geplakt");
        QTest::addColumn<bool>("knop");
        QTest::addColumn<int>("stand");
        QTest::addColumn<QString>("uitslag");
        QTest::addColumn<QString>("veld");
        QTest::addColumn<int>("verzoeken");
        const QString sleutel = VelmorDienst::testSleutel;
        QTest::newRow("spaces and a line break")
            << "  " + sleutel + " \n"
            << true << int(KoppelStaat::Sleutel) << QStringLiteral("Gekoppeld") << QString() << 1;
        QTest::newRow("wrong prefix") << "sk_live_123" << true << int(KoppelStaat::Los) << prefixZin << "sk_live_123"
                                      << 0;
        QTest::newRow("blanks") << " \t\n " << false << int(KoppelStaat::Los) << QString() << " \t\n " << 0;
        QTest::newRow("empty") << QString() << false << int(KoppelStaat::Los) << QString() << QString() << 0;
        QTest::newRow("refused by the service")
            << "vlm_live_onbekend" << true << int(KoppelStaat::Los) << "Werkt niet: "
            << "vlm_live_onbekend" << 1;
    }
    void sleutelBewaren()
    {
        QFETCH(QString, geplakt);
        Koppeling k;
        auto staat = koppelStaat(k);
        staat->setSleutel(geplakt);
        QTEST(staat->kanBewaren(), "knop");
        staat->bewaar();
        QTRY_VERIFY(!staat->sleutelBezig());
        QTEST(staat->stand(), "stand");
        QFETCH(QString, uitslag);
        QVERIFY2(staat->uitslag().startsWith(uitslag) && (uitslag.isEmpty() == staat->uitslag().isEmpty()),
                 qPrintable(staat->uitslag()));
        QCOMPARE(staat->uitslagGoed(), uitslag == QLatin1String("Gekoppeld"));
        QTEST(staat->sleutel(), "veld");
        QTEST(int(k.dienst.verzoeken(QStringLiteral("lijst_agents")).size()), "verzoeken");
        if (staat->stand() == KoppelStaat::Sleutel) {
            QCOMPARE(staat->titel(), QStringLiteral("Gekoppeld met een MCP-sleutel"));
            QCOMPARE(QCoro::waitFor(k.kluis.getAsync(QStringLiteral("velmor-mcp"))), VelmorDienst::testSleutel);
        }
    }

    // One save at a time: Return again while a save runs starts nothing, so
    // a late failure cannot overwrite the success of an earlier one.
    void eenOpslagTegelijk()
    {
        Koppeling k;
        k.dienst.zetVertraging(5s, QStringLiteral("lijst_agents"));
        SleutelOpslag opslag(*k.client);
        QVERIFY(!opslag.bewaar(QStringLiteral(" \n\t")));
        QVERIFY(!opslag.bezig());
        QVERIFY(opslag.bewaar(VelmorDienst::testSleutel));
        QVERIFY(opslag.bezig());
        QVERIFY(!opslag.bewaar(QStringLiteral("vlm_live_fout")));
        QTRY_COMPARE(k.dienst.verzoeken(QStringLiteral("lijst_agents")).size(), 1);
        QSignalSpy klaar(&opslag, &SleutelOpslag::klaar);
        k.klok.vooruit(5s);
        QTRY_COMPARE(klaar.size(), 1);
        QCOMPARE(klaar.at(0).at(0).toBool(), true);
        QCOMPARE(opslag.fout(), std::nullopt);
        QCOMPARE(k.dienst.verzoeken(QStringLiteral("lijst_agents")).size(), 1);
    }

    // The way back: removing the key shows the not-linked blocks at once and
    // takes the old "Gekoppeld" with it; signing out with a key stored
    // leaves the key's link.
    void terugNaarLos()
    {
        Koppeling k;
        auto staat = koppelStaat(k);
        staat->setSleutel(VelmorDienst::testSleutel);
        staat->bewaar();
        QTRY_COMPARE(staat->stand(), int(KoppelStaat::Sleutel));
        QTRY_COMPARE(staat->uitslag(), QStringLiteral("Gekoppeld"));
        QCOMPARE(staat->knop(), QStringLiteral("Verwijder de sleutel"));
        staat->ontkoppel();
        QCOMPARE(staat->stand(), int(KoppelStaat::Los));
        QCOMPARE(staat->uitslag(), QString());

        // Signed in with a key also stored.
        k.koppelMetSleutel();
        k.oauth->koppel();
        QTRY_COMPARE_WITH_TIMEOUT(staat->stand(), int(KoppelStaat::Login), 10000);
        QCOMPARE(staat->titel(), QStringLiteral("Gekoppeld via login"));
        staat->ontkoppel();
        QTRY_COMPARE(staat->stand(), int(KoppelStaat::Sleutel));
        QCOMPARE(staat->titel(), QStringLiteral("Gekoppeld met een MCP-sleutel"));
        QCOMPARE(staat->knop(), QStringLiteral("Verwijder de sleutel"));
    }

    // The picker against the stand-in: search, choose, an agent without a
    // lookup, choosing again, a failed load and a fresh load on reopening.
    void agentKiezen()
    {
        Koppeling k;
        k.koppelMetSleutel();
        auto bellers = bellersStaat(k);
        QTRY_VERIFY(k.client->tokensGeladen());
        QVERIFY(bellers->gekoppeld());

        auto kiezer = std::make_unique<AgentKiezerStaat>();
        kiezer->setDiensten(k.diensten.get());
        QVERIFY(kiezer->laadt());
        QTRY_VERIFY(!kiezer->laadt());
        QCOMPARE(namen(kiezer->property("agents").toList()), (QStringList{"Receptie", "Support", "Zonder"}));
        kiezer->setZoek(QStringLiteral(" rec "));
        QCOMPARE(namen(kiezer->property("agents").toList()), QStringList{"Receptie"});
        kiezer->setZoek(QStringLiteral("   "));
        QCOMPARE(kiezer->zichtbaar().size(), 3);
        kiezer->setZoek(QStringLiteral("xyz"));
        QVERIFY(kiezer->niemand());
        kiezer->setZoek(QString());

        QSignalSpy gekozen(kiezer.get(), &AgentKiezerStaat::gekozen);
        kiezer->kies(QStringLiteral("a1"));
        QVERIFY(kiezer->bezig());
        QCOMPARE(namen(kiezer->property("agents").toList(), "bezig").first(), QStringLiteral("true"));
        QTRY_COMPARE(gekozen.size(), 1);
        QCOMPARE(labels(*bellers), QStringList{"Receptie"});
        QCOMPARE(namen(kiezer->property("agents").toList(), "gekozen"), (QStringList{"true", "false", "false"}));

        kiezer->kies(QStringLiteral("a3"));
        QTRY_VERIFY(!kiezer->bezig());
        QCOMPARE(kiezer->melding(), zonderLookup);
        QCOMPARE(gekozen.size(), 1);

        kiezer->kies(QStringLiteral("a2"));
        QTRY_COMPARE(gekozen.size(), 2);
        QCOMPARE(kiezer->melding(), QString());
        kiezer->kies(QStringLiteral("a1"));
        QTRY_COMPARE(gekozen.size(), 3);
        QCOMPARE(labels(*bellers), (QStringList{"Support", "Receptie"}));

        // A pasted token: trimmed, added once, removed by its trash button.
        bellers->setNieuwToken(QStringLiteral("  tok_geplakt_abcdefgh99 \n"));
        QVERIFY(bellers->kanToevoegen());
        bellers->voegToe();
        QCOMPARE(bellers->nieuwToken(), QString());
        QCOMPARE(labels(*bellers), (QStringList{"Support", "Receptie", "tok_ge\u2026gh99"}));
        bellers->setNieuwToken(QStringLiteral("tok_geplakt_abcdefgh99"));
        bellers->voegToe();
        QCOMPARE(bellers->nieuwToken(), QStringLiteral("tok_geplakt_abcdefgh99"));
        QCOMPARE(labels(*bellers).size(), 3);
        bellers->verwijder(2);
        QCOMPARE(labels(*bellers), (QStringList{"Support", "Receptie"}));
        QTRY_COMPARE_WITH_TIMEOUT(k.inKluis().size(), 2, 30000);
        QCOMPARE(k.inKluis().last().naam, QStringLiteral("Receptie"));

        // A failed load, then a new picker loads again.
        kiezer.reset();
        k.dienst.volgende(QStringLiteral("lijst_agents"), Antwoord::toolTekst(QStringLiteral("Database weg"), true));
        kiezer = std::make_unique<AgentKiezerStaat>();
        kiezer->setDiensten(k.diensten.get());
        QTRY_VERIFY(!kiezer->laadt());
        QVERIFY2(kiezer->laadFout().startsWith(QStringLiteral("Kon de agents niet ophalen: ")),
                 qPrintable(kiezer->laadFout()));
        QVERIFY(kiezer->zichtbaar().isEmpty());
        kiezer = std::make_unique<AgentKiezerStaat>();
        kiezer->setDiensten(k.diensten.get());
        QVERIFY(kiezer->laadt());
        QTRY_COMPARE(kiezer->zichtbaar().size(), 3);
        QCOMPARE(kiezer->laadFout(), QString());
    }

    // One trimming rule for the button and the adding: a text that reaches
    // 16 characters only with its line breaks or blanks adds nothing.
    void tokenRegel_data()
    {
        QTest::addColumn<QString>("tekst");
        QTest::addColumn<bool>("toe");
        QTest::newRow("16 characters") << "abcdefghijklmnop" << true;
        QTest::newRow("15 and a line break") << "abcdefghijklmno\n" << false;
        QTest::newRow("15 between line breaks") << "\r\nabcdefghijklmno\r\n" << false;
        QTest::newRow("15 and a tab") << "abcdefghijklmno\t" << false;
        QTest::newRow("16 inside blanks") << "  abcdefghijklmnop  " << true;
    }
    void tokenRegel()
    {
        QFETCH(QString, tekst);
        QFETCH(bool, toe);
        Koppeling k;
        auto bellers = bellersStaat(k);
        QTRY_VERIFY(k.client->tokensGeladen());
        bellers->setNieuwToken(tekst);
        QCOMPARE(bellers->kanToevoegen(), toe);
        bellers->voegToe();
        QCOMPARE(bellers->bronnen().size(), toe ? 1 : 0);
        QCOMPARE(bellers->nieuwToken(), toe ? QString() : tekst);
    }

    // Two windows on the one client: a source chosen in one shows in the
    // other at once, and a removal there keeps it.
    void tweeVensters()
    {
        Koppeling k;
        k.koppelMetSleutel();
        auto hier = bellersStaat(k);
        auto daar = bellersStaat(k);
        QTRY_VERIFY(k.client->tokensGeladen());
        hier->setNieuwToken(QStringLiteral("tok_eerst_0000000000"));
        hier->voegToe();
        QSignalSpy daarGewijzigd(daar.get(), &BellersStaat::gewijzigd);
        AgentKiezerStaat kiezer;
        kiezer.setDiensten(k.diensten.get());
        QTRY_VERIFY(!kiezer.laadt());
        kiezer.kies(QStringLiteral("a1"));
        QTRY_COMPARE(labels(*daar), (QStringList{"tok_ee\u20260000", "Receptie"}));
        QVERIFY(!daarGewijzigd.isEmpty());
        daar->verwijder(0);
        QCOMPARE(labels(*hier), QStringList{"Receptie"});
        QTRY_COMPARE_WITH_TIMEOUT(k.inKluis().size(), 1, 30000);
        QCOMPARE(k.inKluis().first().agentID, QStringLiteral("a1"));
    }

    // The picker from the keyboard: Return on its button opens it with the
    // search in focus, Escape closes it from the search and from the list,
    // and the focus goes back to the button it came from.
    void kiezerMetHetToetsenbord()
    {
        InstellingOpstelling o;
        VelmorDienst dienst;
        QVERIFY(koppelAan(o, dienst));
        dienst.zetAgents(QJsonArray{QJsonObject{{"id", "a1"}, {"naam", "Receptie"}},
                                    QJsonObject{{"id", "a2"}, {"naam", "Support"}}});

        Afdrukker afdrukker;
        const auto opstelling = bellersDeel(afdrukker, o);
        QVERIFY2(opstelling->fout.isEmpty(), qPrintable(opstelling->fout));
        QQuickWindow* venster = opstelling->venster();
        QObject* deel = opstelling->item()->findChild<QObject*>(QStringLiteral("bellersDeel"));
        QVERIFY(deel);
        QObject* popup = deel->property("kiezer").value<QObject*>();
        QVERIFY(popup);
        afdrukker.vooruit(200);

        const QString knop = QStringLiteral("Agent kiezen…");
        for (const bool uitDeLijst : {false, true}) {
            QVERIFY(tabNaar(venster, knop));
            QTest::keyClick(venster, Qt::Key_Return);
            afdrukker.vooruit(0);
            QTRY_VERIFY(popup->property("visible").toBool());
            AgentKiezerStaat* kiezer = nullptr;
            QTRY_VERIFY((kiezer = openKiezer(venster)));
            QTRY_COMPARE(kiezer->zichtbaar().size(), 2);
            afdrukker.vooruit(100);
            // The search has the keys: what is typed lands there.
            typ(venster, QStringLiteral("s"));
            QCOMPARE(kiezer->property("zoek").toString(), QStringLiteral("s"));
            if (uitDeLijst) {
                QTest::keyClick(venster, Qt::Key_Tab);
                QVERIFY2(focusNaam(venster->activeFocusItem()) != knop, "Tab left the picker");
            }
            QTest::keyClick(venster, Qt::Key_Escape);
            afdrukker.vooruit(300);
            QTRY_VERIFY(!popup->property("visible").toBool());
            QCOMPARE(focusNaam(venster->activeFocusItem()), knop);
            // Nothing was chosen on the way out.
            QCOMPARE(o.client.lookupBronnen().size(), 0);
        }
    }

    // One focus ring at each Tab stop of the window, and none in it while
    // the picker holds the focus: a ring follows the keyboard's active
    // focus, not an item's focus within its scope, which the button that
    // opened the picker keeps.
    void eenRingPerTabStop()
    {
        InstellingOpstelling o;
        VelmorDienst dienst;
        QVERIFY(koppelAan(o, dienst));
        dienst.zetAgents(QJsonArray{QJsonObject{{"id", "a1"}, {"naam", "Receptie"}}});

        Afdrukker afdrukker;
        const auto opstelling = bellersDeel(afdrukker, o);
        QVERIFY2(opstelling->fout.isEmpty(), qPrintable(opstelling->fout));
        QQuickWindow* venster = opstelling->venster();
        QObject* popup = opstelling->item()
                             ->findChild<QObject*>(QStringLiteral("bellersDeel"))
                             ->property("kiezer")
                             .value<QObject*>();
        QVERIFY(popup);
        afdrukker.vooruit(200);
        QCOMPARE(ringen(venster), 0);
        const QStringList fout = ringRonde(venster);
        QVERIFY2(fout.isEmpty(), qPrintable(fout.join(QStringLiteral(", "))));

        const QString knop = QStringLiteral("Agent kiezen…");
        QVERIFY(tabNaar(venster, knop));
        QCOMPARE(ringen(venster), 1);
        QTest::keyClick(venster, Qt::Key_Space);
        QTRY_VERIFY(popup->property("visible").toBool());
        QTRY_VERIFY(openKiezer(venster));
        afdrukker.vooruit(300);
        QVERIFY(focusNaam(venster->activeFocusItem()) != knop);
        QCOMPARE(ringen(venster), 0);

        QTest::keyClick(venster, Qt::Key_Escape);
        afdrukker.vooruit(300);
        QTRY_VERIFY(!popup->property("visible").toBool());
        QCOMPARE(focusNaam(venster->activeFocusItem()), knop);
        QCOMPARE(ringen(venster), 1);
    }

    // Texts from outside are shown as text: an agent or source name and the
    // service's message holding an image make the window fetch nothing. The
    // image is one the test serves, which a view that reads markup asks for
    // while it lays the text out.
    void buitenTekstIsPlat()
    {
        InstellingOpstelling o;
        VelmorDienst dienst;
        QVERIFY(koppelAan(o, dienst));
        const QString beeld = QStringLiteral("<img src=\"image://vanger/beeld\">");
        dienst.zetAgents(QJsonArray{QJsonObject{{"id", "x"}, {"naam", beeld}}});
        dienst.zetLookupLink("x", QJsonObject{{"token", "tok_x_00000000000000"}, {"waarschuwing", beeld}});
        QCoro::waitFor(o.client.setLookupBronnen({Bron{"tok_y_00000000000000", "y", beeld}}));

        Afdrukker afdrukker;
        auto* vanger = new BeeldVanger;
        afdrukker.engine().addImageProvider(QStringLiteral("vanger"), vanger);
        const auto opstelling = bellersDeel(afdrukker, o);
        QVERIFY2(opstelling->fout.isEmpty(), qPrintable(opstelling->fout));
        QObject* deel = opstelling->item()->findChild<QObject*>(QStringLiteral("bellersDeel"));
        QVERIFY(deel);
        QObject* popup = deel->property("kiezer").value<QObject*>();
        QVERIFY(QMetaObject::invokeMethod(popup, "open"));
        afdrukker.vooruit(0);
        AgentKiezerStaat* kiezer = nullptr;
        QTRY_VERIFY((kiezer = openKiezer(opstelling->venster())));
        QTRY_COMPARE(kiezer->zichtbaar().size(), 1);
        kiezer->kies(QStringLiteral("x"));
        QTRY_VERIFY(!kiezer->melding().isEmpty());
        afdrukker.vooruit(100);
        const QStringList teksten = Afdrukker::zichtbareTeksten(opstelling->item()->window()->contentItem());
        QVERIFY2(teksten.contains(beeld), qPrintable(teksten.join('|')));
        QVERIFY2(teksten.contains(beeld + QStringLiteral(": ") + beeld), qPrintable(teksten.join('|')));
        QCOMPARE(vanger->gevraagd(), QStringList());
    }
};

int main(int argc, char* argv[])
{
    Afdrukker::bereidProcesVoor();
    QGuiApplication app(argc, argv);
    TestVelmorBellers test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_velmorbellers.moc"
