/*
 * Checks the onboarding navigator and its parts as plain objects, without a window. A fresh
 * OnboardingOpstelling per test or data row supplies the fakes; a test first sets these, then
 * builds the navigator with maak and moves it by steps, buttons or the virtual clock. Time passes
 * for the navigator when a test moves that clock, so the search and the refresh can be checked to
 * the millisecond. The table of telephony blocks goes past the navigator and feeds a hand-made
 * Stand to static functions.
 */
#include "OnboardingOpstelling.h"
#include "onboarding/OnboardingStaat.h"

#include <QMetaMethod>
#include <QSignalSpy>
#include <QTest>

#include <vector>

using Stap = OnboardingStap::Waarde;
using Status = VensterBron::Status;

// Lets Status travel through the QVariant-based data columns of telefonie_data. It has to stand
// outside any namespace and before the first use in addColumn or QFETCH.
Q_DECLARE_METATYPE(Status)

namespace {

const QString tochDoorgaan = QStringLiteral("Toch doorgaan");
const QString volgende = QStringLiteral("Volgende");

// The row and its status, as one line of text: "titel | sub | soort tekst".
QString regel(const SysteemBlok& b)
{
    // Indexed with the numeric value of status.soort, so the order must match that enum, and a
    // kind added there needs a word here. Index 2 with the text "Open Xelion" gives "knop Open
    // Xelion".
    static const char* const soorten[] = {"ok", "bezig", "knop"};
    return b.regel.titel + QStringLiteral(" | ") + b.regel.sub + QStringLiteral(" | ")
        + QString::fromLatin1(soorten[int(b.regel.status.soort)]) + QLatin1Char(' ') + b.regel.status.tekst;
}

} // namespace

// The onboarding's state on fakes and a virtual clock: the chrome per step
// and state, navigation, the refresh, the telephony step's search and
// blocks, and the preview, which holds still and reaches nothing.
class TestOnboardingStaat : public QObject {
    Q_OBJECT

    std::unique_ptr<OnboardingOpstelling> o;

    // Set the fakes before calling this where the start state matters: a key flag changed later,
    // for example, goes unnoticed until the client signals it, as gekoppeld shows.
    std::unique_ptr<OnboardingStaat> maak(bool voorbeeld = false, Stap start = OnboardingStap::welkom)
    {
        return std::make_unique<OnboardingStaat>(*o->diensten, voorbeeld, start);
    }
    // Past the telephony step's search.
    void gezocht(OnboardingStaat& s)
    {
        s.ga(OnboardingStap::telefonie);
        o->c.klok.vooruit(TelefonieStaat::zoekTijd);
        QVERIFY(!s.telefonie()->zoekt());
    }

private Q_SLOTS:
    void init() { o = std::make_unique<OnboardingOpstelling>(); }
    void cleanup() { o.reset(); }

    void eyebrowPerStap_data()
    {
        QTest::addColumn<int>("stap");
        QTest::addColumn<QString>("eyebrow");
        QTest::addColumn<QString>("titel");
        QTest::newRow("telefonie") << int(Stap::telefonie) << "Stap 1 van 5"
                                   << "Je telefoonsysteem";
        QTest::newRow("velmor") << int(Stap::velmor) << "Stap 2 van 5"
                                << "Inloggen bij Velmor";
        QTest::newRow("agent") << int(Stap::agent) << "Stap 3 van 5"
                               << "Waar komen je bellers vandaan?";
        QTest::newRow("tonen") << int(Stap::tonen) << "Stap 4 van 5"
                               << "Wanneer wil je de kaart zien?";
        QTest::newRow("bediening") << int(Stap::bediening) << "Stap 5 van 5"
                                   << "Opnemen vanaf de kaart";
        // The last step is not counted: the five before it read "van 5", and this one has a word
        // in place of a number.
        QTest::newRow("klaar") << int(Stap::klaar) << "Klaar"
                               << "Je bent klaar.";
    }
    void eyebrowPerStap()
    {
        QFETCH(int, stap);
        QFETCH(QString, eyebrow);
        QFETCH(QString, titel);
        const auto s = maak(false, Stap(stap));
        QCOMPARE(s->eyebrow(), eyebrow);
        QCOMPARE(s->titel(), titel);
        QVERIFY(!s->intro().isEmpty());
    }

