#include "LogVanger.h"
#include "VensterOpstelling.h"
#include "sources/TeamsVenster.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTest>

using namespace std::chrono_literals;

namespace {

const QString teams = QStringLiteral("com.microsoft.teams2");

struct Opstelling : VensterOpstelling<TeamsVenster> {
    Opstelling() : VensterOpstelling(teams, QStringLiteral("teams-[0-9A-F]{8}")) {}

    void begin(const QString& fixture)
    {
        speel(QStringLiteral("laad ") + fixture);
        venster.start();
        verwerk();
    }
};

const auto acties = Opstelling::acties;
const auto naam = Opstelling::statusNaam;

QString ringing(int x, const QString& nummer = QStringLiteral("+31612345678"))
{
    return QStringLiteral(R"(ringing(callID: "X%1", number: "%2", displayName: nil, huntGroup: nil))")
        .arg(x)
        .arg(nummer);
}
QString answered(int x) { return QStringLiteral(R"(answered(callID: "X%1"))").arg(x); }
QString ended(int x) { return QStringLiteral(R"(ended(callID: "X%1"))").arg(x); }

QJsonObject knoop(const QString& rol, const QJsonObject& meer = {})
{
    QJsonObject k = meer;
    k.insert(QStringLiteral("AXRole"), rol);
    return k;
}
QJsonObject tekst(const QString& waarde) { return knoop(QStringLiteral("AXStaticText"), {{"AXValue", waarde}}); }
QJsonObject knop(const QString& label) { return knoop(QStringLiteral("AXButton"), {{"AXDescription", label}}); }
QJsonObject groep(const QJsonArray& kinderen, const QString& titel = {})
{
    QJsonObject g = knoop(QStringLiteral("AXGroup"), {{"AXChildren", kinderen}});
    if (!titel.isEmpty())
        g.insert(QStringLiteral("AXTitle"), titel);
    return g;
}
QJsonArray vulling(int aantal)
{
    QJsonArray uit;
    for (int i = 0; i < aantal; ++i)
        uit.append(tekst(QStringLiteral("regel")));
    return uit;
}
// `aantal` elements in groups of at most a hundred (a group and its texts),
// as the walks read only the first hundred children of an element.
QJsonArray gegroepeerd(int aantal)
{
    QJsonArray uit;
    for (; aantal > 0; aantal -= 100) {
        QJsonObject g = knoop(QStringLiteral("AXGroup"), {{"AXChildren", vulling(std::min(aantal, 100) - 1)}});
        uit.append(g);
    }
    return uit;
}
// Teams' client with one window.
QJsonObject teamsMet(const QString& titel, const QJsonArray& inhoud)
{
    const QJsonObject venster = knoop(QStringLiteral("AXWindow"), {{"AXTitle", titel}, {"AXChildren", inhoud}});
    return {{"apps",
             QJsonArray{
                 knoop(QStringLiteral("AXApplication"), {{"bundleID", teams}, {"AXWindows", QJsonArray{venster}}})}}};
}

} // namespace

