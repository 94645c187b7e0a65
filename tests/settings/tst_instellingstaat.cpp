/*
 * Builds a fake set of services, puts a settings state or a whole settings view on top of it, and
 * compares what the user would read, click or tab through with literal expectations. Data flows
 * from the fakes through a re-check or a change signal into the state, and small helpers flatten
 * the result to strings and lists so that a failure prints readably. The table-driven tests set
 * the fakes before they construct the state; the others change a fake halfway and then advance the
 * clock or send the signal that should carry the news. In the tests that draw a view, the fakes
 * are declared before it, because the view holds a bare pointer into them.
 */
#include "InstellingOpstelling.h"
#include "TabRonde.h"
#include "VelmorDienst.h"
#include "diagnostics/Afdrukker.h"
#include "settings/InstellingDeel.h"
#include "settings/InstellingStaat.h"
#include "theme/Opstarten.h"

#include <QCoro/QCoroTask>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using Status = VensterBron::Status;

// QTest::addColumn and QFETCH pass values by way of the meta-type system, so a column type that Qt
// does not know itself has to be declared. The macro specialises a Qt template and therefore
// stands at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(std::optional<InstellingDeel::Waarde>)

namespace {

// "badge groen: Luistert mee", "stil: Niet gevonden", "toegang: Geef toegang".
QString alsTekst(const InstellingStaat::Status& s)
{
    // There is no default branch, so a compiler with switch warnings on can point out a new kind.
    // A tone other than green or yellow comes out as its number, as in "badge 3: ...", which makes
    // an unexpected tone fail the comparison visibly instead of passing for a known one.
    switch (s.soort) {
    case InstellingStaat::Status::Soort::badge:
        return QStringLiteral("badge %1: %2")
            .arg(s.toon == Toon::groen      ? QStringLiteral("groen")
                     : s.toon == Toon::geel ? QStringLiteral("geel")
                                            : QString::number(int(s.toon)),
                 s.tekst);
    case InstellingStaat::Status::Soort::stil:
        return QStringLiteral("stil: ") + s.tekst;
    case InstellingStaat::Status::Soort::toegang:
        return QStringLiteral("toegang: ") + s.tekst;
    }
    return {};
}

// Keeps the order of bronRijen(), and the expected lists in telefonie_data() rely on that: the
// followed brands come first, then the xelion, driecx and teams sources.
QStringList statussen(const InstellingStaat& staat)
{
    QStringList uit;
    for (const auto& rij : staat.bronRijen())
        uit << alsTekst(rij.status);
    return uit;
}

// The result is in the order of alle(). aandacht() indexes its expected list with an
// InstellingDeel value, so that order and the enum values have to agree.
QList<bool> aandachten(const InstellingStaat& staat)
{
    QList<bool> uit;
    for (const InstellingDeel::Waarde d : InstellingDeel::alle())
        uit << staat.aandacht(d);
    return uit;
}

using Bronnen = InstellingOpstelling::Bronnen;

// Every item under `wortel`, by the item tree (views made by a Repeater
// are no QObject children of it).
QList<QQuickItem*> alleItems(QQuickItem* wortel)
{
    // The root itself comes first and each child is followed by its own descendants, parent before
    // child. Callers that keep the last match therefore get the one latest in this walk.
    QList<QQuickItem*> uit{wortel};
    for (QQuickItem* kind : wortel->childItems())
        uit += alleItems(kind);
    return uit;
}

// These go into `geinstalleerd` of the fakes. They are compared as whole identifiers, so a changed
// character here would turn an "App staat uit" expectation into "Niet gevonden".
const QString xelionID = QStringLiteral("nl.xelion.xelion8");
const QString teamsID = QStringLiteral("com.microsoft.teams2");
const QString elevateID = QStringLiteral("net.serverdata.elevate");

} // namespace

// Has to follow the namespace, since the alias must already be visible while the macro itself
// needs global scope. It lets a complete set of fake conditions travel as one table column.
Q_DECLARE_METATYPE(Bronnen)

