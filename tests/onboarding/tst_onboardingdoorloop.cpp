#include "Aanmelding.h"
#include "NepKeyEvents.h"
#include "NepLoginItem.h"
#include "NepVensterBron.h"
#include "OnboardingOpstelling.h"
#include "TabRonde.h"
#include "VelmorDienst.h"
#include "ZonderScherm.h"
#include "base/Instellingen.h"
#include "diagnostics/Afdrukker.h"
#include "onboarding/OnboardingDiensten.h"
#include "onboarding/OnboardingStaat.h"
#include "service/VelmorClient.h"
#include "service/VelmorOAuth.h"

#include <QJsonArray>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace std::chrono_literals;
using Stap = OnboardingStap::Waarde;
using Bron = VelmorClient::LookupBron;

namespace {

// Walks up to the root because opacity is kept per item: a label at opacity 1 inside a parent at 0
// is not seen, though its own value says otherwise. A value just above 0 still counts as visible.
// A null item skips the loop and gives true, so callers pass real items.
bool zichtbaar(QQuickItem* item)
{
    for (; item; item = item->parentItem())
        if (!item->isVisible() || item->opacity() == 0)
            return false;
    return true;
}

} // namespace

// The onboarding window on the service stand-in, its real sign-in with the
// browser stand-in and the test desktop's keyring, walked as a person
// would: the buttons clicked, the key typed and sent with Return.
class TestOnboardingDoorloop : public QObject {
    Q_OBJECT

    struct Omgeving {
        // Declaration order matters here: members are built from top to bottom and destroyed in
        // reverse. The clock and keyring come before what refers to them, and diensten goes first,
        // then client, then oauth.
        VirtueleKlok klok;
        QTemporaryDir map;
        // The settings file lives in the temporary directory, so a test never sees the values
        // another one wrote, and map has to be declared before it.
        Instellingen instellingen{map.filePath(QStringLiteral("velmor.conf"))};
        EigenSleutelbos sleutelbos;
        Kluis kluis{sleutelbos};
        VelmorDienst dienst{klok};
        Browser browser;
        NepKeyEvents toetsen;
        NepVensterBron xelion, driecx, teams;
        NepLoginItem loginItem;
        std::unique_ptr<VelmorOAuth> oauth;
        std::unique_ptr<VelmorClient> client;
        std::unique_ptr<OnboardingDiensten> diensten;

        Omgeving()
        {
            dienst.start();
            instellingen.setVelmorBase(dienst.adres());
            instellingen.setVelmorOAuthGekoppeld(false);
            oauth = std::make_unique<VelmorOAuth>(instellingen, kluis, browser, dienst.adres(), klok);
            client = std::make_unique<VelmorClient>(instellingen, kluis, *oauth, klok);
            // The bundle carries plain pointers to members of this struct. Ownership stays with
            // the struct, which must therefore outlive whatever uses diensten.
            OnboardingDiensten::Bronnen b;
            b.klok = &klok;
            b.instellingen = &instellingen;
            b.workspace = &browser;
            b.toetsen = &toetsen;
            b.xelion = &xelion;
            b.driecx = &driecx;
            b.teams = &teams;
            b.client = client.get();
            b.oauth = oauth.get();
            b.loginItem = &loginItem;
            diensten = std::make_unique<OnboardingDiensten>(b);
            // As at the app's start.
            QCoro::waitFor(client->laadGeheimen());
        }
        QList<Bron> inSleutelbos()
        {
            // Reads through a second Kluis on the same keyring, so the answer comes from what
            // sleutelbos holds and not from the kluis the client writes through. A missing entry
            // is parsed as an empty string.
            Kluis vers(sleutelbos);
            return VelmorClient::leesBronnen(
                QCoro::waitFor(vers.getAsync(QStringLiteral("lookup-tokens"))).value_or(QString()));
        }
    };

    Afdrukker m_afdrukker;
    std::unique_ptr<Omgeving> m_omgeving;
    // Null until open has run. The helpers below dereference it without a check, so a test opens
    // the view before it reads, clicks or types.
    std::unique_ptr<Afdrukker::Opstelling> m_opstelling;