    // The bottom bar per step and state: Terug, the secondary button, the
    // primary's form, label and disabled flag. Labels by precedence: klaar,
    // then agent without sources, then telefonie with nothing found and no
    // watcher listening, else Volgende.
    void onderbalk_data()
    {
        QTest::addColumn<int>("stap");
        // Words separated by spaces that onderbalk turns into fakes and settings. The empty string
        // leaves everything at the start state of the fakes.
        QTest::addColumn<QString>("stand");
        QTest::addColumn<bool>("terug");
        QTest::addColumn<QString>("secundair");
        QTest::addColumn<bool>("rand");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("uit");
        const int t = Stap::telefonie, v = Stap::velmor, a = Stap::agent, to = Stap::tonen, b = Stap::bediening,
                  k = Stap::klaar;
        // During the search the label is already the ordinary one, and the button is held back by
        // the disabled flag alone.
        QTest::newRow("telefonie searching") << t << "" << false << "" << false << volgende << true;
        QTest::newRow("telefonie nothing") << t << "gezocht" << false << "" << false << tochDoorgaan << false;
        QTest::newRow("telefonie nothing, 3CX listens")
            << t << "gezocht 3cx" << false << "" << false << volgende << false;
        // A watcher without access does not count as listening. 3CX in the row above does listen,
        // and there the label becomes "Volgende".
        QTest::newRow("telefonie nothing, Teams without access")
            << t << "gezocht teamsZonder" << false << "" << false << tochDoorgaan << false;
        QTest::newRow("telefonie Elevate") << t << "gezocht elevate" << false << "" << false << volgende << false;
        // The one row with the outline form. primairLabel still says "Volgende" here, although the
        // window shows "Later inloggen" in this state.
        QTest::newRow("velmor not linked") << v << "" << true << "" << true << volgende << false;
        QTest::newRow("velmor linked by key") << v << "sleutel" << true << "" << false << volgende << false;
        QTest::newRow("agent without sources") << a << "sleutel" << true << "" << false << "Zonder CRM verder" << false;
        QTest::newRow("agent with a source") << a << "bron" << true << "" << false << volgende << false;
        QTest::newRow("tonen") << to << "" << true << "" << false << volgende << false;
        // Access and hotkeys are both needed. With one of them the primary stays disabled and "Sla
        // over" is the way on; with both, the secondary button disappears.
        QTest::newRow("bediening neither") << b << "" << true << "Sla over" << false << volgende << true;
        QTest::newRow("bediening access only") << b << "xtest" << true << "Sla over" << false << volgende << true;
        QTest::newRow("bediening hotkeys only")
            << b << "sneltoetsen" << true << "Sla over" << false << volgende << true;
        QTest::newRow("bediening both") << b << "xtest sneltoetsen" << true << "" << false << volgende << false;
        QTest::newRow("klaar, agent without sources")
            << k << "" << false << "Bekijk een demo-gesprek" << false << "Klaar" << false;
    }
    void onderbalk()
    {
        QFETCH(int, stap);
        QFETCH(QString, stand);
        QFETCH(bool, terug);
        QFETCH(QString, secundair);
        QFETCH(bool, rand);
        QFETCH(QString, label);
        QFETCH(bool, uit);
        // Whole words are compared, and skipping empty parts turns "" into an empty list. "gezocht
        // 3cx" becomes the two words gezocht and 3cx.
        const QStringList w = stand.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        o->toetsen.xtest = w.contains(QStringLiteral("xtest"));
        o->sneltoetsen(w.contains(QStringLiteral("sneltoetsen")));
        if (w.contains(QStringLiteral("elevate")))
            o->elevateUC(true, true, true);
        if (w.contains(QStringLiteral("3cx")))
            o->driecx.zet(Status::luistert);
        if (w.contains(QStringLiteral("teamsZonder")))
            o->teams.zet(Status::geenToegang);
        // A row with a source also gets the key flag, so its step is reached in a linked state.
        if (w.contains(QStringLiteral("sleutel")) || w.contains(QStringLiteral("bron")))
            o->c.instellingen.setVelmorHeeftMcpSleutel(true);
        if (w.contains(QStringLiteral("bron"))) {
            // Saving the sources is asynchronous, and gelukt stays empty until it is done. The
            // wait comes before maak, so that the navigator starts with the source in place.
            // has_value tells that the save ended, not how.
            std::optional<bool> gelukt;
            bewaar(o->c.client.setLookupBronnen({{QStringLiteral("t"), QStringLiteral("1"), QStringLiteral("R")}}),
                   &gelukt);
            QVERIFY(QTest::qWaitFor([&] { return gelukt.has_value(); }));
        }
        // Rows with gezocht start on the welcome step and enter telefonie through gezocht(),
        // whatever their own stap says, so the word fits telephony rows. The searching row starts
        // on the step itself and leaves the clock alone.
        const auto s = maak(false, w.contains(QStringLiteral("gezocht")) ? Stap::welkom : Stap(stap));
        if (w.contains(QStringLiteral("gezocht")))
            gezocht(*s);
        QCOMPARE(s->stap(), stap);
        QCOMPARE(s->terug(), terug);
        QCOMPARE(s->secundair(), secundair);
        QCOMPARE(s->primairRand(), rand);
        QCOMPARE(s->primairLabel(), label);
        QCOMPARE(s->primairUit(), uit);
    }