// The settings window's state on fakes and a virtual clock: the sections,
// the attention dots, the telephony section's statuses and texts, the
// re-check and the re-reads; and the window drawn on that state.
class TestInstellingStaat : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this slot once, before the first test function. The expected times further down
    // are in Dutch notation and Amsterdam time, so without these two settings they would depend on
    // the machine: 10:00 UTC on 1 January has to read 01-01-2025 11:00.
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QStringLiteral("nl_NL")));
        qputenv("TZ", "Europe/Amsterdam");
    }

    // Qt Test pairs this with deelUitRuw() by the `_data` suffix and runs that function once for
    // each row. An empty optional means that the text names no section: the match is exact,
    // without case folding or trimming, so "Velmor" and " velmor" both yield nothing.
    void deelUitRuw_data()
    {
        QTest::addColumn<QString>("ruw");
        QTest::addColumn<std::optional<InstellingDeel::Waarde>>("deel");
        QTest::newRow("velmor") << "velmor" << std::optional(InstellingDeel::velmor);
        QTest::newRow("algemeen") << "algemeen" << std::optional(InstellingDeel::algemeen);
        QTest::newRow("Velmor") << "Velmor" << std::optional<InstellingDeel::Waarde>();
        QTest::newRow("empty") << "" << std::optional<InstellingDeel::Waarde>();
        QTest::newRow("blank around") << " velmor" << std::optional<InstellingDeel::Waarde>();
    }
    void deelUitRuw()
    {
        QFETCH(QString, ruw);
        QFETCH(std::optional<InstellingDeel::Waarde>, deel);
        QCOMPARE(InstellingDeel::vanRuw(ruw), deel);
        // The way back is checked only when there is a value; dereferencing an empty optional is
        // undefined, and a rejected text has no section to convert back.
        if (deel)
            QCOMPARE(InstellingDeel::ruw(*deel), ruw);
    }

    // Only the sidebar changes the section, and only to one of the six.
    void deelAlleenEenVanDeZes()
    {
        // The state is built on a reference to the services inside `o`. Locals are destroyed in
        // reverse order, so declaring `o` first keeps the services alive for as long as the state;
        // the other tests use the same order.
        InstellingOpstelling o;
        InstellingStaat staat(*o.diensten);
        QSignalSpy gewijzigd(&staat, &InstellingStaat::deelGewijzigd);
        QCOMPARE(staat.deel(), int(InstellingDeel::telefonie));
        // Of these four calls only the first may signal. The second repeats the current value, and
        // 6 and -1 lie just outside the valid range 0 to 5, so they must leave both the section
        // and the signal count alone.
        staat.setDeel(InstellingDeel::bellers);
        staat.setDeel(InstellingDeel::bellers);
        staat.setDeel(6);
        staat.setDeel(-1);
        QCOMPARE(staat.deel(), int(InstellingDeel::bellers));
        QCOMPARE(gewijzigd.size(), 1);
    }

    // The dot of every section, in sidebar order.
    void aandacht_data()
    {
        QTest::addColumn<Bronnen>("bronnen");
        QTest::addColumn<bool>("gekoppeld");
        QTest::addColumn<bool>("sleutel");
        QTest::addColumn<bool>("opnameAan");
        QTest::addColumn<bool>("opnameFout");
        QTest::addColumn<QList<bool>>("dots");
        // A default Bronnen is the good situation. The variants below start from it and change
        // only the fields they name, so a different default would shift the meaning of all these
        // rows.
        const Bronnen goed;
        Bronnen vensterZonder;
        vensterZonder.toegankelijk = false;
        vensterZonder.teams = Status::geenToegang;
        Bronnen luistertZonder; // the watcher has not looked again yet
        luistertZonder.toegankelijk = false;
        luistertZonder.xelion = Status::luistert;
        // Access is missing altogether here, but no source is present that would need it, so the
        // row expects no dot. The dot is about access that something is waiting for, not about
        // access as such.
        Bronnen nietsAanwezig;
        nietsAanwezig.toegankelijk = false;
        nietsAanwezig.toetsen = false;
        Bronnen elevateZonderToetsen;
        elevateZonderToetsen.toetsen = false;
        elevateZonderToetsen.gevolgd = {"Elevate UC"};
        Bronnen elevateMetToetsenZonderToegankelijkheid;
        elevateMetToetsenZonderToegankelijkheid.toegankelijk = false;
        elevateMetToetsenZonderToegankelijkheid.gevolgd = {"Elevate UC"};
        Bronnen geinstalleerdZonderToetsen;
        geinstalleerdZonderToetsen.toetsen = false;
        geinstalleerdZonderToetsen.geinstalleerd = {elevateID};

        //                                                    tel    velmor bellers kaart  opnemen algemeen
        QTest::newRow("all well") << goed << true << false << false << false
                                  << QList<bool>{false, false, false, false, false, false};
        // The second dot needs both to be missing: here neither sign-in nor key is present and it
        // shows, while "all well" has only the sign-in and "key only" just the key, and either is
        // enough to clear it.
        QTest::newRow("neither signed in nor a key")
            << goed << false << false << false << false << QList<bool>{false, true, false, false, false, false};
        QTest::newRow("key only") << goed << false << true << false << false
                                  << QList<bool>{false, false, false, false, false, false};
        // A recording error counts only while recording is on. This row and the next differ in
        // that one flag, and only the next one expects the dot at index 4.
        QTest::newRow("recording off with an error")
            << goed << true << false << false << true << QList<bool>{false, false, false, false, false, false};
        QTest::newRow("recording on with an error")
            << goed << true << false << true << true << QList<bool>{false, false, false, false, true, false};
        QTest::newRow("recording on without error")
            << goed << true << false << true << false << QList<bool>{false, false, false, false, false, false};
        QTest::newRow("watcher without accessibility")
            << vensterZonder << true << false << false << false << QList<bool>{true, false, false, false, false, false};
        QTest::newRow("listening watcher, accessibility gone") << luistertZonder << true << false << false << false
                                                               << QList<bool>{true, false, false, false, false, false};
        QTest::newRow("nothing there, no access at all") << nietsAanwezig << true << false << false << false
                                                         << QList<bool>{false, false, false, false, false, false};
        QTest::newRow("Elevate followed without key posting") << elevateZonderToetsen << true << false << false << false
                                                              << QList<bool>{true, false, false, false, false, false};
        // Being installed is already enough to need key posting; the brand does not have to be
        // followed yet.
        QTest::newRow("Elevate installed without key posting")
            << geinstalleerdZonderToetsen << true << false << false << false
            << QList<bool>{true, false, false, false, false, false};
        // Key posting is all Elevate needs.
        QTest::newRow("Elevate with key posting, no accessibility")
            << elevateMetToetsenZonderToegankelijkheid << true << false << false << false
            << QList<bool>{false, false, false, false, false, false};
        QTest::newRow("everything wrong")
            << vensterZonder << false << false << true << true << QList<bool>{true, true, false, false, true, false};
    }
    void aandacht()
    {
        QFETCH(Bronnen, bronnen);
        QFETCH(bool, gekoppeld);
        QFETCH(bool, sleutel);
        QFETCH(bool, opnameAan);
        QFETCH(bool, opnameFout);
        QFETCH(QList<bool>, dots);
        InstellingOpstelling o;
        // All conditions are in place before the state is constructed. The failed recording is
        // produced first and setAan() comes last, so the opnameAan column decides whether
        // recording ends up on or off.
        o.zet(bronnen);
        o.oauth.gekoppeld = gekoppeld;
        o.instellingen.setVelmorHeeftMcpSleutel(sleutel);
        if (opnameFout)
            QVERIFY(o.mislukteOpname());
        o.opname.setAan(opnameAan);
        InstellingStaat staat(*o.diensten);
        // Asks for one re-check directly, without showing the window or moving the clock. Part of
        // the outcome can arrive through the event loop, hence QTRY_COMPARE, which keeps
        // processing events until the lists match or its timeout passes.
        staat.tik();
        QTRY_COMPARE(aandachten(staat), dots);
        // toegang() has to be the exact opposite of the telephony dot, also in rows where access
        // is missing but nothing needs it.
        QCOMPARE(staat.toegang(), !dots[InstellingDeel::telefonie]);
    }

    // The telephony section: the four rows, the call-control card and the
    // note, each the first line that applies.
    void telefonie_data()
    {
        QTest::addColumn<Bronnen>("bronnen");
        QTest::addColumn<QString>("titel");
        QTest::addColumn<QStringList>("rijen");
        QTest::addColumn<QString>("kaart");
        QTest::addColumn<QString>("notitie");
        const QString toegangNotitie = QStringLiteral(
            "Je bureaublad geeft toegang bij Instellingen › Toegankelijkheid. Staat die al aan? Zet hem uit en weer "
            "aan en klik opnieuw op Geef toegang.");
        const QString toetsenNotitie =
            QStringLiteral("Je bureaublad neemt geen toetsaanslagen van Velmor Call aan. Log in met een X11-sessie en "
                           "klik opnieuw op Geef toegang.");
        const QString klaar = QStringLiteral("badge groen: Klaar");
        const QString knop = QStringLiteral("toegang: Geef toegang");
        const QString luistert = QStringLiteral("badge groen: Luistert mee");

        // With nothing followed, the first title falls back to "Elevate UC". The card is ready
        // although no hotkey is known to be on, because hotkeys matter only once a brand is
        // followed.
        QTest::newRow("access, nothing found")
            << Bronnen{} << "Elevate UC"
            << QStringList{"stil: Niet gevonden", "stil: Niet gevonden", "stil: Niet geopend", "stil: Niet gevonden"}
            << klaar << "";
        // Being installed changes three of the four rows. The first becomes a yellow badge, the
        // second and fourth say the app is off, and the third stays "Niet geopend" because nothing
        // in this list affects it.
        Bronnen geinstalleerd;
        geinstalleerd.geinstalleerd = {xelionID, teamsID, elevateID, QStringLiteral("nl.ascend.app")};
        QTest::newRow("installed, not running")
            << geinstalleerd << "Elevate UC"
            << QStringList{"badge geel: Staat uit of niet ingelogd", "stil: App staat uit", "stil: Niet geopend",
                           "stil: App staat uit"}
            << klaar << "";
        // Two of these sources are also installed, yet their rows show the button and not "App
        // staat uit": a watcher that reports missing access goes before the installed check. The
        // first row has no identifier of its own in the list and stays "Niet gevonden".
        Bronnen zonder;
        zonder.toegankelijk = false;
        zonder.xelion = zonder.driecx = zonder.teams = Status::geenToegang;
        zonder.geinstalleerd = {xelionID, teamsID};
        QTest::newRow("watchers without access")
            << zonder << "Elevate UC" << QStringList{"stil: Niet gevonden", knop, knop, knop} << knop << toegangNotitie;
        // The two values of `sneltoetsen` stand for two settings files, and std::nullopt is a file
        // that gives no answer. One true among them is enough: {false, nullopt} asks the user to
        // turn the hotkeys on, {false, true} further down gives "Klaar". The first row says
        // "Luistert mee" in both cases, since following does not depend on hotkeys.
        Bronnen uit;
        uit.gevolgd = {"Elevate UC"};
        uit.sneltoetsen = {false, std::nullopt};
        QTest::newRow("Elevate followed, hotkeys off")
            << uit << "Elevate UC"
            << QStringList{luistert, "stil: Niet gevonden", "stil: Niet geopend", "stil: Niet gevonden"}
            << "badge geel: Zet de sneltoetsen aan"
            << "Zet in Elevate UC de sneltoetsen voor gesprekken aan: Instellingen › Sneltoetsen.";
        Bronnen tweedeAan = uit;
        tweedeAan.sneltoetsen = {false, true};
        QTest::newRow("hotkeys on in the second file")
            << tweedeAan << "Elevate UC"
            << QStringList{luistert, "stil: Niet gevonden", "stil: Niet geopend", "stil: Niet gevonden"} << klaar << "";
        // Starts from a fresh Bronnen and not from `uit`, so no hotkey value is set here. With a
        // brand followed, that alone already leads to the request to turn them on. Both names are
        // joined with "en" in the title as well as in the note.
        Bronnen beide;
        beide.gevolgd = {"Elevate UC", "Ascend"};
        beide.xelion = beide.driecx = beide.teams = Status::luistert;
        QTest::newRow("both brands followed")
            << beide << "Elevate UC en Ascend" << QStringList{luistert, luistert, luistert, luistert}
            << "badge geel: Zet de sneltoetsen aan"
            << "Zet in Elevate UC en Ascend de sneltoetsen voor gesprekken aan: Instellingen › Sneltoetsen.";
        // Without access the hotkeys are not asked about.
        Bronnen beideMis = uit;
        beideMis.toegankelijk = false;
        beideMis.xelion = Status::geenToegang;
        QTest::newRow("no access and hotkeys off")
            << beideMis << "Elevate UC" << QStringList{luistert, knop, "stil: Niet geopend", "stil: Niet gevonden"}
            << knop << toegangNotitie;
        // Accessibility is still granted here and only key posting is refused. The card then shows
        // the same button as for missing accessibility, but with the other note, and it takes
        // precedence over the hotkeys that are off in `uit`.
        Bronnen geenToetsen = uit;
        geenToetsen.toetsen = false;
        QTest::newRow("Elevate followed without key posting")
            << geenToetsen << "Elevate UC"
            << QStringList{luistert, "stil: Niet gevonden", "stil: Niet geopend", "stil: Niet gevonden"} << knop
            << toetsenNotitie;
    }
    void telefonie()
    {
        QFETCH(Bronnen, bronnen);
        QFETCH(QString, titel);
        QFETCH(QStringList, rijen);
        QFETCH(QString, kaart);
        QFETCH(QString, notitie);
        InstellingOpstelling o;
        o.zet(bronnen);
        InstellingStaat staat(*o.diensten);
        staat.tik();
        // Only the rows are waited for. Title, card and note are read straight afterwards, so they
        // have to be right by the time the rows are.
        QTRY_COMPARE(statussen(staat), rijen);
        QCOMPARE(staat.bronRijen().front().titel, titel);
        QCOMPARE(alsTekst(staat.bedieningStatus()), kaart);
        QCOMPARE(staat.notitie(), notitie);
        // Following a brand or having a listening source is not a call; the footer text stays
        // empty until an event comes in.
        QCOMPARE(staat.laatsteGesprek(), QString());
    }

    // Turned on in Elevate, the hotkeys count at the next re-check.
    void sneltoetsenBijDeVolgendeTik()
    {
        InstellingOpstelling o;
        o.zetSneltoetsen(0, false);
        o.volg({"Elevate UC"});
        InstellingStaat staat(*o.diensten);
        // Showing the window checks at once, which is why the yellow badge can be compared without
        // moving the clock. The change to file 0 afterwards sends no signal that this test relies
        // on; advancing by exactly one interval is what brings it in.
        staat.setZichtbaar(true);
        QCOMPARE(alsTekst(staat.bedieningStatus()), QStringLiteral("badge geel: Zet de sneltoetsen aan"));
        o.zetSneltoetsen(0, true);
        o.klok.vooruit(InstellingStaat::tikInterval);
        QCOMPARE(alsTekst(staat.bedieningStatus()), QStringLiteral("badge groen: Klaar"));
        QCOMPARE(staat.notitie(), QString());
    }

    // The footer shows once a call event came in, with the time of the
    // latest, in the user's locale.
    void laatsteGesprekAlleenNaEenEvent()
    {
        InstellingOpstelling o;
        InstellingStaat staat(*o.diensten);
        QCOMPARE(staat.laatsteGesprek(), QString());
        // The window is never shown and tik() is never called here, so the text has to follow from
        // the event itself. Moving the clock by 3 hours 25 minutes turns 11:00 into 14:25, which
        // shows that the latest event replaces the earlier one.
        o.gesprek(); // 2025-01-01 10:00 UTC
        QCOMPARE(staat.laatsteGesprek(), QStringLiteral("Laatste gesprek gezien: 01-01-2025 11:00"));
        o.klok.vooruit(3h + 25min);
        o.gesprek();
        QCOMPARE(staat.laatsteGesprek(), QStringLiteral("Laatste gesprek gezien: 01-01-2025 14:25"));
    }

    // Accessibility taken away and given back while the window shows: the
    // dot follows within one re-check, with no event from anywhere.
    void toegangVerlorenEnTerugBinnenTweeSeconden()
    {
        InstellingOpstelling o;
        // A listening source is needed for this test: without one, losing access raises no dot, as
        // the "nothing there" row of aandacht_data() shows.
        o.xelion.zet(Status::luistert);
        InstellingStaat staat(*o.diensten);
        staat.setZichtbaar(true);
        QVERIFY(!staat.aandacht(InstellingDeel::telefonie));

        o.ax.vertrouwdAan = false;
        // One millisecond short of the interval nothing may have changed, and processing events
        // first makes sure that a queued update would have been noticed. The single millisecond
        // after it completes the interval and must set off the re-check.
        o.klok.vooruit(InstellingStaat::tikInterval - 1ms);
        QCoreApplication::processEvents();
        QVERIFY(!staat.aandacht(InstellingDeel::telefonie));
        o.klok.vooruit(1ms);
        QTRY_VERIFY(staat.aandacht(InstellingDeel::telefonie));
        QCOMPARE(alsTekst(staat.bedieningStatus()), QStringLiteral("toegang: Geef toegang"));

        o.ax.vertrouwdAan = true;
        o.klok.vooruit(InstellingStaat::tikInterval);
        QTRY_VERIFY(!staat.aandacht(InstellingDeel::telefonie));

        // Closed, nothing is checked; shown again, at once.
        staat.setZichtbaar(false);
        // Hiding has to cancel the pending re-check, not just ignore its result, so no timer may
        // be left waiting on the clock. That is why the ten seconds below leave the old answer
        // standing although access is gone.
        QCOMPARE(o.klok.wachtend(), 0);
        o.ax.vertrouwdAan = false;
        o.klok.vooruit(10s);
        QCoreApplication::processEvents();
        QVERIFY(!staat.aandacht(InstellingDeel::telefonie));
        // No time passes between this call and the expectation, so the new answer can only come
        // from the check made on showing.
        staat.setZichtbaar(true);
        QTRY_VERIFY(staat.aandacht(InstellingDeel::telefonie));
    }

    // A key stored or cleared elsewhere (the onboarding) counts at once.
    void sleutelEldersOpgeslagen()
    {
        InstellingOpstelling o;
        InstellingStaat staat(*o.diensten);
        QVERIFY(!staat.heeftSleutel());
        QVERIFY(staat.aandacht(InstellingDeel::velmor));
        QSignalSpy gewijzigd(&staat, &InstellingStaat::standGewijzigd);
        // QCoro::waitFor runs an event loop until the coroutine finishes and hands back its
        // result. The state is neither shown nor ticked in this test, so the key can reach it only
        // through a change notice from the client.
        QVERIFY(QCoro::waitFor(o.client.setMcpSleutel(QStringLiteral("vlm_live_abc"))));
        QVERIFY(gewijzigd.size() >= 1);
        QVERIFY(staat.heeftSleutel());
        QVERIFY(!staat.aandacht(InstellingDeel::velmor));
        QVERIFY(QCoro::waitFor(o.client.setMcpSleutel(std::nullopt)));
        QVERIFY(!staat.heeftSleutel());
        QVERIFY(staat.aandacht(InstellingDeel::velmor));

        // Signing in elsewhere too.
        o.oauth.gekoppeld = true;
        // Setting the flag on the fake announces nothing; this call sends the notice. The key was
        // cleared just before, so the dot can disappear only because of the sign-in.
        o.oauth.meldWijziging();
        QVERIFY(!staat.aandacht(InstellingDeel::velmor));
    }

    // Launch at login is read again each time the window is shown, and on
    // the re-check while it shows.
    void opstartenBijTonen()
    {
        InstellingOpstelling o;
        InstellingStaat staat(*o.diensten);
        staat.setZichtbaar(true);
        QVERIFY(!staat.opstarten()->aan());
        // The window is hidden while the setting changes, so the new value has to come from the
        // re-read on showing. Further down the setting changes while the window is visible, and
        // there it is the re-check that has to pick it up.
        staat.setZichtbaar(false);
        o.login.staatAan = true; // the onboarding switched it on
        staat.setZichtbaar(true);
        QVERIFY(staat.opstarten()->aan());
        o.login.staatAan = false;
        o.klok.vooruit(InstellingStaat::tikInterval);
        QVERIFY(!staat.opstarten()->aan());
        // Reading the setting must not write it. A switch that passed its refreshed value back to
        // the system would show up here as a registration or deregistration.
        QCOMPARE(o.login.registraties + o.login.deregistraties, 0);
    }

    // A newer version becomes known while the window is open: the download
    // button shows above the version line.
    void nieuweVersieBovenDeVersieregel()
    {
        // The service is started before its address is used to build the update URL. The rule
        // answers one path and returns std::nullopt for others.
        VelmorDienst dienst;
        QVERIFY(dienst.start());
        dienst.zetRegel([](const VelmorDienst::Verzoek& v) -> std::optional<VelmorDienst::Antwoord> {
            if (v.pad != QLatin1String("/call/versie.json"))
                return std::nullopt;
            // The download is a bare file name, to be resolved against the URL of the version
            // file: "/call/versie.json" with "Velmor-Call.tar.gz" gives
            // "/call/Velmor-Call.tar.gz", the address expected to be opened at the end.
            const QJsonObject linux{{"versie", "1.4.2"}, {"download", "Velmor-Call.tar.gz"}};
            return VelmorDienst::Antwoord::ruw(200, "application/json",
                                               QJsonDocument(QJsonObject{{"linux", linux}}).toJson());
        });
        InstellingOpstelling o(QUrl(dienst.adres() + QStringLiteral("/call/versie.json")));
        Afdrukker afdrukker;
        const auto opstelling =
            afdrukker.stelOp({.type = QStringLiteral("SettingsView"),
                              .eigenschappen = {{QStringLiteral("diensten"), QVariant::fromValue(o.diensten.get())}}});
        QVERIFY2(opstelling->fout.isEmpty(), qPrintable(opstelling->fout));
        // Collects the visible texts with one of two prefixes in the order they are reported, so
        // comparing the list checks the presence of the button text and its place before the
        // version line together.
        const auto voet = [&] {
            QStringList uit;
            for (const QString& t : Afdrukker::zichtbareTeksten(opstelling->item()))
                if (t.startsWith(QLatin1String("Versie ")) || t.startsWith(QLatin1String("Nieuwe versie ")))
                    uit << t;
            return uit;
        };
        QCOMPARE(voet(), QStringList{"Versie 1.2.0"});
        QCoro::waitFor(o.update->kijk());
        QTRY_COMPARE(voet(), (QStringList{"Nieuwe versie 1.4.2 downloaden", "Versie 1.2.0"}));
        // The method is called by name through the meta-object, so it has to be invokable under
        // exactly this name; otherwise invokeMethod returns false and the test stops here.
        QVERIFY(QMetaObject::invokeMethod(opstelling->item()->property("staat").value<QObject*>(), "openDownload"));
        QCOMPARE(o.workspace.geopend, QList<QUrl>{QUrl(dienst.adres() + "/call/Velmor-Call.tar.gz")});
    }

    // A row of the sidebar switches the pane: the old one fades out as the
    // new one fades in, and the new one shows from the top; the row of the
    // section shown changes nothing.
    void wisselenVervaagtEnBegintBovenaan()
    {
        InstellingOpstelling o;
        Afdrukker afdrukker;
        const auto opstelling =
            afdrukker.stelOp({.type = QStringLiteral("SettingsView"),
                              .eigenschappen = {{QStringLiteral("diensten"), QVariant::fromValue(o.diensten.get())}}});
        QVERIFY2(opstelling->fout.isEmpty(), qPrintable(opstelling->fout));
        QQuickItem* view = opstelling->item();
        // The opacity of the panes that are not wholly transparent, and of
        // the chosen one.
        const auto dekking = [&] {
            // A pane is recognised by having a `lijf` property, as reading an unknown property
            // gives an invalid QVariant. The current pane is included even at opacity 0, which
            // makes the start of a fade visible as {{0, 1.0}, {2, 0.0}}. The map is sorted by
            // section number, so the drawing order of the panes plays no part.
            QMap<int, qreal> uit;
            for (QQuickItem* item : alleItems(view))
                if (item->property("lijf").isValid() && (item->opacity() > 0 || item->property("huidig").toBool()))
                    uit[item->property("deel").toInt()] = item->opacity();
            return uit;
        };
        using D = QMap<int, qreal>;
        QCOMPARE(dekking(), (D{{0, 1.0}}));

        // Scrolled down in the telephony section first.
        o.xelion.zet(Status::geenToegang);
        o.ax.vertrouwdAan = false;
        o.gesprek();
        // The last visible flickable in the walk is kept. The pointer is used again after
        // switching away and back, so the test counts on the pane staying alive while another
        // section is shown. The offset of 40 set below gives the final check for 0 something to
        // undo.
        QQuickItem* lijst = nullptr;
        for (QQuickItem* item : alleItems(view))
            if (item->inherits("QQuickFlickable") && item->isVisible())
                lijst = item;
        QVERIFY(lijst);
        afdrukker.vooruit(0);
        lijst->setProperty("contentY", 40);

        // A sidebar row is a visible item with an `aandacht` property whose `deel` maps to the
        // label. The click goes through the window at the row's centre in scene coordinates, so it
        // is delivered as a real mouse event. False means no such row was found, which the callers
        // turn into a failure.
        const auto klik = [&](const QString& label) {
            for (QQuickItem* item : alleItems(view))
                if (item->isVisible() && item->property("aandacht").isValid()
                    && InstellingDeel::label(item->property("deel").toInt()) == label) {
                    const QPointF midden = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
                    QTest::mouseClick(opstelling->venster(), Qt::LeftButton, {}, midden.toPoint());
                    return true;
                }
            return false;
        };
        QVERIFY(klik(QStringLiteral("Telefoonsysteem")));
        QCOMPARE(dekking(), (D{{0, 1.0}}));

        // The new pane starts unseen under the old one, which is still whole.
        QVERIFY(klik(QStringLiteral("Bron van je bellers")));
        QCOMPARE(view->property("deel").toInt(), int(InstellingDeel::bellers));
        QCOMPARE(dekking(), (D{{0, 1.0}, {2, 0.0}}));
        // After 200 the fade must be over: the old pane has reached opacity 0 and drops out of the
        // map, leaving {{2, 1.0}}.
        afdrukker.vooruit(200);
        QCOMPARE(dekking(), (D{{2, 1.0}}));

        QVERIFY(klik(QStringLiteral("Telefoonsysteem")));
        QCOMPARE(dekking(), (D{{0, 0.0}, {2, 1.0}}));
        afdrukker.vooruit(200);
        QCOMPARE(dekking(), (D{{0, 1.0}}));
        QCOMPARE(lijst->property("contentY").toReal(), 0.0);
    }

    // The keyboard alone: from the view's own focus Tab reaches the six rows
    // of the sidebar, then every control of the section shown in reading
    // order, each with its focus ring, and comes round, leaving a text
    // field as it leaves anything else; Shift+Tab goes the other way.
    void tabVolgorde_data()
    {
        // Only the controls of the section itself are listed here, as tabVolgorde() puts the six
        // sidebar labels in front. The telephony list is empty because the default fakes leave
        // nothing to press there. The names are matched in reading order, so moving a control in a
        // section means moving its name here.
        QTest::addColumn<int>("deel");
        QTest::addColumn<QStringList>("sectie");
        QTest::newRow("telefonie") << int(InstellingDeel::telefonie) << QStringList{};
        QTest::newRow("velmor") << int(InstellingDeel::velmor) << QStringList{"Koppel met Velmor", "Invoerveld"};
        QTest::newRow("bellers") << int(InstellingDeel::bellers) << QStringList{"Invoerveld"};
        QTest::newRow("kaart") << int(InstellingDeel::kaart)
                               << QStringList{"Inkomend",   "Al tonen als de telefoon overgaat",
                                              "Uitgaand",   "Systeem",
                                              "Licht",      "Donker",
                                              "Kiezer",     "Schakelaar",
                                              "In gesprek", "Gaat over",
                                              "Met tips"};
        QTest::newRow("opnemen") << int(InstellingDeel::opnemen) << QStringList{"Teams-gesprekken opnemen"};
        QTest::newRow("algemeen") << int(InstellingDeel::algemeen)
                                  << QStringList{"Schakelaar", "API-adres", "Introductie opnieuw doorlopen", "Logboek",
                                                 "Stop Velmor Call"};
    }
    void tabVolgorde()
    {
        QFETCH(int, deel);
        QFETCH(QStringList, sectie);
        InstellingOpstelling o;
        Afdrukker afdrukker;
        const auto opstelling =
            afdrukker.stelOp({.type = QStringLiteral("SettingsView"),
                              .eigenschappen = {{QStringLiteral("diensten"), QVariant::fromValue(o.diensten.get())},
                                                {QStringLiteral("deel"), deel}}});
        QVERIFY2(opstelling->fout.isEmpty(), qPrintable(opstelling->fout));
        // Lets transitions finish before the tabbing starts. The view must hold the focus at that
        // point, because the expected order begins at the first sidebar row.
        afdrukker.vooruit(200);
        QQuickWindow* venster = opstelling->venster();
        QCOMPARE(venster->activeFocusItem(), opstelling->item());
        QStringList volgorde;
        for (const InstellingDeel::Waarde d : InstellingDeel::alle())
            volgorde << InstellingDeel::label(d);
        volgorde += sectie;
        QCOMPARE(tabRonde(venster), volgorde);
        // Going backwards visits the same stops from the end: for bellers that is "Invoerveld"
        // first and then the labels from last to first. Reversing the list allows one expected
        // order to serve both directions.
        QStringList terug = tabRonde(venster, true);
        std::reverse(terug.begin(), terug.end());
        QCOMPARE(terug, volgorde);
    }

    // Space or Return on a sidebar row shows its section and leaves the
    // focus on the row; a field of a section that is left gives up the
    // focus, so what is typed next goes nowhere out of sight.
    void sectiesMetHetToetsenbord()
    {
        InstellingOpstelling o;
        Afdrukker afdrukker;
        const auto opstelling =
            afdrukker.stelOp({.type = QStringLiteral("SettingsView"),
                              .eigenschappen = {{QStringLiteral("diensten"), QVariant::fromValue(o.diensten.get())}}});
        QVERIFY2(opstelling->fout.isEmpty(), qPrintable(opstelling->fout));
        QQuickItem* view = opstelling->item();
        QQuickWindow* venster = opstelling->venster();
        afdrukker.vooruit(200);

        // Space is tried on this row and Return on the next, so both keys are covered. The focus
        // has to stay on the row after the switch, or the following Tab would start from somewhere
        // else.
        QVERIFY(tabNaar(venster, QStringLiteral("Gesprekken opnemen")));
        QTest::keyClick(venster, Qt::Key_Space);
        QCOMPARE(view->property("deel").toInt(), int(InstellingDeel::opnemen));
        QCOMPARE(focusNaam(venster->activeFocusItem()), QStringLiteral("Gesprekken opnemen"));
        afdrukker.vooruit(200);
        QVERIFY(tabNaar(venster, QStringLiteral("Algemeen")));
        QTest::keyClick(venster, Qt::Key_Return);
        afdrukker.vooruit(200);
        QVERIFY(tabNaar(venster, QStringLiteral("API-adres")));
        // The item and its text are remembered before the section changes, because afterwards the
        // field can no longer be reached through the focus.
        QQuickItem* veld = venster->activeFocusItem();
        const QString getypt = veld->property("text").toString();
        // The section changes by the pointer while the field has the focus.
        view->setProperty("deel", int(InstellingDeel::kaart));
        QCOMPARE(venster->activeFocusItem(), view);
        typ(venster, QStringLiteral("x"));
        QCOMPARE(veld->property("text").toString(), getypt);
    }
};

// The process is prepared before the application object exists, so settings that are read at its
// construction can still take effect. The arguments are passed on to qExec, which allows single
// tests to be selected by name; its result is nonzero on failure and becomes the exit code. The
// moc include below is needed because a Q_OBJECT class is defined in this source file.
int main(int argc, char* argv[])
{
    Afdrukker::bereidProcesVoor();
    QGuiApplication app(argc, argv);
    TestInstellingStaat test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_instellingstaat.moc"