    // Shows the view at the given step and hands back the navigator from its staat property, a
    // borrowed pointer that is not to be used after cleanup. A view that fails to load ends the
    // whole run through qFatal, as no helper could work on it.
    OnboardingStaat* open(Omgeving& o, Stap start)
    {
        m_opstelling = m_afdrukker.stelOp(
            {.type = QStringLiteral("OnboardingView"),
             .eigenschappen = {{QStringLiteral("start"), int(start)},
                               {QStringLiteral("diensten"), QVariant::fromValue(o.diensten.get())}}});
        if (!m_opstelling->fout.isEmpty())
            qFatal("%s", qPrintable(m_opstelling->fout));
        m_afdrukker.vooruit(300);
        return m_opstelling->item()->property("staat").value<OnboardingStaat*>();
    }
    QStringList teksten() const { return Afdrukker::zichtbareTeksten(m_opstelling->item()); }
    // The visible button labelled `tekst`, else the visible text (a row's name).
    QQuickItem* met(const QString& tekst) const
    {
        const QList<QQuickItem*> items = alleItems(m_opstelling->item());
        // Two passes over the items: a match on "tekst" anywhere wins over a match on "text", so a
        // button is found before the label inside it. An item without the property yields an empty
        // string and does not match a real label.
        for (const char* eigenschap : {"tekst", "text"})
            for (QQuickItem* item : items)
                if (zichtbaar(item) && item->property(eigenschap).toString() == tekst)
                    return item;
        return nullptr;
    }
    // False means no visible item carries the text. True says no more than that a click was sent
    // to its centre, so the callers check the effect themselves.
    bool klik(const QString& tekst)
    {
        QQuickItem* item = met(tekst);
        if (!item)
            return false;
        // The centre is computed after this step, from the place the item has when the click
        // arrives.
        m_afdrukker.vooruit(300);
        const QPointF midden = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(m_opstelling->venster(), Qt::LeftButton, {}, midden.toPoint());
        return true;
    }
    // The key goes to the window, not to an item: the focus decides who gets it, which is what the
    // tests with Return rely on.
    void toets(Qt::Key toets) { QTest::keyClick(m_opstelling->venster(), toets); }

private Q_SLOTS:
    void init() { m_omgeving = std::make_unique<Omgeving>(); }
    // The view goes before the services it holds.
    void cleanup()
    {
        m_opstelling.reset();
        m_omgeving.reset();
    }

    // Sign in through the step, then the one agent of the account is
    // picked by itself: a spinner on its row, then the check.
    void inloggenEnEenAgent()
    {
        Omgeving& o = *m_omgeving;
        // One agent with one lookup link. Its token, id and name come back in that order as the
        // Bron expected in the keyring at the end.
        o.dienst.zetAgents(QJsonArray{QJsonObject{{"id", "a1"}, {"naam", "Receptie"}}});
        o.dienst.zetLookupLink("a1", QJsonObject{{"token", "tok_receptie_0000000001"}});
        OnboardingStaat* staat = open(o, Stap::velmor);
        QVERIFY(teksten().contains(QStringLiteral("Later inloggen")));

        QVERIFY(klik(QStringLiteral("Inloggen bij Velmor")));
        QTRY_VERIFY(o.oauth->gekoppeld());
        m_afdrukker.vooruit(300);
        QTRY_VERIFY(teksten().contains(QStringLiteral("Je bent ingelogd")));
        QVERIFY(teksten().contains(QStringLiteral("Volgende")));
        QVERIFY(!teksten().contains(QStringLiteral("Later inloggen")));

        // What the row showed, change by change.
        QStringList rij;
        // Connected before Return is pressed, so the first filling of the row is recorded as well.
        connect(staat->agent(), &AgentStaat::gewijzigd, this, [&] {
            const QVariantMap r = staat->agent()->rijen().value(0).toMap();
            const QString stand = r.isEmpty() ? QString()
                                              : r.value("naam").toString()
                    + (r.value("bezig").toBool() ? " draait" : "") + (r.value("gekozen").toBool() ? " gekozen" : "");
            // Signals that leave the row as it was are folded into one entry, and an empty list of
            // rows is skipped. With bezig true and gekozen false the entry reads "Receptie
            // draait".
            if (!stand.isEmpty() && (rij.isEmpty() || rij.last() != stand))
                rij << stand;
        });
        toets(Qt::Key_Return);
        QCOMPARE(staat->stap(), int(Stap::agent));
        // The second call after signing in carries the token too.
        QTRY_VERIFY(staat->agent()->rijen().value(0).toMap().value("gekozen").toBool());
        // The exact list also rules out a moment in which the row is both busy and chosen, which
        // would read "Receptie draait gekozen".
        QCOMPARE(rij, (QStringList{"Receptie", "Receptie draait", "Receptie gekozen"}));
        m_afdrukker.vooruit(300);
        QVERIFY(teksten().contains(QStringLiteral("[checkmark.circle.fill]")));
        QVERIFY(teksten().contains(QStringLiteral("Volgende")));
        const QList<Bron> verwacht{
            {QStringLiteral("tok_receptie_0000000001"), QStringLiteral("a1"), QStringLiteral("Receptie")}};
        // Polled, because a row marked as chosen does not by itself say that the write to the
        // keyring has finished.
        QTRY_COMPARE(o.inSleutelbos(), verwacht);
        o.oauth->ontkoppel();
    }