    // The buttons do what the bar shows: a disabled primary and a hidden
    // secondary do nothing, Return only presses an enabled default button,
    // and the bounds of the steps hold.
    void navigatie()
    {
        const auto s = maak();
        QSignalSpy klaar(s.get(), &OnboardingStaat::klaar);
        s->vorige();
        QCOMPARE(s->stap(), int(Stap::welkom));
        // standaard returns whether it pressed something, so this line both checks the answer and
        // moves on one step. The negated calls below must leave the step as it was.
        QVERIFY(s->standaard()); // "Aan de slag"
        QCOMPARE(s->stap(), int(Stap::telefonie));
        QVERIFY(!s->standaard()); // still searching
        // Both calls must be without effect in this state: the primary is disabled while
        // searching, and the secondary has no label here.
        s->primair();
        s->doeSecundair();
        QCOMPARE(s->stap(), int(Stap::telefonie));
        o->c.klok.vooruit(TelefonieStaat::zoekTijd);
        QVERIFY(s->standaard()); // "Toch doorgaan"
        QCOMPARE(s->stap(), int(Stap::velmor));
        QVERIFY(!s->standaard()); // "Later inloggen" is no default button
        // A click on the primary does go on without signing in; it is just not bound to Return.
        s->primair();
        QCOMPARE(s->stap(), int(Stap::agent));
        s->vorige();
        QCOMPARE(s->stap(), int(Stap::velmor));
        s->ga(Stap::bediening);
        QVERIFY(!s->standaard());
        s->doeSecundair(); // "Sla over"
        QCOMPARE(s->stap(), int(Stap::klaar));
        // There is no step after the last, and asking for one does not finish the onboarding
        // either: klaar is emitted by the button press that follows.
        s->volgende();
        QCOMPARE(s->stap(), int(Stap::klaar));
        QCOMPARE(klaar.size(), 0);
        QVERIFY(s->standaard());
        QCOMPARE(klaar.size(), 1);
        // A number that is no step is ignored and not clamped: the step shown stays.
        s->ga(42);
        QCOMPARE(s->stap(), int(Stap::klaar));
    }

