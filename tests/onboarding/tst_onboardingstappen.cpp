/*
 * Runs the onboarding state object through its later steps and compares the faces, labels, rows
 * and summary lines it gives with literal Dutch texts. Each test has its own set-up of fakes: a
 * test prepares the service, the settings and the client, makes a state at the step it wants, acts
 * on it, and then checks the state as well as the requests the service saw. Answers that were
 * given a delay arrive when the test moves the virtual clock, so a test first waits for the
 * request to reach the service and then advances the time. A check that something did not happen
 * first waits for a later event that proves it would have shown by then.
 */
#include "LogVanger.h"
#include "NepLoginItem.h"
#include "OnboardingOpstelling.h"
#include "onboarding/OnboardingStaat.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using Stap = OnboardingStap::Waarde;
using Status = VensterBron::Status;
using Agent = VelmorClient::Agent;
using Bron = VelmorClient::LookupBron;

// Makes Status usable as a test data column: addColumn<Status> and QFETCH in the afgerond test
// pass the value through Qt's meta-type system.
Q_DECLARE_METATYPE(Status)

namespace {

// Numbers the agents from 1 by their place in the list, so {"Receptie", "Support", "Verkoop"} gets
// the ids "1", "2" and "3". The tests use these ids as literals, so changing the order of the
// names changes which agent an id means.
QList<Agent> agents(const QStringList& namen)
{
    QList<Agent> uit;
    for (int i = 0; i < namen.size(); ++i)
        uit.append({QString::number(i + 1), namen[i]});
    return uit;
}

// The same agents in the form the service hands out. It goes through agents(), so an id means the
// same agent in a direct list and in a served one.
QJsonArray agentsJson(const QStringList& namen)
{
    QJsonArray uit;
    for (const Agent& a : agents(namen))
        uit.append(QJsonObject{{"id", a.id}, {"naam", a.naam}});
    return uit;
}

// Keeps the order of the list, so comparing the names checks the sorting as well as the filtering.
QStringList namen(const QList<Agent>& lijst)
{
    QStringList uit;
    for (const Agent& a : lijst)
        uit << a.naam;
    return uit;
}

// With nullopt for both agent and name this is a token-only source, one that belongs to no agent
// in the list.
Bron bron(const QString& token, std::optional<QString> agent, std::optional<QString> naam)
{
    return {token, std::move(agent), std::move(naam)};
}

// A summary row as one line: "label: waarde (ok|-)".
QStringList regels(const QList<OnboardingStaat::Samenvatting>& rijen)
{
    // The text follows the order of the rows, and the tests pick rows by index: 0 is the phone, 1
    // Velmor, 2 the CRM data, 3 when the card shows, 4 answering from the card. Moving a summary
    // row means changing those indexes.
    QStringList uit;
    for (const auto& r : rijen)
        uit << r.label + QStringLiteral(": ") + r.waarde + (r.ok ? QStringLiteral(" (ok)") : QStringLiteral(" (-)"));
    return uit;
}

} // namespace

// The five steps after the telephony step, on fakes, the service stand-in
// and a virtual clock: the caller-source step's list, choices and loads,
// the key save, the call-control rows, the when-to-show choices and the
// done summary.
class TestOnboardingStappen : public QObject {
    Q_OBJECT

    std::unique_ptr<OnboardingOpstelling> o;