    // A key typed into its field and sent with Return, which the service
    // refuses; the walk goes on with "Later inloggen". The field gave up the
    // focus with its step: Return on the next steps leads on and never sends
    // the key again.
    void sleutelVeldGaatMetZijnStap()
    {
        Omgeving& o = *m_omgeving;
        OnboardingStaat* staat = open(o, Stap::velmor);
        QVERIFY(klik(QStringLiteral("Liever met een MCP-sleutel?")));
        m_afdrukker.vooruit(300);
        QQuickItem* veld = nullptr;
        // The class behind a QML TextInput is not public API, so it is matched by name. With
        // several visible fields the last one in the list is taken.
        for (QQuickItem* item : alleItems(m_opstelling->item()))
            if (item->inherits("QQuickTextInput") && zichtbaar(item))
                veld = item;
        QVERIFY(veld);
        const QPointF midden = veld->mapToScene(QPointF(veld->width() / 2, veld->height() / 2));
        QTest::mouseClick(m_opstelling->venster(), Qt::LeftButton, {}, midden.toPoint());
        QVERIFY(veld->hasActiveFocus());
        typ(m_opstelling->venster(), QStringLiteral("vlm_live_onbekend_000000000000"));
        toets(Qt::Key_Return);
        QTRY_VERIFY(!staat->koppeling()->sleutelFout().isEmpty());
        // Trying the key costs one lijst_agents request. This count is the baseline that must
        // still be 1 after the steps below.
        QCOMPARE(o.dienst.verzoeken("lijst_agents").size(), 1);

        QVERIFY(klik(QStringLiteral("Later inloggen")));
        QCOMPARE(staat->stap(), int(Stap::agent));
        // Return leads from agent to tonen and then to bediening. sleutelBezig is read right after
        // each key press, since sending a key raises it at once, as sleutelEnKeuze shows.
        for (const Stap stap : {Stap::tonen, Stap::bediening}) {
            toets(Qt::Key_Return);
            QVERIFY(!staat->koppeling()->sleutelBezig());
            QCOMPARE(staat->stap(), int(stap));
            m_afdrukker.vooruit(300);
        }
        QCOMPARE(o.dienst.verzoeken("lijst_agents").size(), 1);
    }

