/*
 * Tests the call card and the content it shows against fakes on a virtual clock, so no softphone,
 * browser or desktop takes part. A typical test plays a script of ring, dial, answer and end into
 * the coordinator, takes a card from kaart() and reads back its texts, buttons and signals, or
 * presses it and checks what the fakes recorded. The card reaches the fakes through the one
 * KaartDiensten that Opstelling builds. Timed behaviour moves with klok.vooruit(), which lets a
 * test stop one millisecond before a limit. The flags in Opstelling are plain fields: changing one
 * sends no signal, so a test emits gewijzigd itself or lets the clock run.
 */
#include "NepCentrum.h"
#include "NepVensterBron.h"
#include "NepWorkspace.h"
#include "calls/DemoData.h"
#include "card/KaartBediening.h"
#include "card/KaartDiensten.h"
#include "card/KaartInhoud.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// A coordinator with fakes, the three windowed sources and the card's
// services around it, on a virtual clock.
struct Opstelling : NepCentrum {
    NepPanel panel;
    NepVensterBron xelion, driecx, teams;
    QList<ElevateActie> sneltoetsen; // posted through the hotkey control
    // Read through a lambda at the moment of asking, so a test may change it after construction,
    // as toegangNodigBlijft() does halfway.
    bool toegang = false;
    bool elevateDraait = true;
    QStringList klembord;
    NepWorkspace workspace;
    // The sign-in: how often it was started, and whether one runs.
    int koppelingen = 0;
    bool koppelBezig = false;
    // Declared last, so it is destroyed first: it holds pointers to the fakes above and lambdas
    // that capture this, and must not outlive them.
    std::unique_ptr<KaartDiensten> diensten;

    // Without `sneltoetsBediening` no Elevate hotkey control is plugged in.
    explicit Opstelling(bool sneltoetsBediening = false)
    {
        maak(&panel);
        KaartDiensten::Bronnen b;
        b.cc = cc.get();
        b.opname = &opname;
        b.panel = &panel;
        b.klok = &klok;
        b.xelion = &xelion;
        b.driecx = &driecx;
        b.teams = &teams;
        // Left unset, the function stays empty, which is how a test gets the case of Elevate
        // having no hotkey control. The rows "Elevate without hotkey control" in bedien_data()
        // depend on it.
        if (sneltoetsBediening)
            b.elevate = [this](ElevateActie a) {
                // Records the action and reports success. It receives no line id, so a hotkey
                // cannot tell two ringing lines apart.
                sneltoetsen.append(a);
                return true;
            };
        // Asks for the flag on each call instead of copying it, so that elevateGestopt() can let
        // Elevate quit under an existing card.
        b.elevateDraait = [this] { return elevateDraait; };
        b.toegang = [this] { return toegang; };
        b.klembord = [this](const QString& t) { klembord.append(t); };
        b.workspace = &workspace;
        // Starting a sign-in only sets the flag. Nothing here ends it; a test that wants the end
        // clears koppelBezig and emits gewijzigd.
        b.koppel = [this] {
            ++koppelingen;
            koppelBezig = true;
        };
        b.koppelBezig = [this] { return koppelBezig; };
        diensten = std::make_unique<KaartDiensten>(std::move(b));
    }

    // The card of a line the coordinator holds, kept up to date as the
    // panel's binding does.
    std::unique_ptr<KaartBediening> kaart(const QString& id, bool opPanel = true)
    {
        auto k = std::make_unique<KaartBediening>(*diensten);
        // Set before the line is given, so the card already knows whether it is a preview when its
        // first line arrives.
        k->setOpPanel(opPanel);
        // For an id the coordinator does not hold, value() yields a default-made line, not an
        // error; play the script before asking for the card.
        k->setLijn(cc->lijnen().value(id));
        // The card is the context object, so the connection ends with it. The lambda captures the
        // raw pointer because the unique_ptr of the same name is handed to the caller on return.
        QObject::connect(cc.get(), &CallCenter::lijnenGewijzigd, k.get(), [this, k = k.get(), id] {
            // A line that was removed is not replaced by an empty one: the card keeps the last
            // state it had. The row "demo rejected ends it" still questions its card after the
            // line has gone.
            if (cc->lijnen().contains(id))
                k->setLijn(cc->lijnen().value(id));
        });
        return k;
    }
};

// Builds a line outside any coordinator. Its state and times keep their defaults, so it suits only
// checks that depend on number, direction and profile.
Lijn lijnMet(const QString& nummer, bool uitgaand, const CallerProfile& profiel)
{
    Lijn l;
    l.id = QStringLiteral("17");
    l.nummer = nummer;
    l.uitgaand = uitgaand;
    l.profiel = profiel;
    return l;
}