class TestTeamsVenster : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // What Teams' windows seen look after look (every 0.7 s) turn into.
    void scenario_data()
    {
        QTest::addColumn<QStringList>("stappen");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("beschikbaar");
        QTest::addColumn<QStringList>("statussen");

        const QStringList luistert{"luistert"};
        QTest::newRow("a notification rings at once") << QStringList{"laad teams-melding"} << QStringList{ringing(1)}
                                                      << QStringList{"opnemen", "weigeren"} << luistert;
        QTest::newRow("answered once the call window shows the same number with its timer")
            << QStringList{"laad teams-melding", "wacht 700", "laad teams-gesprek", "wacht 700"}
            << QStringList{ringing(1), answered(1)} << QStringList{"ophangen"} << luistert;
        QTest::newRow("another number in the call window is another call")
            << QStringList{"laad teams-melding", "wacht 700", "laad teams-ander-nummer", "wacht 700"}
            << QStringList{ringing(1), ended(1), ringing(2, QStringLiteral("+31201234567")), answered(2)}
            << QStringList{"ophangen"} << luistert;
        QTest::newRow("a notification without a number is no call")
            << QStringList{"laad teams-melding-anoniem", "wacht 1400"} << QStringList{} << QStringList{} << luistert;
        QTest::newRow("a placed call dials, its timer answers")
            << QStringList{"laad teams-bellen", "wacht 700", "laad teams-gesprek", "wacht 700"}
            << QStringList{R"(dialling(callID: "X1", number: "+31612345678"))", answered(1)} << QStringList{"ophangen"}
            << luistert;
        QTest::newRow("between notification and call window the call ends, the window starts another")
            << QStringList{"laad teams-melding", "wacht 700",          "laad teams-leeg",
                           "wacht 700",          "laad teams-gesprek", "wacht 700"}
            << QStringList{ringing(1), ended(1), ringing(2), answered(2)} << QStringList{"ophangen"} << luistert;
        QTest::newRow("a call window known by its calling controls alone")
            << QStringList{"laad teams-zonder-titel"} << QStringList{ringing(1), answered(1)} << QStringList{"ophangen"}
            << luistert;
        QTest::newRow("Teams quitting ends the call")
            << QStringList{"laad teams-melding", "wacht 700", "stop", "wacht 700"} << QStringList{ringing(1), ended(1)}
            << QStringList{} << QStringList{"luistert", "geenApp"};
        // Another page's window, with its own number and buttons, is not read.
        QTest::newRow("Teams as a page in a browser") << QStringList{"laad teams-web"} << QStringList{ringing(1)}
                                                      << QStringList{"opnemen", "weigeren"} << luistert;
        QTest::newRow("without trust the call is kept and goes on once trusted")
            << QStringList{"laad teams-melding", "wacht 700", "geenToegang",        "laad teams-leeg",
                           "wacht 2100",         "toegang",   "laad teams-gesprek", "wacht 2000"}
            << QStringList{ringing(1), answered(1)} << QStringList{"ophangen"}
            << QStringList{"luistert", "geenToegang", "luistert"};
    }
    void scenario()
    {
        QFETCH(QStringList, stappen);
        QFETCH(QStringList, events);
        QFETCH(QStringList, beschikbaar);
        QFETCH(QStringList, statussen);

        Opstelling o;
        o.begin(stappen.takeFirst().section(QLatin1Char(' '), 1));
        for (const QString& stap : std::as_const(stappen))
            o.speel(stap);
        QCOMPARE(o.gelezen(), events);
        QCOMPARE(o.venster.beschikbaar(), acties(beschikbaar));
        QCOMPARE(o.statussen, statussen);
    }

    // Windows are searched for calling controls only while none qualifies,
    // at most once per 3 s; a window found that way stays a call window
    // while it is open.
    void belBedieningZoeken()
    {
        Opstelling o;
        o.begin(QStringLiteral("teams-zonder-bediening"));
        o.speel(QStringLiteral("laad teams-zonder-titel"));
        o.speel(QStringLiteral("wacht 2800"));
        QCOMPARE(o.gelezen(), QStringList{});
        o.speel(QStringLiteral("wacht 700"));
        QCOMPARE(o.gelezen(), (QStringList{ringing(1), answered(1)}));
        o.speel(QStringLiteral("laad teams-zonder-bediening"));
        o.speel(QStringLiteral("wacht 7000"));
        QCOMPARE(o.gelezen(), (QStringList{ringing(1), answered(1)}));
    }

    // How many elements each read may visit.
    void budgetten_data()
    {
        QTest::addColumn<QJsonObject>("boom");
        QTest::addColumn<QStringList>("events");

        // Window, filler, number, then the answer button: the 200th element.
        auto melding = [](int voor) {
            QJsonArray inhoud = gegroepeerd(voor);
            inhoud << tekst(QStringLiteral("0612345678")) << knop(QStringLiteral("Accept"));
            return teamsMet(QStringLiteral("Melding"), inhoud);
        };
        QTest::newRow("notification, answer button the 200th element") << melding(197) << QStringList{ringing(1)};
        QTest::newRow("notification, answer button the 201st element") << melding(198) << QStringList{};
        // A call window by its title: the timer as the 600th element.
        auto gesprek = [](int voor) {
            QJsonArray inhoud = gegroepeerd(voor);
            inhoud << tekst(QStringLiteral("0:07"));
            return teamsMet(QStringLiteral("0612345678"), inhoud);
        };
        QTest::newRow("call window, timer the 600th element") << gesprek(598) << QStringList{ringing(1), answered(1)};
        QTest::newRow("call window, timer the 601st element")
            << gesprek(599) << QStringList{R"(dialling(callID: "X1", number: "+31612345678"))"};
        // The calling controls, breadth first: the window, the number, five
        // groups and the group holding the controls; a hundred children of
        // each of the first four groups, then `laatste` of the fifth's.
        auto bediening = [](int laatste) {
            QJsonArray inhoud{tekst(QStringLiteral("0612345678"))};
            for (int i = 0; i < 4; ++i)
                inhoud << groep(vulling(100));
            inhoud << groep(vulling(laatste))
                   << groep({groep({knop(QStringLiteral("Ophangen"))}, QStringLiteral("Calling controls"))});
            return teamsMet(QStringLiteral("Gesprek"), inhoud);
        };
        QTest::newRow("calling controls the 500th element")
            << bediening(91) << QStringList{R"(dialling(callID: "X1", number: "+31612345678"))"};
        QTest::newRow("calling controls the 501st element") << bediening(92) << QStringList{};
    }
    void budgetten()
    {
        QFETCH(QJsonObject, boom);
        QFETCH(QStringList, events);

        Opstelling o;
        o.workspace.lopend = {teams};
        o.ax.laadJson(boom);
        o.venster.start();
        o.verwerk();
        QCOMPARE(o.gelezen(), events);
    }

    // Which button answers or rejects in a notification.
    void meldingKnoppen_data()
    {
        QTest::addColumn<QStringList>("knoppen");
        QTest::addColumn<QString>("actie");
        QTest::addColumn<QString>("gedrukt"); // empty: no call, nothing pressed

        QTest::newRow("sound before video")
            << QStringList{"Accepteren met video", "Accepteren met geluid", "Weigeren"} << "opnemen"
            << "Accepteren met geluid";
        QTest::newRow("audio first, whatever the order") << QStringList{"Answer", "Audio"} << "opnemen"
                                                         << "Audio";
        QTest::newRow("only video is no call") << QStringList{"Accept with video", "Decline"} << "opnemen" << QString();
        QTest::newRow("video passed over") << QStringList{"Video", "Beantwoorden"} << "opnemen"
                                           << "Beantwoorden";
        QTest::newRow("reject") << QStringList{"Accept", "Afwijzen"} << "weigeren"
                                << "Afwijzen";
    }
    void meldingKnoppen()
    {
        QFETCH(QStringList, knoppen);
        QFETCH(QString, actie);
        QFETCH(QString, gedrukt);

        QJsonArray inhoud{tekst(QStringLiteral("0612345678"))};
        for (const QString& k : knoppen)
            inhoud << knop(k);
        Opstelling o;
        o.workspace.lopend = {teams};
        o.ax.laadJson(teamsMet(QStringLiteral("Melding"), inhoud));
        o.venster.start();
        o.verwerk();
        QCOMPARE(o.venster.doe(*actieVan(actie)), !gedrukt.isEmpty());
        o.verwerk();
        QCOMPARE(o.ax.gedrukt, gedrukt.isEmpty() ? QStringList{} : QStringList{gedrukt});
    }

    // Hanging up: the button in the calling controls, else the first with a
    // hang-up word.
    void ophangen_data()
    {
        QTest::addColumn<QJsonArray>("bediening");
        QTest::addColumn<QJsonArray>("overig");
        QTest::addColumn<QString>("gedrukt"); // empty: nothing to press

        QTest::newRow("the controls' button")
            << QJsonArray{knop(QStringLiteral("Ophangen"))} << QJsonArray{knop(QStringLiteral("Leave"))} << "Ophangen";
        for (const QString woord :
             {"Ophangen", "Hang up", "Gesprek beëindigen", "End call", "Vergadering verlaten", "Leave"})
            QTest::newRow(qPrintable(QStringLiteral("fallback: ") + woord))
                << QJsonArray{tekst(QStringLiteral("geen knoppen"))}
                << QJsonArray{knop(QStringLiteral("Camera")), knop(woord)} << woord;
        QTest::newRow("no hang-up word") << QJsonArray{} << QJsonArray{knop(QStringLiteral("Camera"))} << QString();
    }
    void ophangen()
    {
        QFETCH(QJsonArray, bediening);
        QFETCH(QJsonArray, overig);
        QFETCH(QString, gedrukt);

        QJsonArray inhoud{tekst(QStringLiteral("0:07"))};
        for (const QJsonValue& k : overig)
            inhoud << k;
        inhoud << groep(bediening, QStringLiteral("Besturingselementen voor bellen"));
        Opstelling o;
        o.workspace.lopend = {teams};
        o.ax.laadJson(teamsMet(QStringLiteral("+31 6 12345678"), inhoud));
        o.venster.start();
        o.verwerk();
        LogVanger log;
        QCOMPARE(o.venster.doe(ElevateActie::ophangen), !gedrukt.isEmpty());
        o.verwerk();
        QCOMPARE(o.ax.gedrukt, gedrukt.isEmpty() ? QStringList{} : QStringList{gedrukt});
        QCOMPARE(log.regels(QStringLiteral("[teams] ophangen")),
                 gedrukt.isEmpty() ? QStringList{} : QStringList{"[teams] ophangen in Teams: ingedrukt"});
    }

    // The notification is read afresh for a press: one gone by then is not pressed.
    void doeLeestOpnieuw()
    {
        Opstelling o;
        o.begin(QStringLiteral("teams-melding"));
        o.speel(QStringLiteral("laad teams-leeg"));
        LogVanger log;
        QVERIFY(o.venster.doe(ElevateActie::opnemen));
        o.verwerk();
        QVERIFY(o.ax.gedrukt.isEmpty());
        QCOMPARE(log.regels(QStringLiteral("[teams] opnemen")), QStringList{"[teams] opnemen in Teams: mislukt"});
    }

    void doeZonderToegang()
    {
        Opstelling o;
        o.begin(QStringLiteral("teams-melding"));
        o.ax.vertrouwdAan = false;
        QVERIFY(!o.venster.doe(ElevateActie::opnemen));
        o.verwerk();
        QVERIFY(o.ax.gedrukt.isEmpty());
    }

    // What the notification read shows in the log, once per change.
    void meldingStand()
    {
        Opstelling o;
        LogVanger log;
        o.begin(QStringLiteral("teams-melding"));
        o.speel(QStringLiteral("wacht 1400"));
        o.speel(QStringLiteral("laad teams-leeg"));
        o.speel(QStringLiteral("wacht 700"));
        QCOMPARE(log.regels(QStringLiteral("[teams] melding")),
                 (QStringList{
                     R"([teams] melding: processen 1, vensters 2, teksten 1, knoppen ["nieuwe chat"], nummer nee, )"
                     R"(teksten 2, knoppen ["accepteren met video", "accepteren met geluid", "weigeren"], nummer ja)",
                     R"([teams] melding: processen 1, vensters 1, teksten 1, knoppen ["nieuwe chat"], nummer nee)"}));
        QCOMPARE(log.regels(QStringLiteral("[teams] gesprek in beeld")).size(), 1);
    }

    // Without access only the processes tell whether Teams is there: its
    // client, or a browser it is installed in as a web app.
    void zonderToegang_data()
    {
        QTest::addColumn<QStringList>("lopend");
        QTest::addColumn<bool>("webApp");
        QTest::addColumn<QString>("status");

        QTest::newRow("the client") << QStringList{teams} << false << "geenToegang";
        QTest::newRow("a browser with the web app") << QStringList{"com.brave.Browser"} << true << "geenToegang";
        QTest::newRow("a browser without it") << QStringList{"com.brave.Browser"} << false << "geenApp";
        QTest::newRow("nothing") << QStringList{} << true << "geenApp";
    }
    void zonderToegang()
    {
        QFETCH(QStringList, lopend);
        QFETCH(bool, webApp);
        QFETCH(QString, status);

        Opstelling o;
        o.ax.vertrouwdAan = false;
        o.workspace.lopend = QSet<QString>(lopend.cbegin(), lopend.cend());
        if (webApp)
            o.workspace.webAppsVan[QStringLiteral("com.brave.Browser")] = {
                {QStringLiteral("com.brave.Browser.app.x"), QStringLiteral("Microsoft Teams")}};
        o.venster.start();
        o.verwerk();
        QCOMPARE(naam(o.venster.status()), status);
        QCOMPARE(TeamsVenster::isGeinstalleerd(o.workspace), webApp);
    }

    void tweeKeerStarten()
    {
        Opstelling o;
        o.venster.start();
        o.venster.start();
        QCOMPARE(o.klok.wachtend(), 1);
    }
};

QTEST_GUILESS_MAIN(TestTeamsVenster)
#include "tst_teamsvenster.moc"