    // Sidebar rows: earlier steps done, the step shown current, later ones
    // neither; the welcome step has no row.
    void zijbalk_data()
    {
        QTest::addColumn<int>("stap");
        // One character per row in sidebar order. tonen is the fourth row, so three are done, one
        // is current and two are still to come: "gggh--".
        QTest::addColumn<QString>("rijen"); // per row: g(edaan), h(uidig), -
        QTest::newRow("telefonie") << int(Stap::telefonie) << "h-----";
        QTest::newRow("tonen") << int(Stap::tonen) << "gggh--";
        QTest::newRow("klaar") << int(Stap::klaar) << "gggggh";
    }
    void zijbalk()
    {
        QFETCH(int, stap);
        QFETCH(QString, rijen);
        const auto s = maak(false, Stap(stap));
        QString gezien;
        QList<int> nummers;
        for (const QVariant& v : s->zijbalk()) {
            const QVariantMap r = v.toMap();
            // Done and current exclude each other. This is checked before the letter is chosen, as
            // the choice below would hide a row that has both.
            QVERIFY(!(r[QStringLiteral("gedaan")].toBool() && r[QStringLiteral("huidig")].toBool()));
            gezien += r[QStringLiteral("gedaan")].toBool() ? QLatin1Char('g')
                : r[QStringLiteral("huidig")].toBool()     ? QLatin1Char('h')
                                                           : QLatin1Char('-');
            nummers << r[QStringLiteral("nummer")].toInt();
        }
        QCOMPARE(gezien, rijen);
        // The numbers do not depend on the step shown. The last row carries 0, in line with its
        // eyebrow, which has no number either.
        QCOMPARE(nummers, (QList<int>{1, 2, 3, 4, 5, 0}));
    }

    // Linked is signed in or a stored key; the key flag is read again when
    // the link changes. In preview, linked on every step but the sign-in.
    void gekoppeld()
    {
        const auto s = maak(false, Stap::velmor);
        QVERIFY(!s->gekoppeld());
        QSignalSpy gewijzigd(s.get(), &OnboardingStaat::gekoppeldGewijzigd);
        o->c.instellingen.setVelmorHeeftMcpSleutel(true);
        QVERIFY(!s->gekoppeld()); // until the link says it changed
        // Emitted by the test in the client's place: the navigator keeps its earlier answer until
        // this signal makes it read the flag again.
        Q_EMIT o->c.client.koppelingGewijzigd();
        QVERIFY(s->gekoppeld());
        QVERIFY(!s->primairRand());
        QVERIFY(!gewijzigd.isEmpty());

        const auto voorbeeld = maak(true, Stap::welkom);
        // The key flag set above is still on, yet the sign-in step reports not linked, so the
        // preview does not go by the settings.
        for (const Stap stap : OnboardingStap::alle()) {
            voorbeeld->ga(stap);
            QCOMPARE(voorbeeld->gekoppeld(), stap != OnboardingStap::velmor);
        }
    }

    // The first visit of the telephony step searches for 1.4 s with the
    // primary disabled, then detects; the refresh never ends the search.
    void eersteBezoekZoekt()
    {
        o->toetsen.xtest = true;
        const auto s = maak();
        // Ten seconds hold six refresh ticks of 1.5 s and are far longer than the search. It is
        // still pending afterwards, so its time starts on entering the step and not on building
        // the navigator.
        o->c.klok.vooruit(std::chrono::seconds(10)); // refresh ticks on the welcome page
        QVERIFY(s->telefonie()->zoekt());
        s->ga(Stap::telefonie);
        // One millisecond before the end and then the last one: 1399 + 1 = 1400, so a search that
        // is shorter or longer by a single millisecond fails here.
        o->c.klok.vooruit(std::chrono::milliseconds(1399));
        QVERIFY(s->telefonie()->zoekt());
        QVERIFY(s->primairUit());
        o->c.klok.vooruit(std::chrono::milliseconds(1));
        QVERIFY(!s->telefonie()->zoekt());
        QCOMPARE(beschrijving(s->telefonie()->detectie()), QStringLiteral("geen"));
        QCOMPARE(s->primairLabel(), tochDoorgaan);
        QVERIFY(!s->primairUit());

        // From then on the refresh detects again.
        o->elevateUC(true, true, true);
        // A full refresh period contains a tick wherever the timer stands in its cycle, so this is
        // enough to find the system added just now.
        o->c.klok.vooruit(OnboardingStaat::verversTijd);
        QCOMPARE(beschrijving(s->telefonie()->detectie()), QStringLiteral("elevate(draait: true)"));
        QCOMPARE(s->primairLabel(), volgende);
    }