// Builds a profile from a status word. A word other than the three compared below, a misspelt one
// included, gives NietGekoppeld, so check the spelling when adding a row.
CallerProfile profielMet(const QString& status, const QString& crmNaam = {}, const QString& elevateNaam = {},
                         bool gesprek = false)
{
    CallerProfile p;
    if (status == QLatin1String("zoeken"))
        p.status = CallerProfile::Zoeken{};
    else if (status == QLatin1String("klaar"))
        p.status = CallerProfile::Klaar{};
    else if (status == QLatin1String("fout"))
        p.status = CallerProfile::Fout{QStringLiteral("Geen verbinding met Velmor")};
    else
        p.status = CallerProfile::NietGekoppeld{};
    if (!crmNaam.isEmpty())
        p.crm = {Veld{QStringLiteral("naam"), crmNaam, Veld::crm}};
    // Tests for empty, not for blank: a name of two spaces is passed on, and the row about a blank
    // softphone name needs exactly that.
    if (!elevateNaam.isEmpty())
        p.elevateNaam = elevateNaam;
    // One conversation with nothing but an id: enough to make the caller known without giving a
    // name or a summary.
    if (gesprek) {
        Gesprek g;
        g.id = QStringLiteral("g1");
        p.gesprekken = {g};
    }
    return p;
}

} // namespace