    // A pasted key with a trailing line break, sent twice with Return while
    // the first save runs: one save, the key stored, the field emptied.
    // Then one of several agents chosen by a click, and "Klaar".
    void sleutelEnKeuze()
    {
        Omgeving& o = *m_omgeving;
        o.dienst.zetAgents(QJsonArray{QJsonObject{{"id", "a1"}, {"naam", "Receptie"}},
                                      QJsonObject{{"id", "a2"}, {"naam", "Support"}},
                                      QJsonObject{{"id", "a3"}, {"naam", "Verkoop"}}});
        // Of the three agents a2 alone gets a link, so the token expected below can come from no
        // other choice.
        o.dienst.zetLookupLink("a2", QJsonObject{{"token", "tok_support_00000000002"}});
        OnboardingStaat* staat = open(o, Stap::velmor);

        QVERIFY(klik(QStringLiteral("Liever met een MCP-sleutel?")));
        m_afdrukker.vooruit(300);
        QQuickItem* veld = nullptr;
        for (QQuickItem* item : alleItems(m_opstelling->item()))
            if (item->inherits("QQuickTextInput") && zichtbaar(item))
                veld = item;
        QVERIFY(veld);
        veld->forceActiveFocus();
        // A paste: the text as the clipboard held it.
        staat->koppeling()->setSleutel(VelmorDienst::testSleutel + QLatin1Char('\n'));
        // The delay runs on the virtual clock, so the first save stays under way until the test
        // moves that clock. Without it the second Return might come after the save had ended.
        o.dienst.zetVertraging(2s, "lijst_agents");
        toets(Qt::Key_Return);
        QVERIFY(staat->koppeling()->sleutelBezig());
        toets(Qt::Key_Return);
        // The request has to be with the service before the clock moves on, because it is the
        // answer to this request that the 2 s hold back.
        QTRY_COMPARE(o.dienst.verzoeken("lijst_agents").size(), 1);
        o.klok.vooruit(2s);
        QTRY_VERIFY(!staat->koppeling()->sleutelBezig());
        QCOMPARE(staat->koppeling()->sleutelFout(), QString());
        QCOMPARE(o.dienst.verzoeken("lijst_agents").size(), 1);
        QCOMPARE(veld->property("text").toString(), QString());
        m_afdrukker.vooruit(300);
        QTRY_VERIFY(teksten().contains(QStringLiteral("Je bent ingelogd")));
        Kluis vers(o.sleutelbos);
        // The stored key equals testSleutel without the pasted line break, so the break was
        // dropped before saving.
        QCOMPARE(QCoro::waitFor(vers.getAsync(QStringLiteral("velmor-mcp"))), std::optional(VelmorDienst::testSleutel));
        QVERIFY(o.instellingen.velmorHeeftMcpSleutel());

        // The delay is lifted before the agent step: nothing below moves o.klok, so a held-back
        // list would never bring its rows.
        o.dienst.zetVertraging(0s, "lijst_agents");
        toets(Qt::Key_Return);
        QCOMPARE(staat->stap(), int(Stap::agent));
        m_afdrukker.vooruit(300);
        QTRY_VERIFY(teksten().contains(QStringLiteral("Verkoop")));
        // With three agents none is picked by itself: no link is requested and the primary button
        // still offers to go on without a source.
        QVERIFY(o.dienst.verzoeken("caller_lookup_link").isEmpty());
        QCOMPARE(staat->primairLabel(), QStringLiteral("Zonder CRM verder"));
        QVERIFY(klik(QStringLiteral("Support")));
        QTRY_COMPARE(staat->agent()->bronnen().size(), 1);
        // Support was given to the service as the second agent, yet the chosen one now stands at
        // index 0.
        QCOMPARE(staat->agent()->rijen().value(0).toMap().value("naam").toString(), QStringLiteral("Support"));
        const QList<Bron> verwacht{
            {QStringLiteral("tok_support_00000000002"), QStringLiteral("a2"), QStringLiteral("Support")}};
        QTRY_COMPARE(o.inSleutelbos(), verwacht);

        staat->ga(Stap::klaar);
        m_afdrukker.vooruit(300);
        QVERIFY(teksten().contains(QStringLiteral("Support")));
        QSignalSpy klaar(staat, &OnboardingStaat::klaar);
        QVERIFY(klik(QStringLiteral("Klaar")));
        QCOMPARE(klaar.size(), 1);
        // Waited for, so that the call has finished before cleanup takes the client down.
        QCoro::waitFor(o.client->setMcpSleutel(std::nullopt));
    }

    // Each choice of the when-to-show step, clicked, writes its own
    // setting and no other; a second click puts it back.
    void tonenKeuzes_data()
    {
        QTest::addColumn<QString>("tekst");
        QTest::addColumn<QString>("daarna"); // incoming, outgoing, while ringing
        QTest::newRow("Inkomend") << "Inkomend"
                                  << "uit aan aan";
        QTest::newRow("Uitgaand") << "Uitgaand"
                                  << "aan uit aan";
        QTest::newRow("Al tonen als de telefoon overgaat") << "Al tonen als de telefoon overgaat"
                                                           << "aan aan uit";
    }
    void tonenKeuzes()
    {
        QFETCH(QString, tekst);
        QFETCH(QString, daarna);
        Omgeving& o = *m_omgeving;
        // Reads the settings anew on each call, in the order of the data column: incoming,
        // outgoing, while ringing.
        const auto stand = [&] {
            QStringList uit;
            for (const bool aan :
                 {o.instellingen.toonInkomend(), o.instellingen.toonUitgaand(), o.instellingen.toonBijOvergaan()})
                uit << (aan ? QStringLiteral("aan") : QStringLiteral("uit"));
            return uit.join(QLatin1Char(' '));
        };
        open(o, Stap::tonen);
        // New settings start with all three on, which the expected strings build on. For
        // "Uitgaand" the states are "aan aan aan", "aan uit aan" and "aan aan aan" again.
        QCOMPARE(stand(), QStringLiteral("aan aan aan"));
        QVERIFY(klik(tekst));
        QCOMPARE(stand(), daarna);
        QVERIFY(klik(tekst));
        QCOMPARE(stand(), QStringLiteral("aan aan aan"));
    }
};

// The moc include has to follow the class, because a Q_OBJECT class defined in a .cpp gets its
// meta-object code from there.
VELMOR_ZONDER_SCHERM_MAIN(TestOnboardingDoorloop)
#include "tst_onboardingdoorloop.moc"