    // Leaving the step during the search cuts the wait short and detects at
    // once, before any clock time passes.
    void vertrekTijdensZoeken()
    {
        o->elevateUC(true, false, false);
        const auto s = maak();
        s->ga(Stap::telefonie);
        o->c.klok.vooruit(std::chrono::milliseconds(300));
        s->ga(Stap::velmor);
        // Runs the event loop in real time while the virtual clock stands still. The clock reading
        // of 300 below then proves that leaving the step ended the search, as 1400 was never
        // reached.
        QVERIFY(QTest::qWaitFor([&] { return !s->telefonie()->zoekt(); }));
        QCOMPARE(beschrijving(s->telefonie()->detectie()), QStringLiteral("elevateZonderLog"));
        QCOMPARE(o->c.klok.monotoon(), 300);
    }

    // The refresh reads access and hotkeys again every 1.5 s, and tells
    // only of a change.
    void verversing()
    {
        const auto s = maak(false, Stap::bediening);
        QSignalSpy gewijzigd(s->bediening(), &BedieningStaat::gewijzigd);
        QSignalSpy telefonie(s->telefonie(), &TelefonieStaat::gewijzigd);
        // Three ticks with nothing changed must give no signal. This also sets the spy's baseline
        // of 0 for the single change below.
        o->c.klok.vooruit(OnboardingStaat::verversTijd * 3);
        QCOMPARE(gewijzigd.size(), 0);
        o->sneltoetsen(true);
        o->toetsen.xtest = true;
        // The fakes have changed, but the navigator still answers from its last reading, until the
        // next tick.
        QVERIFY(s->primairUit());
        o->c.klok.vooruit(OnboardingStaat::verversTijd);
        QVERIFY(s->bediening()->toegang() && s->bediening()->sneltoetsen());
        QVERIFY(!s->primairUit());
        // Access and hotkeys changed in the same period and are told in one signal, while the
        // telephony part, where nothing changed, stays silent.
        QCOMPARE(gewijzigd.size(), 1);
        QCOMPARE(telefonie.size(), 0);
    }