class TestKaartBediening : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Title, sub-line and the copyable number line of the header.
    void kop_data()
    {
        QTest::addColumn<Lijn>("lijn");
        QTest::addColumn<QString>("titel");
        QTest::addColumn<QString>("subregel");
        QTest::addColumn<bool>("nummerRegel");

        // Stored without spaces. The expected titles show it grouped, as +31 6 12 34 56 78, while
        // the copy check in kop() expects this stored form.
        const QString nr = QStringLiteral("+31612345678");
        QTest::newRow("name from the CRM, number line below")
            << lijnMet(nr, false, profielMet("klaar", "Jan de Boer")) << "Jan de Boer"
            << "" << true;
        QTest::newRow("the softphone's name")
            << lijnMet(nr, false, profielMet("zoeken", {}, "Piet Mulder")) << "Piet Mulder"
            << "" << true;
        // The two spaces reach the profile as a set name. The title must still fall back to the
        // number, and the sub-line to the one for searching.
        QTest::newRow("a blank softphone name counts as none")
            << lijnMet(nr, false, profielMet("zoeken", {}, "  ")) << "+31 6 12 34 56 78"
            << "Beller opzoeken in Velmor…" << false;
        QTest::newRow("searching, outgoing") << lijnMet(nr, true, profielMet("zoeken")) << "+31 6 12 34 56 78"
                                             << "Opzoeken in Velmor…" << false;
        QTest::newRow("nothing found") << lijnMet(nr, false, profielMet("klaar")) << "+31 6 12 34 56 78"
                                       << "Onbekende beller" << false;
        QTest::newRow("nothing found, outgoing") << lijnMet(nr, true, profielMet("klaar")) << "+31 6 12 34 56 78"
                                                 << "Onbekend in Velmor" << false;
        // Compare with "nothing found": the same status and number, but one conversation in the
        // profile is enough to drop "Onbekende beller".
        QTest::newRow("conversations but no name: no sub-line")
            << lijnMet(nr, false, profielMet("klaar", {}, {}, true)) << "+31 6 12 34 56 78"
            << "" << false;
        QTest::newRow("lookup failed") << lijnMet(nr, false, profielMet("fout")) << "+31 6 12 34 56 78"
                                       << "" << false;
        QTest::newRow("not linked") << lijnMet(nr, false, profielMet("nietGekoppeld")) << "+31 6 12 34 56 78"
                                    << "" << false;
        QTest::newRow("withheld number: a neutral title")
            << lijnMet({}, false, profielMet("klaar")) << "Onbekend nummer"
            << "Onbekende beller" << false;
        // The number is a single space, not an empty string, so this row fails if the card tests
        // for empty without trimming.
        QTest::newRow("a name but no number: nothing to copy")
            << lijnMet(QStringLiteral(" "), false, profielMet("klaar", {}, "Piet Mulder")) << "Piet Mulder"
            << "" << false;
        QTest::newRow("other numbers stay as they are")
            << lijnMet(QStringLiteral("0201234567"), false, profielMet("nietGekoppeld")) << "0201234567"
            << "" << false;
    }
    void kop()
    {
        QFETCH(Lijn, lijn);
        QFETCH(QString, titel);
        QFETCH(QString, subregel);
        QFETCH(bool, nummerRegel);
        Opstelling o;
        // The line given to this card is not in the coordinator; the header has to come from what
        // setLijn() receives.
        KaartBediening k(*o.diensten);
        k.setLijn(lijn);
        QCOMPARE(k.titel(), titel);
        QCOMPARE(k.subregel(), subregel);
        QCOMPARE(k.nummerRegel(), nummerRegel);

        // The number line copies the number as stored; without a number
        // nothing is copied and no toast shows.
        k.kopieerNummer();
        // Trimming only decides whether there is a number. What is copied stays untrimmed and
        // ungrouped, so +31612345678 lands on the clipboard without spaces.
        const bool heeftNummer = !lijn.nummer.trimmed().isEmpty();
        QCOMPARE(o.klembord, heeftNummer ? QStringList{lijn.nummer} : QStringList{});
        QCOMPARE(k.gekopieerd(), heeftNummer ? QStringLiteral("Nummer") : QString());
    }

    // The pill's label and time; the running time ticks every second.
    void statusPil()
    {
        Opstelling o;
        o.speel(QStringLiteral("ring 17"));
        auto k = o.kaart(QStringLiteral("17"));
        QCOMPARE(k->pilLabel(), QStringLiteral("Gaat over"));
        QCOMPARE(k->pilTijd(), QString());

        // Five seconds of ringing before the answer. The pill must then read 0:00, so the time
        // counts from answering and not from the first ring.
        o.klok.vooruit(5s);
        o.speel(QStringLiteral("answer 17"));
        QCOMPARE(k->pilLabel(), QStringLiteral("In gesprek"));
        QCOMPARE(k->pilTijd(), QStringLiteral("0:00"));
        // Attached after the answer, so changes caused by ringing and answering stay out of the
        // count.
        QSignalSpy tik(k.get(), &KaartBediening::pilTijdGewijzigd);
        // 75 s is 1:15 on the pill, and with one tick per second the spy holds 75 signals.
        o.klok.vooruit(75s);
        QCOMPARE(k->pilTijd(), QStringLiteral("1:15"));
        QCOMPARE(tik.size(), 75);

        // The call now lasted 75.5 s. The pill stays at 1:15 after the end, so the part of a
        // second is dropped and not rounded up.
        o.klok.vooruit(500ms);
        o.speel(QStringLiteral("end 17"));
        QCOMPARE(k->pilLabel(), QStringLiteral("Opgehangen"));
        QCOMPARE(k->pilTijd(), QStringLiteral("1:15"));
        // Drops what the running call and its end emitted; the five seconds that follow must then
        // add nothing, which shows the ticking has stopped.
        tik.clear();
        o.klok.vooruit(5s);
        QCOMPARE(tik.size(), 0);

        // An unanswered end shows the label alone; outgoing rings as "Belt…".
        Lijn l = o.cc->lijnen().value(QStringLiteral("17"));
        l.opgenomen.reset();
        k->setLijn(l);
        QCOMPARE(k->pilTijd(), QString());
        o.speel(QStringLiteral("dial 18 0612345678"));
        QCOMPARE(o.kaart(QStringLiteral("18"))->pilLabel(), QStringLiteral("Belt…"));
    }

    // Which call buttons a card offers.
    void knoppen_data()
    {
        QTest::addColumn<QString>("script"); // builds the lines; the card shows `id`
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("knoppen");

        // The lists are compared in order, so weigeren comes before opnemen on the card.
        const QStringList paar{QStringLiteral("weigeren"), QStringLiteral("opnemen")};
        const QStringList op{QStringLiteral("ophangen")};
        QTest::newRow("demo ringing") << "ring demo-1"
                                      << "demo-1" << paar;
        QTest::newRow("Elevate without call hotkeys") << "ring 17"
                                                      << "17" << QStringList{};
        // The answer hotkey alone brings both buttons, while the next row has only the reject
        // hotkey and gets none. Answering decides whether the pair appears.
        QTest::newRow("Elevate with the answer hotkey") << "toets A; ring 17"
                                                        << "17" << paar;
        QTest::newRow("rejecting alone is not enough") << "toets D; ring 17"
                                                       << "17" << QStringList{};
        // Hotkey actions carry no line id, so with 17 and 18 both ringing a press could not say
        // which is meant. Both buttons go, although the answer hotkey is there.
        QTest::newRow("two ringing incoming lines: none") << "toets A; ring 17; ring 18"
                                                          << "17" << QStringList{};
        QTest::newRow("an outgoing line ringing beside them keeps Ophangen")
            << "toets A; toets H; ring 17; ring 18; dial 19 0612345678"
            << "19" << op;
        QTest::newRow("outgoing demo") << "dial demo-2 0612345678"
                                       << "demo-2" << op;
        QTest::newRow("outgoing Elevate without the hang-up hotkey") << "dial 19 0612345678"
                                                                     << "19" << QStringList{};
        QTest::newRow("in a call") << "toets H; ring 17; answer 17"
                                   << "17" << op;
        QTest::newRow("in a call without hanging up available") << "ring 17; answer 17"
                                                                << "17" << QStringList{};
        QTest::newRow("Teams offers hanging up") << "teams ophangen; ring teams-1; answer teams-1"
                                                 << "teams-1" << op;
        // The call is already answered, so the action the window offers no longer fits the line's
        // state, and what would fit is not offered.
        QTest::newRow("Teams offers only answering") << "teams opnemen; ring teams-1; answer teams-1"
                                                     << "teams-1" << QStringList{};
        // As with the hotkeys, an offer to answer is enough for the pair: weigeren appears though
        // the window offers only opnemen.
        QTest::newRow("3CX offers answering") << "3cx opnemen; ring 3cx-1"
                                              << "3cx-1" << paar;
        QTest::newRow("Xelion offers nothing") << "ring xelion-1"
                                               << "xelion-1" << QStringList{};
        QTest::newRow("ended") << "toets H; ring 17; answer 17; end 17"
                               << "17" << QStringList{};
    }
    void knoppen()
    {
        QFETCH(QString, script);
        QFETCH(QString, id);
        QFETCH(QStringList, knoppen);
        // In the script handler below, a first word other than teams goes to the 3CX fake. The
        // action word is dereferenced unchecked, so scripts may only use names that actieVan()
        // knows.
        Opstelling o;
        // "teams opnemen", "3cx ophangen": the source's window offers it.
        o.speel(script, [&o](const QStringList& w) {
            (w[0] == QLatin1String("teams") ? o.teams : o.driecx).biedt({*actieVan(w[1])});
            return true;
        });
        // Made after the whole script has run, so the buttons come from the state as it stands,
        // not from changes the card followed.
        auto k = o.kaart(id);
        QCOMPARE(k->knoppen(), knoppen);
    }

    // Hotkeys Elevate never unregistered reach nothing once it quit: the
    // card offers none while it does not run, and drops them when it quits.
    void elevateGestopt()
    {
        Opstelling o;
        // Set before the script, so the hotkeys are registered while Elevate does not run. The
        // empty lists then follow from that alone, since A, D and H are all present.
        o.elevateDraait = false;
        o.speel(QStringLiteral("toets A; toets D; toets H; ring 17; dial 19 0612345678"));
        QCOMPARE(o.kaart(QStringLiteral("17"))->knoppen(), QStringList{});
        QCOMPARE(o.kaart(QStringLiteral("19"))->knoppen(), QStringList{});

        o.elevateDraait = true;
        o.speel(QStringLiteral("answer 17"));
        // A fresh card, because nothing has announced that the flag went back to true.
        auto k = o.kaart(QStringLiteral("17"));
        QCOMPARE(k->knoppen(), QStringList{QStringLiteral("ophangen")});
        // Only the field changes and no signal is sent. The card has to notice the quit by itself
        // within the virtual second that follows.
        o.elevateDraait = false;
        o.klok.vooruit(std::chrono::seconds(1));
        // Retried with the real event loop running, so the change may also arrive after vooruit()
        // has returned.
        QTRY_COMPARE(k->knoppen(), QStringList{});
    }

    void knoppenVolgenDeBron()
    {
        Opstelling o;
        o.speel(QStringLiteral("ring xelion-1"));
        auto k = o.kaart(QStringLiteral("xelion-1"));
        // Attached after the card got its line, so the two signals expected at the end are one for
        // the offer and one for its withdrawal.
        QSignalSpy gewijzigd(k.get(), &KaartBediening::knoppenGewijzigd);
        o.xelion.biedt({ElevateActie::opnemen, ElevateActie::weigeren});
        QCOMPARE(k->knoppen(), (QStringList{QStringLiteral("weigeren"), QStringLiteral("opnemen")}));
        o.xelion.biedt({});
        QVERIFY(k->knoppen().isEmpty());
        QCOMPARE(gewijzigd.size(), 2);
    }

    // Where a button press goes, and what a failure leaves behind.
    void bedien_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("actie");
        QTest::addColumn<bool>("sneltoetsBediening");
        QTest::addColumn<bool>("bronLukt");
        QTest::addColumn<bool>("toegang");
        QTest::addColumn<QString>("staatDaarna"); // of the line; "weg" when removed
        QTest::addColumn<bool>("toegangNodig");
        QTest::addColumn<bool>("hint");

        // Demo lines have no softphone behind them, so the press changes the coordinator's line at
        // once: here to inGesprek, in the next row it is removed.
        QTest::newRow("demo answered through the coordinator")
            << "demo-1"
            << "opnemen" << false << true << false << "inGesprek" << false << false;
        QTest::newRow("demo rejected ends it") << "demo-1"
                                               << "weigeren" << false << true << false << "weg" << false << false;
        // A press that works does not move the line itself: it is still overgaan right after the
        // window has been told to answer.
        QTest::newRow("Teams pressed") << "teams-1"
                                       << "opnemen" << false << true << false << "overgaan" << false << false;
        QTest::newRow("Teams failed without access")
            << "teams-1"
            << "opnemen" << false << false << false << "overgaan" << true << true;
        // The same failure as the row above, but with access granted. Missing access cannot be the
        // cause then, so neither flag is set.
        QTest::newRow("Teams failed with access: no hint")
            << "teams-1"
            << "weigeren" << false << false << true << "overgaan" << false << false;
        QTest::newRow("Elevate without hotkey control")
            << "17"
            << "opnemen" << false << true << false << "overgaan" << true << true;
        // The row that separates the two flags: without a hotkey control toegangNodig is set even
        // with access granted, but the hint shows only while access is missing.
        QTest::newRow("Elevate without hotkey control, access granted")
            << "17"
            << "opnemen" << false << true << true << "overgaan" << true << false;
        QTest::newRow("Elevate hotkey posted") << "17"
                                               << "opnemen" << true << true << false << "overgaan" << false << false;
    }
    void bedien()
    {
        QFETCH(QString, id);
        QFETCH(QString, actie);
        QFETCH(bool, sneltoetsBediening);
        QFETCH(bool, bronLukt);
        QFETCH(bool, toegang);
        QFETCH(QString, staatDaarna);
        QFETCH(bool, toegangNodig);
        QFETCH(bool, hint);

        Opstelling o(sneltoetsBediening);
        o.toegang = toegang;
        o.teams.lukt = bronLukt;
        o.speel(QStringLiteral("ring ") + id);
        auto k = o.kaart(id);
        // Called directly, without looking at knoppen(): this test is about where a press goes,
        // not about whether the button was offered.
        k->bedien(actie);

        const auto lijn = o.cc->lijnen().constFind(id);
        // A removed line has no state to ask for, so the end iterator is turned into the word
        // "weg" before staatNaam() is used.
        QCOMPARE(lijn == o.cc->lijnen().constEnd() ? QStringLiteral("weg") : lijn->staatNaam(), staatDaarna);
        QCOMPARE(k->toegangNodig(), toegangNodig);
        QCOMPARE(k->toegangHint(), hint);
        if (id.startsWith(QLatin1String("teams-")))
            QCOMPARE(o.teams.gedaan, QList<ElevateActie>{*actieVan(actie)});
        // Compares the whole list, so a hotkey posted twice fails too. Without the control nothing
        // may have been recorded.
        QCOMPARE(o.sneltoetsen, sneltoetsBediening ? QList<ElevateActie>{*actieVan(actie)} : QList<ElevateActie>{});
        // No row uses these two sources, so a press that ends up in the wrong window shows here.
        QVERIFY(o.xelion.gedaan.isEmpty() && o.driecx.gedaan.isEmpty());
    }

    // For 1.5 s after a press every button rests; a second press does nothing.
    void bezig()
    {
        Opstelling o;
        o.speel(QStringLiteral("ring teams-1"));
        auto k = o.kaart(QStringLiteral("teams-1"));
        k->bedien(QStringLiteral("opnemen"));
        QCOMPARE(k->bezig(), QStringLiteral("opnemen"));
        k->bedien(QStringLiteral("weigeren"));
        QCOMPARE(o.teams.gedaan, QList<ElevateActie>{ElevateActie::opnemen});
        // Stops 1 ms short of the limit and then steps onto it: at 1499 ms the buttons rest, at
        // 1500 ms they are free.
        o.klok.vooruit(1499ms);
        QCOMPARE(k->bezig(), QStringLiteral("opnemen"));
        o.klok.vooruit(1ms);
        QCOMPARE(k->bezig(), QString());
        // Pressed after the rest is over; earlier, bezig() would still name opnemen. An unknown
        // action must not start a new rest.
        k->bedien(QStringLiteral("iets"));
        QCOMPARE(k->bezig(), QString());
    }

    // The hint stays after a failure until a failure with access granted.
    void toegangNodigBlijft()
    {
        Opstelling o;
        o.speel(QStringLiteral("ring teams-1"));
        auto k = o.kaart(QStringLiteral("teams-1"));
        o.teams.lukt = false;
        k->bedien(QStringLiteral("opnemen"));
        QVERIFY(k->toegangHint());
        // Longer than the 1.5 s rest. Without this step the next press would be ignored and the
        // check after it would prove nothing.
        o.klok.vooruit(2s);
        o.teams.lukt = true;
        k->bedien(QStringLiteral("opnemen"));
        QVERIFY2(k->toegangNodig(), "a press that works leaves it");
        o.klok.vooruit(2s);
        o.teams.lukt = false;
        // Access alone does not clear the flag; it takes this failed press, made while access is
        // granted.
        o.toegang = true;
        k->bedien(QStringLiteral("opnemen"));
        QVERIFY(!k->toegangNodig());
        QVERIFY(!k->toegangHint());
    }

    // Retry and close act on the card's own line and only from the panel.
    void eigenLijnEnVoorbeeld()
    {
        Opstelling o;
        o.speel(QStringLiteral("ring 17"));
        o.speel(QStringLiteral("answer 17"));
        o.speel(QStringLiteral("ring 18 +31201234567"));
        QCOMPARE(o.cc->getoond(), QStringLiteral("17"));
        // Ringing started lookups of its own; with those dropped, the sizes below count only the
        // retries.
        o.lookup.runs.clear();

        auto andere = o.kaart(QStringLiteral("18"));
        andere->zoekOpnieuw();
        QCOMPARE(o.lookup.runs.size(), 1);
        QCOMPARE(o.lookup.runs[0].nummer, QStringLiteral("+31201234567"));

        // A preview card, even of a live line, changes nothing live.
        auto voorbeeld = o.kaart(QStringLiteral("17"), false);
        // Each of the three calls would leave a trace on a live card: a second lookup, a hidden
        // panel or an ended call. The three checks below look for these in turn.
        voorbeeld->zoekOpnieuw();
        voorbeeld->sluit();
        voorbeeld->bedien(QStringLiteral("ophangen"));
        QCOMPARE(o.lookup.runs.size(), 1);
        QVERIFY(o.panel.zichtbaar);
        QCOMPARE(o.cc->lijnen().value(QStringLiteral("17")).staat, Lijn::Staat::inGesprek);

        // The close button: the pending hide is cancelled and the panel hides.
        o.speel(QStringLiteral("end 17"));
        // Makes sure a hide is really pending, otherwise the last check on sluitenGepland() would
        // pass without the card doing anything.
        QVERIFY(o.cc->sluitenGepland());
        o.kaart(QStringLiteral("17"))->sluit();
        // Runs what is due now without moving time, so the panel hides because of the button and
        // not because a delay ran out.
        o.klok.vooruit(0ms);
        QVERIFY(!o.panel.zichtbaar);
        QVERIFY(!o.cc->sluitenGepland());
    }

    // One toast timer: a second copy shows its label for the full 1.4 s.
    void toast()
    {
        Opstelling o;
        o.speel(QStringLiteral("ring 17"));
        auto k = o.kaart(QStringLiteral("17"));
        k->kopieer(QStringLiteral("https://crm.example/1"), QStringLiteral("Link"));
        QCOMPARE(o.klembord, QStringList{QStringLiteral("https://crm.example/1")});
        QCOMPARE(k->gekopieerd(), QStringLiteral("Link"));
        // The second label starts at 1000 ms. At 2000 ms the first timer, due at 1400 ms, would
        // have wiped it; it has to last until 2400 ms, so 2399 ms still shows it.
        o.klok.vooruit(1000ms);
        k->flash(QStringLiteral("Nummer"));
        o.klok.vooruit(1000ms);
        QCOMPARE(k->gekopieerd(), QStringLiteral("Nummer"));
        o.klok.vooruit(399ms);
        QCOMPARE(k->gekopieerd(), QStringLiteral("Nummer"));
        o.klok.vooruit(1ms);
        QCOMPARE(k->gekopieerd(), QString());
    }

    // Copying a tip, a field and the summary: what lands on the clipboard
    // and what the toast says.
    void kopieren()
    {
        Opstelling o;
        o.speel(QStringLiteral("ring 17"));
        auto k = o.kaart(QStringLiteral("17"));
        // Only the text goes to the clipboard. The question and the source are filled in to show
        // that they are left out.
        k->kopieerTip(Tip{.id = QStringLiteral("t"),
                          .vraag = QStringLiteral("vraag"),
                          .tekst = QStringLiteral("Alleen dit"),
                          .bron = QStringLiteral("bron")});
        QCOMPARE(k->gekopieerd(), QStringLiteral("Tip"));
        // The value is copied and the toast names the field, with the underscore turned into a
        // space and a capital: klant_nummer becomes "Klant nummer".
        k->kopieerVeld(Veld{QStringLiteral("klant_nummer"), QStringLiteral("12345"), Veld::crm});
        QCOMPARE(k->gekopieerd(), QStringLiteral("Klant nummer"));
        // No summary yet: nothing to copy.
        k->kopieerSamenvatting();
        QCOMPARE(o.klembord, (QStringList{"Alleen dit", "12345"}));

        CallerProfile p;
        p.status = CallerProfile::Klaar{};
        Gesprek g;
        g.id = QStringLiteral("g1");
        g.intentie = QStringLiteral("Adreswijziging");
        g.samenvatting = QStringLiteral("Jan is verhuisd.");
        p.gesprekken = {g};
        p.crm = {Veld{QStringLiteral("naam"), QStringLiteral("Jan"), Veld::crm}};
        // Published through the lookup that the ring started. The card receives it by way of the
        // coordinator, through the connection made in kaart().
        o.lookup.runs.last().publiceer(p);
        k->kopieerSamenvatting();
        // One line each for name, number, intent and summary. The number is in its grouped form
        // here, unlike the number line, which copies it as stored.
        QCOMPARE(o.klembord.last(), QStringLiteral("Jan\n+31 6 12 34 56 78\nAdreswijziging\nJan is verhuisd."));
        QCOMPARE(k->gekopieerd(), QStringLiteral("Samenvatting"));
    }

    void linksEnKoppelen_data()
    {
        QTest::addColumn<bool>("opPanel");
        QTest::newRow("on the panel") << true;
        QTest::newRow("a preview changes nothing live") << false;
    }
    // The links open with the desktop, the sign-in starts and the panel
    // goes back to its place, all from a card on the panel only.
    void linksEnKoppelen()
    {
        QFETCH(bool, opPanel);
        Opstelling o;
        o.speel(QStringLiteral("ring 17"));
        CallerProfile p;
        p.status = CallerProfile::Klaar{};
        Gesprek g;
        g.id = QStringLiteral("g1");
        Gesprek eerder;
        eerder.id = QStringLiteral("g0");
        // The order matters: openLaatste() must open the first of the list, g1, while g0 is opened
        // by handing it over.
        p.gesprekken = {g, eerder};
        p.crm = {Veld{QStringLiteral("crm_link"), QStringLiteral("https://app.hubspot.com/contacts/1/record/0-1/2"),
                      Veld::crm}};
        o.lookup.runs.last().publiceer(p);
        o.panel.eigenPlek = true;
        // eigenPlek was set as a plain field, so the services announce it by hand.
        Q_EMIT o.diensten->gewijzigd();
        auto k = o.kaart(QStringLiteral("17"), opPanel);
        // A preview reports no place of its own even though the panel has one.
        QCOMPARE(k->eigenPlek(), opPanel);

        k->openLaatste();
        k->openGesprek(eerder);
        k->openCrm();
        QSignalSpy bezig(k.get(), &KaartBediening::koppelBezigGewijzigd);
        k->koppel();
        k->herstelPlek();

        if (!opPanel) {
            QVERIFY(o.workspace.geopend.isEmpty());
            QCOMPARE(o.koppelingen, 0);
            QVERIFY(!k->koppelBezig());
            QCOMPARE(o.panel.hersteld, 0);
            QVERIFY(o.panel.eigenPlek);
            return;
        }
        // The list is compared in order, so the links must open in the order of the three calls
        // above.
        QCOMPARE(o.workspace.geopend,
                 (QList<QUrl>{QUrl(QStringLiteral("https://app.velmor.nl/usage?session=g1")),
                              QUrl(QStringLiteral("https://app.velmor.nl/usage?session=g0")),
                              QUrl(QStringLiteral("https://app.hubspot.com/contacts/1/record/0-1/2"))}));
        QCOMPARE(o.koppelingen, 1);
        QVERIFY(k->koppelBezig());
        QCOMPARE(o.panel.hersteld, 1);
        QVERIFY(!k->eigenPlek());
        // The sign-in ends: the button's title follows.
        o.koppelBezig = false;
        Q_EMIT o.diensten->gewijzigd();
        QVERIFY(!k->koppelBezig());
        // Once when the sign-in started, which the card reported without help from the test, and
        // once when it ended.
        QCOMPARE(bezig.count(), 2);
    }

    // The last conversation's relative time is written anew every 30 s;
    // its heading ("Net gesproken met") is decided with the line only.
    void tijdLooptDoor()
    {
        Opstelling o;
        o.speel(QStringLiteral("ring 17"));
        CallerProfile p;
        p.status = CallerProfile::Klaar{};
        Gesprek g;
        g.id = QStringLiteral("g1");
        g.agent = QStringLiteral("Receptie");
        // 1790 s is 29 minutes and 50 seconds, shown as 29 minutes: the text rounds down, and 10 s
        // more would make it 30.
        g.begin = o.klok.nu().addSecs(-1790);
        p.gesprekken = {g};
        o.lookup.runs.last().publiceer(p);
        auto k = o.kaart(QStringLiteral("17"));
        KaartInhoud inhoud(*k);
        QObject::connect(k.get(), &KaartBediening::lijnGewijzigd, &inhoud, [&] { inhoud.setLijn(k->lijn()); });
        // The connection above reports only later changes, so the first line has to be given by
        // hand.
        inhoud.setLijn(k->lijn());
        QCOMPARE(inhoud.aiTijd(), QStringLiteral("29 minuten geleden"));
        QCOMPARE(inhoud.aiKop(), QStringLiteral("Net gesproken met Receptie"));
        // The conversation is now 1819 s old, past 30 minutes, yet the text must still say 29. The
        // next second completes the 30 s interval and brings the new text.
        o.klok.vooruit(29s);
        QCOMPARE(inhoud.aiTijd(), QStringLiteral("29 minuten geleden"));
        o.klok.vooruit(1s);
        QCOMPARE(inhoud.aiTijd(), QStringLiteral("30 minuten geleden"));
        QCOMPARE(inhoud.aiKop(), QStringLiteral("Net gesproken met Receptie"));

        // A new profile of the line decides the heading again.
        p.samenvattingWachten = true;
        o.lookup.runs.last().publiceer(p);
        QCOMPARE(inhoud.aiKop(), QStringLiteral("Laatste gesprek met Receptie"));
    }

    // A new profile redraws only the sections it changed: a summary that
    // arrives leaves the tiles, the rows and the transcript alone.
    void alleenWatVeranderde()
    {
        Opstelling o;
        o.speel(QStringLiteral("ring 17"));
        // The clock stands still between this profile and the second one, so both get the same
        // moment and no relative time differs by itself.
        CallerProfile p = DemoData::profiel(false, o.klok.nu());
        o.lookup.runs.last().publiceer(p);
        auto k = o.kaart(QStringLiteral("17"));
        KaartInhoud inhoud(*k);
        inhoud.setLijn(k->lijn());
        // Attached after the first setLijn(), so the initial filling is not counted as a change.
        QSignalSpy ai(&inhoud, &KaartInhoud::aiGewijzigd);
        QSignalSpy velden(&inhoud, &KaartInhoud::veldenGewijzigd);
        QSignalSpy eerder(&inhoud, &KaartInhoud::eerderGewijzigd);
        QSignalSpy beurten(&inhoud, &KaartInhoud::beurtenGewijzigd);
        QSignalSpy voet(&inhoud, &KaartInhoud::voetGewijzigd);

        p = DemoData::profiel(true, o.klok.nu());
        o.lookup.runs.last().publiceer(p);
        // Nothing links the content to the card in this test, so this is the only update it gets
        // and the counts of one are exact.
        inhoud.setLijn(o.cc->lijnen().value(QStringLiteral("17")));
        QCOMPARE(ai.count(), 1);
        QCOMPARE(voet.count(), 1); // the summary can be copied now
        QCOMPARE(velden.count(), 0);
        QCOMPARE(eerder.count(), 0);
        QCOMPARE(beurten.count(), 0);
    }

    // The panel keeps one card for every call: another line on it starts
    // as a fresh card would, without the last call's press, access hint,
    // toast, fold-outs or spring.
    void andereLijnBegintOpnieuw()
    {
        Opstelling o;
        o.speel(QStringLiteral("ring teams-1; ring teams-2"));
        // The first lookup belongs to teams-1, which rang first. Its full profile gives the
        // content something to fold out.
        o.lookup.runs.first().publiceer(DemoData::profiel(true, o.klok.nu()));
        // Not taken from kaart(), which ties a card to one id; here the same card has to move from
        // teams-1 to teams-2.
        KaartBediening k(*o.diensten);
        k.setOpPanel(true);
        k.setLijn(o.cc->lijnen().value(QStringLiteral("teams-1")));
        KaartInhoud inhoud(k);
        inhoud.setLijn(k.lijn());
        o.teams.lukt = false;
        k.bedien(QStringLiteral("opnemen"));
        k.flash(QStringLiteral("Nummer"));
        inhoud.setAlleTips(true);
        inhoud.setAlleVelden(true);
        inhoud.setToonTranscript(true);
        // Together with the next check this shows there is something to reset; without them the
        // checks after the switch could pass on a card that never changed.
        QVERIFY(k.toegangHint());
        QVERIFY(inhoud.veerDuur() > 0);

        QSignalSpy velden(&inhoud, &KaartInhoud::veldenGewijzigd);
        // The card goes first, because the content is then given the line read back from it. No
        // connection does this here.
        k.setLijn(o.cc->lijnen().value(QStringLiteral("teams-2")));
        inhoud.setLijn(k.lijn());
        QCOMPARE(k.bezig(), QString());
        QVERIFY(!k.toegangNodig());
        QVERIFY(!k.toegangHint());
        QCOMPARE(k.gekopieerd(), QString());
        QVERIFY(!inhoud.alleTips());
        QVERIFY(!inhoud.alleVelden());
        QVERIFY(!inhoud.toonTranscript());
        QCOMPARE(inhoud.veerDuur(), 0);
        // The grid folds again.
        QVERIFY(velden.count() >= 1);
    }

    void opnameBadge()
    {
        Opstelling o;
        o.speel(QStringLiteral("ring teams-1"));
        o.speel(QStringLiteral("ring teams-2"));
        auto k = o.kaart(QStringLiteral("teams-1"));
        QVERIFY(!k->opgenomen());
        // Recording the other line must leave this card's badge off: the badge follows the card's
        // own line, not recording as such.
        o.opname.neemOp(QStringLiteral("teams-2"));
        QVERIFY(!k->opgenomen());
        o.opname.neemOp(QStringLiteral("teams-1"));
        QVERIFY(k->opgenomen());
    }
};

// Runs on a core application without a GUI, so no display is needed; there is still an event loop,
// which QTRY_COMPARE uses.
QTEST_GUILESS_MAIN(TestKaartBediening)
#include "tst_kaartbediening.moc"