    // The state is built on the services of the current set-up, so a test that replaces the set-up
    // has to let go of its state first. With voorbeeld true it is the preview.
    std::unique_ptr<OnboardingStaat> maak(Stap start, bool voorbeeld = false)
    {
        return std::make_unique<OnboardingStaat>(*o->diensten, voorbeeld, start);
    }
    // Linked by a stored key the stand-in accepts.
    void gekoppeld()
    {
        // Both the sign-in and the key flag are in place before the secrets are read, and waitFor
        // returns only when that read is done. A state made after this call therefore starts out
        // linked.
        o->c.meldAan();
        o->c.instellingen.setVelmorHeeftMcpSleutel(true);
        // As at the app's start: the stored sources are read.
        QCoro::waitFor(o->c.client.laadGeheimen());
    }
    // Puts the rows on one line in display order, with * after a chosen agent and ~ after one
    // whose pick is running. "Support* Receptie Verkoop~" means Support is chosen and on top while
    // Verkoop is being fetched.
    QString rijNamen(const OnboardingStaat& s)
    {
        QStringList uit;
        for (const QVariant& v : s.agent()->rijen()) {
            const QVariantMap rij = v.toMap();
            uit << rij.value("naam").toString() + (rij.value("gekozen").toBool() ? "*" : "")
                    + (rij.value("bezig").toBool() ? "~" : "");
        }
        return uit.join(QLatin1Char(' '));
    }
    QString melding(const OnboardingStaat& s, const QString& id) { return s.agent()->melding().value(id); }
    // Waits until the client has ended `aantal` calls of `tool`, answered or
    // cut short: the step has done what it does with each by then, as it
    // does so before the client logs anything else.
    static bool afgehandeld(const LogVanger& log, const QString& tool, int aantal)
    {
        // The space after the tool name keeps a longer name that starts the same way out of the
        // count. The minute is a ceiling in real time, as the wait ends once the count is reached.
        // The log catcher has to exist before the calls are made, which is why the tests that use
        // this create it first.
        return QTest::qWaitFor(
            [&] { return log.regels(QStringLiteral("[velmor] ") + tool + QLatin1Char(' ')).size() >= aantal; }, 60'000);
    }
    // A call through the client whose answer comes after every request the
    // client sent before it: once it is answered, the stand-in has seen them.
    void naEerdereVerzoeken() { QCoro::waitFor(o->c.client.tool(QStringLiteral("markering"), {})); }

private Q_SLOTS:
    // Qt Test runs this before every test function and again before every data row, so no sources,
    // settings or request counts carry over from one row to the next.
    void init() { o = std::make_unique<OnboardingOpstelling>(); }
    void cleanup() { o.reset(); }

    void zichtbareAgents_data()
    {
        QTest::addColumn<QString>("zoek");
        QTest::addColumn<QStringList>("gekozen");
        QTest::addColumn<QStringList>("verwacht");
        // The ids follow from the position here: Receptie is 1, Verkoop 3, Planning 4, Facturatie
        // 5 and Buiten openingstijden 6. The rows below name chosen agents by those numbers, and
        // the test itself builds the same list.
        const QStringList alle{"Receptie", "Support", "Verkoop", "Planning", "Facturatie", "Buiten openingstijden"};
        QTest::newRow("leeg: alles") << "" << QStringList() << alle;
        QTest::newRow("alleen spaties: alles") << "   \t " << QStringList() << alle;
        QTest::newRow("hoofdletters tussen spaties") << " REC " << QStringList() << QStringList{"Receptie"};
        QTest::newRow("midden in de naam") << "tijd" << QStringList() << QStringList{"Buiten openingstijden"};
        // Spaces and tabs around the search are ignored, but a line break counts as part of it,
        // and no name contains "rec" followed by one.
        QTest::newRow("regeleinde blijft") << "rec\n" << QStringList() << QStringList();
        // The sources come as 5 and then 3, yet Verkoop (3) stands before Facturatie (5): being
        // chosen moves an agent to the front, while the order within each group is that of the
        // loaded list.
        QTest::newRow("gekozen eerst, in geladen volgorde")
            << "" << QStringList{"5", "3"}
            << QStringList{"Verkoop", "Facturatie", "Receptie", "Support", "Planning", "Buiten openingstijden"};
        // "ING" is found in Planning and in the middle of openingstijden, whatever the case.
        // Planning was loaded earlier, but Buiten openingstijden is chosen and so comes first.
        QTest::newRow("gekozen en gezocht")
            << "ING" << QStringList{"6"} << QStringList{"Buiten openingstijden", "Planning"};
        // A chosen agent gets no exemption from the search: Receptie is chosen here and still
        // drops out.
        QTest::newRow("geen treffer") << "xyz" << QStringList{"1"} << QStringList();
    }
    void zichtbareAgents()
    {
        QFETCH(QString, zoek);
        QFETCH(QStringList, gekozen);
        QFETCH(QStringList, verwacht);
        // A token-only source is present in every row. It has no agent id, so it must not pull an
        // agent forward or upset the ordering.
        QList<Bron> bronnen{bron("los", std::nullopt, std::nullopt)};
        for (const QString& id : gekozen)
            bronnen.append(bron("t" + id, id, std::nullopt));
        const auto lijst =
            agents({"Receptie", "Support", "Verkoop", "Planning", "Facturatie", "Buiten openingstijden"});
        QCOMPARE(namen(AgentStaat::zichtbareAgents(lijst, zoek, bronnen)), verwacht);
    }

    // The no-match line quotes the search as typed; the search field and
    // the list's height follow the count loaded.
    void zoekregel()
    {
        gekoppeld();
        // Four agents against five in the second half marks the border: with four there is no
        // search field and the list may be 214 high, with five the field appears and the maximum
        // drops to 176.
        o->c.dienst.zetAgents(agentsJson({"Receptie", "Support", "Verkoop", "Planning"}));
        auto s = maak(Stap::agent);
        QTRY_COMPARE(s->agent()->gezicht(), QStringLiteral("lijst"));
        QVERIFY(!s->agent()->zoekveld());
        QCOMPARE(s->agent()->lijstMax(), 214);
        // The filter works on the text even while the field is hidden. It ignores the outer spaces
        // when matching, but the message below must give them back unchanged.
        s->agent()->setZoek(QStringLiteral("  Zz "));
        QCOMPARE(s->agent()->rijen().size(), 0);
        QCOMPARE(s->agent()->geenTreffer(), QStringLiteral("Geen agent gevonden met \u201C  Zz \u201D."));

        // The state was made on the services of the old set-up, so it has to go before that set-up
        // is replaced.
        s.reset();
        o = std::make_unique<OnboardingOpstelling>();
        gekoppeld();
        o->c.dienst.zetAgents(agentsJson({"Receptie", "Support", "Verkoop", "Planning", "Facturatie"}));
        auto vijf = maak(Stap::agent);
        QTRY_COMPARE(vijf->agent()->gezicht(), QStringLiteral("lijst"));
        QVERIFY(vijf->agent()->zoekveld());
        QCOMPARE(vijf->agent()->lijstMax(), 176);
    }

    // Faces in order: not linked, load failed, loading, none, the list.
    void gezichten()
    {
        auto s = maak(Stap::agent);
        QCOMPARE(s->agent()->gezicht(), QStringLiteral("nietGekoppeld"));
        QCOMPARE(s->primairLabel(), QStringLiteral("Zonder CRM verder"));
        // Without a link the step must not even try to load, so the service has seen no request of
        // any kind.
        QVERIFY(o->c.dienst.verzoeken().isEmpty());
        // Steps away before linking. Signing in while the agent step shows starts a load by
        // itself, which would then run before the failure and the delay below are set.
        s->ga(Stap::velmor);

        gekoppeld();
        // This failure is meant for the next call alone; the retry further down gets the regular
        // answer. The delay set after it stays in force for both calls, which is why the clock
        // moves two seconds twice.
        o->c.dienst.volgende("lijst_agents", VelmorDienst::Antwoord::toolTekst("Agents tijdelijk weg", true));
        o->c.dienst.zetVertraging(2s, "lijst_agents");
        s->ga(Stap::agent);
        QCOMPARE(s->agent()->gezicht(), QStringLiteral("laden"));
        // The request must have reached the service before the clock moves, otherwise the two
        // seconds could pass before the delay has begun.
        QTRY_COMPARE(o->c.dienst.verzoeken("lijst_agents").size(), 1);
        o->c.klok.vooruit(2s);
        QTRY_COMPARE(s->agent()->gezicht(), QStringLiteral("fout"));
        QVERIFY2(s->agent()->fout().startsWith(QStringLiteral("Kon je agents niet ophalen: ")),
                 qPrintable(s->agent()->fout()));

        // "Opnieuw" shows the loading face again, then the agents.
        o->c.dienst.zetAgents(QJsonArray());
        s->agent()->opnieuw();
        QCOMPARE(s->agent()->gezicht(), QStringLiteral("laden"));
        QTRY_COMPARE(o->c.dienst.verzoeken("lijst_agents").size(), 2);
        o->c.klok.vooruit(2s);
        QTRY_COMPARE(s->agent()->gezicht(), QStringLiteral("geen"));
    }

    // Leaving while the agents load says nothing; coming back loads again.
    void vertrekTijdensLaden()
    {
        LogVanger log;
        gekoppeld();
        o->c.dienst.zetAgents(agentsJson({"Receptie", "Support"}));
        o->c.dienst.zetVertraging(10s, "lijst_agents");
        auto s = maak(Stap::agent);
        QTRY_COMPARE(o->c.dienst.verzoeken("lijst_agents").size(), 1);
        s->ga(Stap::tonen);
        // Checked straight after leaving, and again once the call has ended, because a cut-off
        // load could report an error at either moment.
        QCOMPARE(s->agent()->fout(), QString());
        QVERIFY(!s->agent()->agents());
        // Moves past the full delay, so an answer that was still on its way would arrive now and
        // show up in the checks below.
        o->c.klok.vooruit(10s);
        QVERIFY(afgehandeld(log, QStringLiteral("lijst_agents"), 1));
        QCOMPARE(s->agent()->fout(), QString());
        QVERIFY(!s->agent()->agents());

        s->ga(Stap::agent);
        QCOMPARE(s->agent()->gezicht(), QStringLiteral("laden"));
        // The second request shows that coming back asks the service afresh instead of staying in
        // the state the broken-off load left.
        QTRY_COMPARE(o->c.dienst.verzoeken("lijst_agents").size(), 2);
        o->c.klok.vooruit(10s);
        QTRY_COMPARE(s->agent()->gezicht(), QStringLiteral("lijst"));
        QCOMPARE(rijNamen(*s), QStringLiteral("Receptie Support"));
    }

    // One agent and no source: chosen by itself, spinner first. Leaving
    // during the pick leaves no message; coming back picks again.
    void autoKeuze()
    {
        LogVanger log;
        gekoppeld();
        o->c.dienst.zetAgents(agentsJson({"Receptie"}));
        // The link is registered under the agent's id, "1" for the single agent above. The delay
        // gives the test time to look at the row while the pick is running.
        o->c.dienst.zetLookupLink("1", QJsonObject{{"token", "tok-rec"}, {"naam", "Receptie"}});
        o->c.dienst.zetVertraging(5s, "caller_lookup_link");
        auto s = maak(Stap::agent);
        // No one calls wissel here: the lookup request follows from the loaded list, so its
        // arrival proves that the pick began by itself.
        QTRY_COMPARE(o->c.dienst.verzoeken("caller_lookup_link").size(), 1);
        QCOMPARE(rijNamen(*s), QStringLiteral("Receptie~"));
        QVERIFY(s->agent()->bezig());

        s->ga(Stap::tonen);
        // The clock has not moved, so the five-second answer cannot have come; the call ends
        // because leaving the step cuts it short. That must clear the spinner without leaving a
        // message at the agent.
        QVERIFY(afgehandeld(log, QStringLiteral("caller_lookup_link"), 1));
        QVERIFY(!s->agent()->bezig());
        QCOMPARE(melding(*s, "1"), QString());
        QCOMPARE(rijNamen(*s), QStringLiteral("Receptie"));

        s->ga(Stap::agent);
        QTRY_COMPARE(o->c.dienst.verzoeken("caller_lookup_link").size(), 2);
        QCOMPARE(rijNamen(*s), QStringLiteral("Receptie~"));
        o->c.klok.vooruit(5s);
        QTRY_COMPARE(rijNamen(*s), QStringLiteral("Receptie*"));
        // The stored source combines the token from the service with the agent's id and name. The
        // client must hold the same list, because the step writes its choice through the client.
        QCOMPARE(s->agent()->bronnen(), (QList<Bron>{bron("tok-rec", "1", "Receptie")}));
        QCOMPARE(o->c.client.lookupBronnen(), s->agent()->bronnen());
        QCOMPARE(s->primairLabel(), QStringLiteral("Volgende"));
    }

    // A token-only source already stored: nothing is picked.
    void geenAutoKeuzeMetLosseToken()
    {
        gekoppeld();
        // Stored before the state is made, so the source is already known when the single agent
        // loads and the step decides whether to pick.
        QCoro::waitFor(o->c.client.setLookupBronnen({bron("los", std::nullopt, std::nullopt)}));
        o->c.dienst.zetAgents(agentsJson({"Receptie"}));
        auto s = maak(Stap::agent);
        QTRY_COMPARE(s->agent()->gezicht(), QStringLiteral("lijst"));
        // A pick would have begun with the list.
        QVERIFY(!s->agent()->bezig());
        // An empty request list proves nothing while a request may still be under way. The marker
        // call is answered after the earlier ones, so a lookup would be visible by now.
        naEerdereVerzoeken();
        QVERIFY(o->c.dienst.verzoeken("caller_lookup_link").isEmpty());
        QCOMPARE(s->primairLabel(), QStringLiteral("Volgende"));
    }

    // Signing in while the step shows starts the load.
    void inloggenStartLaden()
    {
        // Has to be ready before the sign-in, since the load starts without any further action
        // from the test.
        o->c.dienst.zetAgents(agentsJson({"Receptie", "Support"}));
        auto s = maak(Stap::agent);
        QCOMPARE(s->agent()->gezicht(), QStringLiteral("nietGekoppeld"));
        o->c.meldAan();
        // The step is not left or entered again; the change in the link alone has to bring the
        // list up.
        QCoro::waitFor(o->c.client.setMcpSleutel(VelmorDienst::testSleutel));
        QTRY_COMPARE(s->agent()->gezicht(), QStringLiteral("lijst"));
    }

    // A change made through the client elsewhere (the settings window)
    // shows on the step and in the summary at once; the step's own choice
    // keeps it.
    void bronnenVanElders()
    {
        gekoppeld();
        o->c.dienst.zetAgents(agentsJson({"Receptie", "Support", "Verkoop"}));
        // This answer carries no name. The source that results is still called Verkoop, so the
        // name comes from the agent list when the service leaves it out.
        o->c.dienst.zetLookupLink("3", QJsonObject{{"token", "tok-v"}});
        auto s = maak(Stap::agent);
        QTRY_COMPARE(s->agent()->gezicht(), QStringLiteral("lijst"));
        QVERIFY(o->c.client.kiesBron(bron("tok-s", "2", "Support")));
        // Compared without waiting: the step has to follow the client in the same call, and the
        // newly chosen Support moves to the front.
        QCOMPARE(rijNamen(*s), QStringLiteral("Support* Receptie Verkoop"));
        QCOMPARE(regels(OnboardingStaat::samenvatting(s->afrondStand()))[2],
                 QStringLiteral("CRM-gegevens: Support (ok)"));
        s->agent()->wissel("3");
        QTRY_VERIFY(!s->agent()->bezig());
        // A token without an agent lands in the client's list and on the step, but has no name to
        // show. The CRM row below therefore still reads "Support, Verkoop" with three sources
        // stored.
        QVERIFY(o->c.client.voegTokenToe(QStringLiteral("een-losse-token-van-elders")));
        QCOMPARE(o->c.client.lookupBronnen(),
                 (QList<Bron>{bron("tok-s", "2", "Support"), bron("tok-v", "3", "Verkoop"),
                              bron("een-losse-token-van-elders", std::nullopt, std::nullopt)}));
        QCOMPARE(s->agent()->bronnen(), o->c.client.lookupBronnen());
        s->ga(Stap::klaar);
        QCOMPARE(regels(OnboardingStaat::samenvatting(s->afrondStand()))[2],
                 QStringLiteral("CRM-gegevens: Support, Verkoop (ok)"));
        // The removal comes from outside while the done step shows, and the summary given to the
        // view must have lost Support at once.
        QVERIFY(o->c.client.verwijderAgent("2"));
        QCOMPARE(s->samenvattingQml()[2].toMap()["waarde"].toString(), QStringLiteral("Verkoop"));
    }

    void wissel_data()
    {
        // The value selects a branch in the test; "bezig" has no comparison of its own and is what
        // the final else handles.
        QTest::addColumn<QString>("geval");
        QTest::newRow("gekozen valt weg zonder verzoek") << "weg";
        QTest::newRow("zelfde token vervangt, achteraan") << "vervang";
        QTest::newRow("melding per agent") << "melding";
        QTest::newRow("bezig: alle rijen uit") << "bezig";
    }
    void wissel()
    {
        QFETCH(QString, geval);
        gekoppeld();
        // Agent 1 has two sources, tok-a and tok-a2, on either side of agent 2. That shows whether
        // a change touches all sources of an agent and whether it keeps the order of the rest.
        QCoro::waitFor(o->c.client.setLookupBronnen(
            {bron("tok-a", "1", "Receptie"), bron("tok-b", "2", "Support"), bron("tok-a2", "1", "Receptie oud")}));
        o->c.dienst.zetAgents(agentsJson({"Receptie", "Support", "Verkoop"}));
        auto s = maak(Stap::agent);
        QTRY_COMPARE(s->agent()->gezicht(), QStringLiteral("lijst"));
        QCOMPARE(rijNamen(*s), QStringLiteral("Receptie* Support* Verkoop"));

        if (geval == "weg") {
            // Toggling a chosen agent removes every source with its id, not just the first: three
            // sources become one, with tok-b left.
            s->agent()->wissel("1");
            QCOMPARE(s->agent()->bronnen(), (QList<Bron>{bron("tok-b", "2", "Support")}));
            QCOMPARE(o->c.client.lookupBronnen(), s->agent()->bronnen());
            QCOMPARE(rijNamen(*s), QStringLiteral("Support* Receptie Verkoop"));
            naEerdereVerzoeken();
            QVERIFY(o->c.dienst.verzoeken("caller_lookup_link").isEmpty());
        } else if (geval == "vervang") {
            // The service gives agent 3 the token that agent 2 already has. A token may occur
            // once, so the old tok-b entry goes and the new one is added at the end: tok-a,
            // tok-a2, tok-b. Support thereby loses its choice.
            o->c.dienst.zetLookupLink("3", QJsonObject{{"token", "tok-b"}});
            s->agent()->wissel("3");
            QTRY_VERIFY(!s->agent()->bezig());
            QCOMPARE(s->agent()->bronnen(),
                     (QList<Bron>{bron("tok-a", "1", "Receptie"), bron("tok-a2", "1", "Receptie oud"),
                                  bron("tok-b", "3", "Verkoop")}));
            QCOMPARE(o->c.client.lookupBronnen(), s->agent()->bronnen());
        } else if (geval == "melding") {
            QCOMPARE(o->c.client.lookupBronnen().size(), 3);
            // No lookup link was set for agent 3, so the service refuses and the message lands
            // under that agent's id.
            s->agent()->wissel("3");
            QTRY_VERIFY(!s->agent()->bezig());
            QVERIFY(melding(*s, "3").startsWith(QStringLiteral("Deze agent heeft nog geen caller lookup.")));
            // Another agent's failure leaves the first message; trying again clears it first.
            s->agent()->wissel("2");
            // The call just above merely dropped agent 2, because it was chosen. This one finds it
            // unchosen, asks the service and fails, as there is no link for it either.
            s->agent()->wissel("2");
            QTRY_VERIFY(!melding(*s, "2").isEmpty());
            QTRY_VERIFY(!s->agent()->bezig());
            QVERIFY(!melding(*s, "3").isEmpty());
            // An answer can hold a token and a warning together. The pick ends normally, and the
            // warning takes the place of the agent's message.
            o->c.dienst.volgende("caller_lookup_link",
                                 VelmorDienst::Antwoord::toolResultaat(
                                     QJsonObject{{"token", "tok-v"}, {"waarschuwing", "Agent staat op pauze"}}));
            o->c.dienst.zetVertraging(1s, "caller_lookup_link");
            s->agent()->wissel("3");
            QCOMPARE(melding(*s, "3"), QString());
            // Three requests: the first try for agent 3, the one for agent 2 and this retry.
            // Dropping agent 2 sent none.
            QTRY_COMPARE(o->c.dienst.verzoeken("caller_lookup_link").size(), 3);
            o->c.klok.vooruit(1s);
            QTRY_VERIFY(!s->agent()->bezig());
            QCOMPARE(melding(*s, "3"), QStringLiteral("Agent staat op pauze"));
        } else {
            o->c.dienst.zetVertraging(3s, "caller_lookup_link");
            s->agent()->wissel("3");
            QVERIFY(s->agent()->bezig());
            // The running row alone has the mark; the other two keep their choice while the call
            // is open.
            QCOMPARE(rijNamen(*s), QStringLiteral("Receptie* Support* Verkoop~"));
            // While one runs no other row starts anything, a chosen one included.
            s->agent()->wissel("1");
            s->agent()->wissel("3");
            // Still three sources, so the click on the chosen agent 1 did not remove its two.
            QCOMPARE(s->agent()->bronnen().size(), 3);
            QTRY_COMPARE(o->c.dienst.verzoeken("caller_lookup_link").size(), 1);
            o->c.klok.vooruit(3s);
            QTRY_VERIFY(!s->agent()->bezig());
            // Counted again after the call has ended, so a click that was held back and carried
            // out later would show up as a second request.
            QCOMPARE(o->c.dienst.verzoeken("caller_lookup_link").size(), 1);
        }
    }

    // The preview's sample agents, with every action inert.
    void voorbeeld()
    {
        // A sign-in the preview could start, were it not inert.
        o->inloggen();
        auto s = maak(Stap::agent, true);
        // The list shows at once, without a sign-in or a load: the preview brings its own agents,
        // the first of them chosen.
        QCOMPARE(s->agent()->gezicht(), QStringLiteral("lijst"));
        QCOMPARE(rijNamen(*s), QStringLiteral("Receptie* Support Verkoop Planning Facturatie Buiten openingstijden"));
        s->agent()->wissel("1");
        s->agent()->wissel("2");
        s->agent()->opnieuw();
        s->koppeling()->koppel();
        s->koppeling()->annuleer();
        s->koppeling()->setSleutel(QStringLiteral("vlm_live_abc"));
        s->koppeling()->bewaar();
        s->tonen()->kiesOpstarten(true);
        s->tonen()->zetToon("toonInkomend", false);
        s->tonen()->kiesWeergave("donker");
        QCOMPARE(rijNamen(*s), QStringLiteral("Receptie* Support Verkoop Planning Facturatie Buiten openingstijden"));
        // The switches do move within the preview, so the step can be shown in use. The checks on
        // the settings at the end prove that the movement stays inside the step and is not
        // written.
        QVERIFY(s->tonen()->opstarten());
        QVERIFY(!s->tonen()->toonInkomend());
        QVERIFY(!s->koppeling()->sleutelBezig());
        QVERIFY(!o->oauth->bezig());
        QVERIFY(o->nietsGedaan());
        QVERIFY(o->c.dienst.verzoeken().isEmpty());
        QVERIFY(o->c.instellingen.toonInkomend());
        QCOMPARE(o->c.instellingen.weergave(), QStringLiteral("systeem"));
    }

    void bediening_data()
    {
        QTest::addColumn<bool>("toegang");
        QTest::addColumn<bool>("sneltoetsen");
        QTest::addColumn<QString>("toetsRegel");
        QTest::addColumn<QString>("toegangRegel");
        QTest::addColumn<bool>("hint");
        QTest::addColumn<bool>("primairUit");
        const QString aan = "Sneltoetsen in Elevate UC | De sneltoetsen voor gesprekken staan aan. | Aan";
        const QString uit = "Sneltoetsen in Elevate UC | Zet in de instellingen van Elevate UC de sneltoetsen voor "
                            "gesprekken aan. | Uit";
        const QString mag = "Toegang op je bureaublad | Velmor Call mag de sneltoetsen indrukken. | Toegestaan";
        const QString magNiet =
            "Toegang op je bureaublad | Je bureaublad laat Velmor Call nog geen toetsen indrukken. | Geef toegang";
        // The hint depends on the desktop access alone and shows in the two rows without it. The
        // primary button needs both conditions, so it is off in every row but the last.
        QTest::newRow("geen van beide") << false << false << uit << magNiet << true << true;
        QTest::newRow("alleen toegang") << true << false << uit << mag << false << true;
        QTest::newRow("alleen sneltoetsen") << false << true << aan << magNiet << true << true;
        QTest::newRow("beide") << true << true << aan << mag << false << false;
    }
    void bediening()
    {
        QFETCH(bool, toegang);
        QFETCH(bool, sneltoetsen);
        QFETCH(QString, toetsRegel);
        QFETCH(QString, toegangRegel);
        QFETCH(bool, hint);
        QFETCH(bool, primairUit);
        // Both conditions are set before the state is made, so the rows are right from their first
        // reading.
        o->toetsen.xtest = toegang;
        o->sneltoetsen(sneltoetsen);
        auto s = maak(Stap::bediening);
        // Joins title, subtitle and status text with " | " to match the literals in the data, so
        // one comparison covers the whole row.
        const auto tekst = [](const QVariant& v) {
            const QVariantMap r = v.toMap();
            return r["titel"].toString() + " | " + r["sub"].toString() + " | "
                + r["status"].toMap()["tekst"].toString();
        };
        QCOMPARE(tekst(s->bediening()->regelsQml()[0]), toetsRegel);
        QCOMPARE(tekst(s->bediening()->regelsQml()[1]), toegangRegel);
        QCOMPARE(!s->bediening()->hint().isEmpty(), hint);
        QCOMPARE(s->primairUit(), primairUit);
        // The way past this step is offered exactly when the primary button is off; with
        // everything in order there is nothing to skip.
        QCOMPARE(s->secundair(), primairUit ? QStringLiteral("Sla over") : QString());
        QCOMPARE(s->bediening()->voetnoot(),
                 QStringLiteral("De app drukt alleen een toets in als Elevate UC er op dat moment naar luistert."));
        // The keys the card posts on Linux.
        QCOMPARE(BedieningStaat::toetsen(),
                 (QList<std::pair<QString, QString>>{
                     {"Opnemen", "Ctrl+Shift+A"}, {"Weigeren", "Ctrl+Shift+D"}, {"Ophangen", "Ctrl+Shift+H"}}));
    }

    void afgerond_data()
    {
        QTest::addColumn<QString>("detectie");
        QTest::addColumn<Status>("xelion");
        QTest::addColumn<Status>("driecx");
        QTest::addColumn<Status>("teams");
        QTest::addColumn<bool>("voorbeeld");
        QTest::addColumn<QString>("telefoon");
        QTest::addColumn<QString>("bediening");
        // Short names for the watcher statuses: no app, listening, and app without access. In the
        // rows below, a watcher adds its phone to the summary in the listening status only.
        const Status geen = Status::geenApp, luistert = Status::luistert, zonder = Status::geenToegang;
        QTest::newRow("elevate") << "elevate" << geen << geen << geen << false << "Telefoon: Elevate UC (ok)"
                                 << "Uit";
        QTest::newRow("elevate en xelion")
            << "elevate" << luistert << geen << geen << false << "Telefoon: Elevate UC, Xelion (ok)"
            << "Aan";
        // Elevate without a log is named, but not as ready, as long as no other phone listens.
        QTest::newRow("zonder log") << "zonderLog" << geen << geen << geen << false
                                    << "Telefoon: Elevate UC, nog niet actief (-)"
                                    << "Uit";
        // Once Teams listens, the inactive Elevate disappears from the row altogether and the row
        // counts as in order.
        QTest::newRow("zonder log, teams luistert")
            << "zonderLog" << geen << geen << luistert << false << "Telefoon: Teams (ok)"
            << "Aan";
        QTest::newRow("niets") << "geen" << geen << geen << geen << false << "Telefoon: Niet gevonden (-)"
                               << "Uit";
        // "zoekt" matches none of the branches in the test, so the detection keeps its initial
        // value. The summary treats that the same as nothing found.
        QTest::newRow("zoekt") << "zoekt" << geen << geen << geen << false << "Telefoon: Niet gevonden (-)"
                               << "Uit";
        QTest::newRow("alle drie luisteren")
            << "elevate" << luistert << luistert << luistert << false << "Telefoon: Elevate UC, Xelion, 3CX, Teams (ok)"
            << "Aan";
        QTest::newRow("3cx zonder toegang")
            << "geen" << geen << zonder << geen << false << "Telefoon: Niet gevonden (-)"
            << "Uit";
        // In the preview the detection still counts but the watchers do not: three listening
        // phones add no name, and answering from the card stays off.
        QTest::newRow("voorbeeld negeert alle watchers")
            << "elevate" << luistert << luistert << luistert << true << "Telefoon: Elevate UC (ok)"
            << "Uit";
    }
    void afgerond()
    {
        QFETCH(QString, detectie);
        QFETCH(Status, xelion);
        QFETCH(Status, driecx);
        QFETCH(Status, teams);
        QFETCH(bool, voorbeeld);
        QFETCH(QString, telefoon);
        QFETCH(QString, bediening);
        OnboardingStaat::AfrondStand s;
        s.telefonie.elevateNaam = QStringLiteral("Elevate UC");
        s.telefonie.voorbeeld = voorbeeld;
        if (detectie == "elevate")
            s.telefonie.detectie = TelefonieDetectie::Elevate{true};
        else if (detectie == "zonderLog")
            s.telefonie.detectie = TelefonieDetectie::ElevateZonderLog{};
        else if (detectie == "geen")
            s.telefonie.detectie = TelefonieDetectie::Geen{};
        s.telefonie.xelion = xelion;
        s.telefonie.driecx = driecx;
        s.telefonie.teams = teams;
        // Access is given, but the shortcuts are left at their initial value. With Elevate alone
        // the answering row is therefore off, while one listening watcher is enough to turn it on.
        s.toegang = true;
        const QStringList rijen = regels(OnboardingStaat::samenvatting(s));
        QCOMPARE(rijen[0], telefoon);
        QCOMPARE(rijen[4],
                 QStringLiteral("Opnemen vanaf de kaart: ") + bediening
                     + (bediening == "Aan" ? QStringLiteral(" (ok)") : QStringLiteral(" (-)")));
    }

    void kaartBij_data()
    {
        QTest::addColumn<bool>("inkomend");
        QTest::addColumn<bool>("uitgaand");
        QTest::addColumn<QString>("rij");
        QTest::newRow("beide") << true << true << "Kaart bij: Inkomend en uitgaand (ok)";
        QTest::newRow("inkomend") << true << false << "Kaart bij: Alleen inkomend (ok)";
        QTest::newRow("uitgaand") << false << true << "Kaart bij: Alleen uitgaand (ok)";
        // With both off the card does not come up by itself. The row then points to the system
        // tray and is not marked as in order.
        QTest::newRow("geen") << false << false << "Kaart bij: Via het systeemvak (-)";
    }
    void kaartBij()
    {
        QFETCH(bool, inkomend);
        QFETCH(bool, uitgaand);
        QFETCH(QString, rij);
        OnboardingStaat::AfrondStand s;
        s.toonInkomend = inkomend;
        s.toonUitgaand = uitgaand;
        // Both conditions for Elevate are met here, so the answering row is on without any
        // listening watcher, unlike in the afgerond rows.
        s.toegang = s.sneltoetsen = true;
        // The middle source has no name and is left out of the CRM row, which reads "Receptie,
        // Support" without a gap or an extra comma.
        s.bronnen = {bron("a", "1", "Receptie"), bron("b", std::nullopt, std::nullopt), bron("c", "3", "Support")};
        const QStringList rijen = regels(OnboardingStaat::samenvatting(s));
        QCOMPARE(rijen[3], rij);
        // Nothing about the sign-in was filled in, so this row reports it as missing even though
        // sources are listed: each row judges its own part of the state.
        QCOMPARE(rijen[1], QStringLiteral("Velmor: Nog niet ingelogd (-)"));
        QCOMPARE(rijen[2], QStringLiteral("CRM-gegevens: Receptie, Support (ok)"));
        QCOMPARE(rijen[4], QStringLiteral("Opnemen vanaf de kaart: Aan (ok)"));
    }

    // The when-to-show step writes the settings at once; the checkbox keeps
    // its value while incoming is off.
    void tonen()
    {
        auto s = maak(Stap::tonen);
        s->tonen()->zetToon("toonInkomend", false);
        QVERIFY(!o->c.instellingen.toonInkomend());
        // Setting the dependent checkbox while incoming is off must have no effect. The same call
        // is repeated once incoming is on again, and then it does reach the settings.
        s->tonen()->zetToon("toonBijOvergaan", false);
        QVERIFY(o->c.instellingen.toonBijOvergaan());
        s->tonen()->zetToon("toonInkomend", true);
        s->tonen()->zetToon("toonBijOvergaan", false);
        QVERIFY(!o->c.instellingen.toonBijOvergaan());
        s->tonen()->kiesWeergave("donker");
        QCOMPARE(o->c.instellingen.weergave(), QStringLiteral("donker"));
        QCOMPARE(s->tonen()->weergave(), QStringLiteral("donker"));
    }

    // The switch writes and removes the autostart file; a forced failure
    // puts it back after one call; in preview nothing is written.
    void opstarten()
    {
        QTemporaryDir config;
        // Kept for the restore at the end. The variable belongs to the whole process, so later
        // tests would otherwise look in the temporary folder.
        const QByteArray vorige = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        const QString bestand = config.filePath(QStringLiteral("autostart/velmor-call.desktop"));
        // Wraps the platform's own login item, so files are really written while the calls are
        // counted. The configuration folder has been redirected before this point, which keeps the
        // user's own autostart folder out of it.
        NepLoginItem echt(LoginItem::systeem());
        // Takes over the services of the set-up and swaps the login item alone. The wrapper and
        // the services are declared before the states in the blocks below and so outlive them.
        OnboardingDiensten::Bronnen b = o->diensten->bronnen();
        b.loginItem = &echt;
        OnboardingDiensten diensten(b);
        {
            OnboardingStaat s(diensten, false, Stap::tonen);
            QVERIFY(!s.tonen()->opstarten());
            s.tonen()->kiesOpstarten(true);
            QVERIFY(s.tonen()->opstarten());
            QVERIFY(QFile::exists(bestand));
            s.tonen()->kiesOpstarten(false);
            QVERIFY(!s.tonen()->opstarten());
            QVERIFY(!QFile::exists(bestand));
            QCOMPARE(echt.registraties, 1);
            QCOMPARE(echt.deregistraties, 1);

            // A plain file where the folder belongs.
            QDir(config.path()).rmdir(QStringLiteral("autostart"));
            QFile blokkade(config.filePath(QStringLiteral("autostart")));
            QVERIFY(blokkade.open(QIODevice::WriteOnly));
            blokkade.close();
            LogVanger log;
            s.tonen()->kiesOpstarten(true);
            QVERIFY(!s.tonen()->opstarten());
            // The failed attempt counts as the second registration. The number of deregistrations
            // stays at one, so the switch goes back by itself without a call to undo anything.
            QCOMPARE(echt.registraties, 2);
            QCOMPARE(echt.deregistraties, 1);
            // Clears the path for the preview below: with the obstacle still there, a write by the
            // preview would fail unnoticed.
            QFile::remove(blokkade.fileName());
        }
        {
            OnboardingStaat s(diensten, true, Stap::tonen);
            s.tonen()->kiesOpstarten(true);
            // The switch moves in the preview too, but the file stays away and the count of
            // registrations remains at two.
            QVERIFY(s.tonen()->opstarten());
            QVERIFY(!QFile::exists(bestand));
            QCOMPARE(echt.registraties, 2);
        }
        qputenv("XDG_CONFIG_HOME", vorige);
    }

    // One save at a time, none for blanks; a failure keeps the field; a key
    // with a trailing line break is stored and the field emptied.
    void sleutel()
    {
        auto s = maak(Stap::velmor);
        s->koppeling()->setSleutel(QStringLiteral("   "));
        QVERIFY(!s->koppeling()->kanBewaren());
        // Calling save directly must be as harmless as the disabled button, so a field with spaces
        // alone starts nothing.
        s->koppeling()->bewaar();
        QVERIFY(!s->koppeling()->sleutelBezig());

        // Saving tries the key with a lijst_agents call, so delaying that tool keeps the save open
        // long enough to look at it. The delay also applies to the second save.
        o->c.dienst.zetVertraging(2s, "lijst_agents");
        s->koppeling()->setSleutel(QStringLiteral("vlm_live_fout"));
        s->koppeling()->bewaar();
        QVERIFY(s->koppeling()->sleutelBezig());
        QVERIFY(!s->koppeling()->kanBewaren());
        // A second save while the first is running is ignored. The request count is compared again
        // after the first has ended, and one request shows that it was not queued either.
        s->koppeling()->bewaar();
        QTRY_COMPARE(o->c.dienst.verzoeken("lijst_agents").size(), 1);
        o->c.klok.vooruit(2s);
        QTRY_VERIFY(!s->koppeling()->sleutelBezig());
        QVERIFY2(s->koppeling()->sleutelFout().startsWith(QStringLiteral("Werkt niet: ")),
                 qPrintable(s->koppeling()->sleutelFout()));
        // The rejected text stays in the field so it can be corrected, and the state does not
        // count as linked.
        QCOMPARE(s->koppeling()->sleutel(), QStringLiteral("vlm_live_fout"));
        QCOMPARE(o->c.dienst.verzoeken("lijst_agents").size(), 1);
        QVERIFY(!s->gekoppeld());

        s->koppeling()->setSleutel(VelmorDienst::testSleutel + QLatin1Char('\n'));
        s->koppeling()->bewaar();
        // Starting a new save clears the earlier error at once, before the service has answered.
        QCOMPARE(s->koppeling()->sleutelFout(), QString());
        QTRY_COMPARE(o->c.dienst.verzoeken("lijst_agents").size(), 2);
        o->c.klok.vooruit(2s);
        QTRY_VERIFY(!s->koppeling()->sleutelBezig());
        QCOMPARE(s->koppeling()->sleutelFout(), QString());
        QCOMPARE(s->koppeling()->sleutel(), QString());
        QVERIFY(s->gekoppeld());
        // Waited for separately, because the stored flag may follow a moment after the save stops
        // being busy.
        QTRY_VERIFY(o->c.instellingen.velmorHeeftMcpSleutel());
        QCOMPARE(s->primairLabel(), QStringLiteral("Volgende"));
        QVERIFY(!s->primairRand());
    }
};

// The states are tested without any window, so a core application is enough; it supplies the event
// loop that the waits and the service calls run on.
QTEST_GUILESS_MAIN(TestOnboardingStappen)
#include "tst_onboardingstappen.moc"