    // The preview holds fixed sample values whatever the machine, and over
    // 10 s of clock nothing changes and no button reaches anything.
    void voorbeeldStaatStil()
    {
        // The fakes are set against the sample values on purpose: the login item is on where the
        // sample says off, access is missing where it says present, and Elevate has no log where
        // it says running. A value that leaked in from the machine would show in the first
        // snapshot.
        o->loginItem.staatAan = true;
        o->c.instellingen.setVelmorHeeftMcpSleutel(true);
        o->toetsen.xtest = false;
        o->elevateUC(true, false, false);
        o->xelionGeinstalleerd();
        o->xelion.zet(Status::geenToegang);
        o->driecx.zet(Status::luistert);
        const auto s = maak(true, Stap::telefonie);
        // Every change signal of the navigator and of its pieces.
        std::vector<std::unique_ptr<QSignalSpy>> spionnen;
        // Collects the signals through the meta-object, so one added later is watched without
        // touching this test as long as it keeps the naming. The first letter is left out of
        // "ewijzigd" to match both gewijzigd and gekoppeldGewijzigd.
        for (QObject* deel : std::initializer_list<QObject*>{s.get(), s->telefonie(), s->koppeling(), s->agent(),
                                                             s->tonen(), s->bediening()})
            for (int i = 0; i < deel->metaObject()->methodCount(); ++i)
                if (const QMetaMethod m = deel->metaObject()->method(i);
                    m.methodType() == QMetaMethod::Signal && m.name().endsWith("ewijzigd"))
                    spionnen.push_back(std::make_unique<QSignalSpy>(deel, m));
        const auto gewijzigd = [&] {
            qsizetype n = 0;
            for (const auto& spion : spionnen)
                n += spion->size();
            return n;
        };
        // A snapshot as text, so that a failing comparison names the value that differs. The order
        // here is the order of the expected list below.
        const auto blik = [&] {
            return QStringList{beschrijving(s->telefonie()->detectie()),
                               Log::tekst(s->bediening()->toegang()),
                               Log::tekst(s->bediening()->sneltoetsen()),
                               Log::tekst(s->tonen()->opstarten()),
                               Log::tekst(s->koppeling()->gekoppeld()),
                               s->telefonie()->elevateNaam(),
                               s->primairLabel(),
                               QString::number(s->telefonie()->blokkenQml().size())};
        };
        const QStringList eerst = blik();
        // The fifth value is the flag of koppeling itself, which is false here, while the
        // navigator's own gekoppeld reports true on this step in preview. The single block at the
        // end shows that Xelion and 3CX are left out although their fakes are set.
        QCOMPARE(
            eerst,
            (QStringList{"elevate(draait: true)", "true", "true", "false", "false", "Elevate UC", "Volgende", "1"}));
        QCOMPARE(s->agent()->agents()->size(), 6);
        QCOMPARE(s->agent()->bronnen().size(), 1);

        // Now the fakes change under a running preview, and the client signals as well. The 10 s
        // that follow cover the search time and six refresh ticks, so a timer left running would
        // be caught.
        o->elevate = ElevateLogLezer::NietGevonden{};
        o->teams.zet(Status::luistert);
        Q_EMIT o->c.client.koppelingGewijzigd();
        o->c.klok.vooruit(std::chrono::seconds(10));
        QCOMPARE(blik(), eerst);
        QCOMPARE(gewijzigd(), 0);

        // These come after the signal count has been compared, because going to another step is a
        // real change even in preview.
        for (const char* actie : {"openElevate", "openXelion", "vraagToegang"})
            s->doe(QString::fromLatin1(actie));
        s->ga(Stap::klaar);
        s->doeSecundair(); // the demo call
        QVERIFY(o->nietsGedaan());
    }

    // The row buttons outside preview: each reaches its own service.
    void acties()
    {
        o->elevateUC(true, false, false);
        o->xelionGeinstalleerd();
        const auto s = maak(false, Stap::klaar);
        s->doe(QStringLiteral("openElevate"));
        s->doe(QStringLiteral("openXelion"));
        // Compares the whole list, so it fixes the order and also that each action started one app
        // and nothing else.
        QCOMPARE(o->workspace.gestart, (QList<QString>{ElevateMerk::alle().front().bundleID, XelionVenster::bundleID}));
        // On the last step the secondary button starts the demo call, seen here as one line in the
        // call centre. The preview test presses the same button and expects nothing.
        s->doeSecundair();
        QCOMPARE(o->centrum.cc->lijnen().size(), 1);
    }

    // Which blocks, rows and footnote the telephony step shows for the
    // detection, Xelion's presence and state, 3CX and Teams, in and out of
    // preview.
    void telefonie_data()
    {
        QTest::addColumn<QString>("detectie");
        QTest::addColumn<bool>("xelionAanwezig");
        QTest::addColumn<Status>("xelion");
        QTest::addColumn<Status>("driecx");
        QTest::addColumn<Status>("teams");
        QTest::addColumn<bool>("voorbeeld");
        // The expected rows in the form regel gives them, from top to bottom.
        QTest::addColumn<QStringList>("regels");
        // True in the three cases outside preview where Xelion is there and no Elevate was found;
        // the other rows expect another footnote.
        QTest::addColumn<bool>("langeVoetnoot");

        const Status uit = Status::geenApp, zonder = Status::geenToegang, aan = Status::luistert;
        const QString draait = QStringLiteral("Elevate UC | Gevonden. Velmor Call luistert mee. | ok Verbonden");
        const QString staatUit = QStringLiteral("Elevate UC | Gevonden op deze computer. | ok Verbonden");
        const QString zonderLog = QStringLiteral(
            "Elevate UC | Geïnstalleerd, maar nog niet gebruikt op deze computer. | bezig Nog niet actief");
        const QString geen = QStringLiteral(
            "Geen telefoonsysteem gevonden | Velmor Call werkt met Elevate UC, Ascend, Xelion, de 3CX-webclient en "
            "Microsoft Teams. Open er een, dan vindt Velmor Call hem vanzelf. | bezig Niet gevonden");
        const QString xelionDicht = QStringLiteral("Xelion | Geïnstalleerd, maar de app staat uit. Open Xelion, dan "
                                                   "ziet Velmor Call het vanzelf. | knop Open Xelion");
        const QString xelionZonder = QStringLiteral("Xelion | Gevonden. Geef Velmor Call toegang, dan ziet het je "
                                                    "gesprekken in de Xelion-app. | knop Geef toegang");
        const QString xelionAan =
            QStringLiteral("Xelion | Gevonden. Velmor Call kijkt mee met de Xelion-app. | ok Verbonden");
        const QString driecxAan = QStringLiteral("3CX | Gevonden: de 3CX-webclient is open. Velmor Call kijkt mee "
                                                 "met je gesprekken daarin. | ok Verbonden");
        const QString driecxZonder =
            QStringLiteral("3CX | Gevonden: de 3CX-webclient is open. Geef Velmor Call toegang, dan ziet het je "
                           "gesprekken daarin. | knop Geef toegang");
        const QString teamsAan = QStringLiteral("Microsoft Teams | Gevonden: Teams is open. Velmor Call kijkt mee met "
                                                "je gesprekken in Teams. | ok Verbonden");
        const QString teamsZonder =
            QStringLiteral("Microsoft Teams | Gevonden: Teams is open. Geef Velmor Call toegang, dan ziet het je "
                           "gesprekken daarin. | knop Geef toegang");

        // While searching nothing is shown yet, even with all three watchers listening.
        QTest::newRow("searching") << "zoekt" << true << aan << aan << aan << false << QStringList{} << false;
        QTest::newRow("Elevate running") << "draait" << false << uit << uit << uit << false << QStringList{draait}
                                         << false;
        QTest::newRow("Elevate off") << "uit" << false << uit << uit << uit << false << QStringList{staatUit} << false;
        QTest::newRow("Elevate without log")
            << "zonderLog" << false << uit << uit << uit << false << QStringList{zonderLog} << false;
        QTest::newRow("nothing") << "geen" << false << uit << uit << uit << false << QStringList{geen} << false;
        // Xelion takes the place of the row that says nothing was found. 3CX and Teams do not: in
        // their cases further down that row stays and theirs are added below it.
        QTest::newRow("Xelion closed") << "geen" << true << uit << uit << uit << false << QStringList{xelionDicht}
                                       << true;
        QTest::newRow("Xelion without access")
            << "geen" << true << zonder << uit << uit << false << QStringList{xelionZonder} << true;
        // A running Xelion counts as present even when the installed column says no.
        QTest::newRow("Xelion running, not installed")
            << "geen" << false << aan << uit << uit << false << QStringList{xelionAan} << true;
        QTest::newRow("Elevate and Xelion")
            << "draait" << true << aan << uit << uit << false << QStringList{draait, xelionAan} << false;
        QTest::newRow("3CX listening") << "geen" << false << uit << aan << uit << false << QStringList{geen, driecxAan}
                                       << false;
        QTest::newRow("3CX and Teams without access") << "geen" << false << uit << zonder << zonder << false
                                                      << QStringList{geen, driecxZonder, teamsZonder} << false;
        // Fixes the order of the blocks: Elevate, Xelion, 3CX, Teams.
        QTest::newRow("all four") << "zonderLog" << true << zonder << aan << aan << false
                                  << QStringList{zonderLog, xelionZonder, driecxAan, teamsAan} << false;
        // In preview the detection alone decides the rows, whatever state the watchers report.
        QTest::newRow("preview ignores the watchers")
            << "draait" << true << aan << aan << zonder << true << QStringList{draait} << false;
        QTest::newRow("preview, nothing and Xelion")
            << "geen" << true << aan << uit << uit << true << QStringList{geen} << false;
    }
    void telefonie()
    {
        QFETCH(QString, detectie);
        QFETCH(bool, xelionAanwezig);
        QFETCH(Status, xelion);
        QFETCH(Status, driecx);
        QFETCH(Status, teams);
        QFETCH(bool, voorbeeld);
        QFETCH(QStringList, regels);
        QFETCH(bool, langeVoetnoot);
        // The blocks and the footnote are computed from this value alone, so the table needs
        // neither clock nor watchers.
        TelefonieStaat::Stand s;
        // Any word not listed here falls through to Geen, so a misspelt detection in the table
        // would quietly test that case.
        s.detectie = detectie == QLatin1String("zoekt") ? TelefonieDetectie(TelefonieDetectie::Zoekt{})
            : detectie == QLatin1String("draait")       ? TelefonieDetectie(TelefonieDetectie::Elevate{true})
            : detectie == QLatin1String("uit")          ? TelefonieDetectie(TelefonieDetectie::Elevate{false})
            : detectie == QLatin1String("zonderLog")    ? TelefonieDetectie(TelefonieDetectie::ElevateZonderLog{})
                                                        : TelefonieDetectie(TelefonieDetectie::Geen{});
        s.elevateNaam = QStringLiteral("Elevate UC");
        // Present means installed or seen by the watcher. For "Xelion running, not installed" this
        // is false || true, so true.
        s.xelionAanwezig = xelionAanwezig || xelion != Status::geenApp;
        s.xelion = xelion;
        s.driecx = driecx;
        s.teams = teams;
        s.voorbeeld = voorbeeld;
        QStringList gezien;
        const QList<SysteemBlok> blokken = TelefonieStaat::blokken(s);
        for (const SysteemBlok& b : blokken) {
            gezien << regel(b);
            // Every button without access carries the Linux hint; no other row has one.
            QCOMPARE(!b.hint.isEmpty(), b.regel.status.actie == QLatin1String("vraagToegang"));
        }
        QCOMPARE(gezien, regels);
        // Compares just the opening words that tell the two footnotes apart; the rest of the text
        // can change freely.
        QCOMPARE(TelefonieStaat::voetnoot(s).startsWith(QLatin1String("Bel je met")), langeVoetnoot);

        // The notes under the Elevate row, each with its open button.
        for (const SysteemBlok& b : blokken) {
            // Cases without an Elevate row check nothing in this loop.
            if (b.soort != QLatin1String("elevate"))
                continue;
            const bool notitie = detectie == QLatin1String("uit") || detectie == QLatin1String("zonderLog");
            // A running Elevate has no note; one that is off or has no log has one. QCOMPARE
            // leaves the function on a mismatch, so the optional is not dereferenced below unless
            // it holds a value.
            QCOMPARE(b.notitie.has_value(), notitie);
            if (notitie) {
                QCOMPARE(b.notitie->knop, QStringLiteral("Open Elevate UC"));
                QCOMPARE(b.notitie->actie, QStringLiteral("openElevate"));
            }
        }
    }
};

// The guiless main creates a QCoreApplication, which is enough because nothing here opens a
// window.
QTEST_GUILESS_MAIN(TestOnboardingStaat)
#include "tst_onboardingstaat.moc"
