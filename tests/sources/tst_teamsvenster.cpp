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

// A Teams tab in Chromium: about 130 elements of the browser's own frame,
// toolbar, tabs and bookmarks (with a number and an "Accepteren" of their
// own) before the page's document. `tabs`: the tab strip, each tab's name,
// the one in front marked with a leading "*".
QJsonObject chromium(const QString& titel, const QJsonArray& pagina, const QStringList& tabs = {})
{
    QJsonArray balk = gegroepeerd(124);
    balk << knop(QStringLiteral("Terug")) << knop(QStringLiteral("Opnieuw laden"))
         << tekst(QStringLiteral("020 7654321")) << knop(QStringLiteral("Accepteren"))
         << knop(QStringLiteral("Tabblad sluiten")) << tekst(QStringLiteral("Nieuw tabblad"));
    QJsonArray strook;
    for (const QString& tab : tabs)
        strook << knoop(QStringLiteral("AXPageTab"),
                        {{"AXTitle", tab.startsWith(QLatin1Char('*')) ? tab.mid(1) : tab},
                         {"AXSelected", tab.startsWith(QLatin1Char('*'))}});
    if (!tabs.isEmpty())
        balk << knoop(QStringLiteral("AXPageTabList"), {{"AXChildren", strook}});
    const QJsonObject venster =
        knoop(QStringLiteral("AXWindow"),
              {{"AXTitle", titel},
               {"AXChildren", QJsonArray{groep(balk), knoop(QStringLiteral("AXWebArea"), {{"AXChildren", pagina}})}}});
    return {{"apps",
             QJsonArray{knoop(QStringLiteral("AXApplication"),
                              {{"bundleID", "org.chromium.Chromium"}, {"AXWindows", QJsonArray{venster}}})}}};
}
// `aantal` elements of a call history: rows of a group, a number, with
// `tijd` a call's length, and a call-back button.
QJsonArray historie(int aantal, bool tijd)
{
    QJsonArray uit;
    for (int rij = 0; aantal > 0; ++rij) {
        QJsonArray inhoud{tekst(QStringLiteral("+31 6 2345 67%1").arg(rij % 100, 2, 10, QLatin1Char('0')))};
        if (tijd)
            inhoud << tekst(QStringLiteral("0:45"));
        inhoud << knop(QStringLiteral("Terugbellen"));
        aantal -= int(inhoud.size()) + 1;
        uit << groep(inhoud);
    }
    return uit;
}
// An incoming call's notification; `wie` as it shows the caller.
QJsonObject melding(const QString& wie = QStringLiteral("06-12345678"))
{
    return groep({groep({tekst(QStringLiteral("Inkomende oproep")), tekst(wie)}),
                  groep({knop(QStringLiteral("Accepteren met video")), knop(QStringLiteral("Accepteren met geluid")),
                         knop(QStringLiteral("Weigeren"))})},
                 QStringLiteral("Melding"));
}
QJsonObject gespreksweergave(const QString& nummer, const QString& stand)
{
    return groep({groep({tekst(nummer), tekst(stand)}),
                  groep({knop(QStringLiteral("Camera")), knop(QStringLiteral("Ophangen"))},
                        QStringLiteral("Besturingselementen voor bellen"))});
}

// A Teams page as a single-page app draws it: the document holds the app's
// root, and in it the navigation, a bar with a text and buttons, a chat
// list, the history, and the containers where notifications, other content
// and call views come.
struct App {
    int rijen = 20;
    QJsonArray meldingen;
    QJsonArray podium{groep({tekst(QStringLiteral("Geen meldingen"))})};
    QJsonArray gesprekken;
    QString balkTekst = QStringLiteral("Beschikbaar");
    QStringList balk{"Nieuwe chat", "Vergadering", "Bellen"};
    // How often the chat list's last chat went to the top, and the clock
    // with it; and how often the root was drawn anew.
    int churn = 0;
    int wortel = 0;
    // The root drawn anew before stays the same object from here on.
    bool wortelBlijft = false;
    // How often the clock's text was put anew (a new object each time, as
    // a text set in the page is) without the chats moving.
    int klok = 0;

    // Existing buttons renamed into a notification, the number beside them.
    void belt()
    {
        balk = QStringList{"Accepteren met video", "Accepteren met geluid", "Weigeren"};
        balkTekst = QStringLiteral("06-12345678");
    }

    QJsonObject json() const
    {
        QJsonArray chats;
        for (int i = 0; i < 8; ++i) {
            const int chat = ((i - churn) % 8 + 8) % 8;
            QJsonObject c = groep({tekst(QStringLiteral("Collega %1").arg(chat))});
            // A chat moved is a new object.
            if (i < churn)
                c.insert(QStringLiteral("nieuw"), true);
            chats << c;
        }
        QJsonArray knoppen;
        for (const QString& k : balk)
            knoppen << knop(k);
        QJsonObject tijd = tekst(QStringLiteral("10:%1").arg(churn + klok, 2, 10, QLatin1Char('0')));
        if (klok)
            tijd.insert(QStringLiteral("nieuw"), true);
        QJsonObject schil =
            groep({groep({knop(QStringLiteral("Activiteit")), knop(QStringLiteral("Chat"))}),
                   groep({groep({tijd}), groep(chats)}),
                   groep({groep({groep({tekst(balkTekst)}), groep(knoppen)}), groep(historie(rijen * 4, true))}),
                   groep(meldingen, QStringLiteral("meldingen")), groep(podium), groep(gesprekken)});
        // Drawn anew: a plain wrapper, put in without a word.
        schil.insert(QStringLiteral("stil"), true);
        schil.insert(QStringLiteral("AXIdentifier"), QStringLiteral("schil-%1").arg(wortel));
        if (wortel && !wortelBlijft)
            schil.insert(QStringLiteral("nieuw"), true);
        return chromium(
            QStringLiteral("Oproepen | Microsoft Teams - Chromium"),
            {knoop(QStringLiteral("AXGroup"), {{"AXIdentifier", "app"}, {"AXChildren", QJsonArray{schil}}})});
    }
};
// What a page framework puts in without a word: a plain wrapper.
QJsonObject wikkel(const QJsonObject& inhoud)
{
    QJsonObject w = groep({inhoud});
    w.insert(QStringLiteral("stil"), true);
    return w;
}
QJsonObject nieuw(QJsonObject k)
{
    k.insert(QStringLiteral("nieuw"), true);
    return k;
}
// The call a watcher follows after these events, and whether it is connected.
QString gevolgd(const QStringList& events)
{
    static const QRegularExpression begin(
        QStringLiteral(R"re(^(?:ringing|dialling)\(callID: "([^"]+)", number: "([^"]+)")re"));
    QString id, nummer;
    bool verbonden = false;
    for (const QString& e : events) {
        if (const auto m = begin.match(e); m.hasMatch()) {
            id = m.captured(1);
            nummer = m.captured(2);
            verbonden = false;
        } else if (e == QStringLiteral(R"(answered(callID: "%1"))").arg(id)) {
            verbonden = true;
        } else if (e == QStringLiteral(R"(ended(callID: "%1"))").arg(id)) {
            id.clear();
        }
    }
    if (id.isEmpty())
        return QStringLiteral("geen");
    return nummer + (verbonden ? QStringLiteral(" verbonden") : QString());
}

struct Opstelling : VensterOpstelling<TeamsVenster> {
    Opstelling() : VensterOpstelling(teams, QStringLiteral("teams-[0-9A-F]{8}")) {}

    void begin(const QString& fixture)
    {
        speel(QStringLiteral("laad ") + fixture);
        venster.start();
        verwerk();
    }

    // A page whose changes the bus tells of, watched from its first look.
    void volg(const QJsonObject& boom)
    {
        ax.meldt = true;
        ax.laadJson(boom);
        venster.start();
        verwerk();
    }

    // A Teams tab in Chromium (see chromium()), with a tab of a CRM beside
    // it: "tab <title>", then "historie <n>" (a history of about n
    // elements), "historie-tijd <n>" (with call lengths), "melding <n>" (a
    // history of n, then a notification), "naam-melding <n>" (the same, the
    // caller shown by name), "gesprek <n> <number> <timer or text>" (a call
    // view, then a history of n) or "pagina <n>" (other content); "crm"
    // brings the CRM's tab to the front, "voor" the Teams tab again, "sluit"
    // closes the Teams tab; "doe <action>" presses from the card.
    QString titel = QStringLiteral("Chat | Microsoft Teams - Chromium");
    QJsonArray pagina;
    bool crm = false;
    bool gesloten = false;
    QStringList gedaan;

    bool eigenStap(const QString& woord, const QString& rest) override
    {
        const QStringList delen = rest.split(QLatin1Char(' '));
        const int n = delen.value(0).toInt();
        if (woord == QLatin1String("tab")) {
            titel = rest;
            return true;
        } else if (woord == QLatin1String("doe")) {
            gedaan << (venster.doe(*actieVan(rest)) ? QStringLiteral("ja") : QStringLiteral("nee"));
            return true;
        } else if (woord == QLatin1String("crm") || woord == QLatin1String("voor")) {
            crm = woord == QLatin1String("crm");
        } else if (woord == QLatin1String("wissel")) {
            // Brought to the front: the strip selects the tab before the
            // window's title and page follow.
            const QString tab = titel.section(QStringLiteral(" - "), 0, 0);
            ax.laadJson(chromium(QStringLiteral("Klanten - Chromium"), {tekst(QStringLiteral("Klant 020 1234567"))},
                                 {QLatin1Char('*') + tab, QStringLiteral("Klanten")}));
            return true;
        } else if (woord == QLatin1String("sluit")) {
            gesloten = crm = true;
        } else if (woord == QLatin1String("historie") || woord == QLatin1String("historie-tijd")) {
            pagina = historie(n, woord.endsWith(QLatin1String("tijd")));
        } else if (woord == QLatin1String("melding") || woord == QLatin1String("naam-melding")) {
            pagina = historie(n, true);
            pagina << (woord == QLatin1String("melding") ? melding() : melding(QStringLiteral("Jan de Vries")));
        } else if (woord == QLatin1String("gesprek")) {
            // The call's stage above the history.
            pagina = historie(n, true);
            pagina.prepend(gespreksweergave(delen.value(1), delen.value(2)));
        } else if (woord == QLatin1String("pagina")) {
            pagina = gegroepeerd(n);
            pagina << tekst(QStringLiteral("Bel ons: 020 1234567")) << tekst(QStringLiteral("020 1234567"))
                   << knop(QStringLiteral("Accept"));
        } else {
            return false;
        }
        // Only the tab in front shows its page.
        const QString tab = titel.section(QStringLiteral(" - "), 0, 0);
        QStringList tabs;
        if (!gesloten)
            tabs << (crm ? tab : QLatin1Char('*') + tab);
        tabs << (crm ? QStringLiteral("*Klanten") : QStringLiteral("Klanten"));
        if (crm)
            ax.laadJson(
                chromium(QStringLiteral("Klanten - Chromium"), {tekst(QStringLiteral("Klant 020 1234567"))}, tabs));
        else
            ax.laadJson(chromium(titel, pagina, tabs));
        return true;
    }
};

const auto acties = Opstelling::acties;
const auto naam = Opstelling::statusNaam;

} // namespace

Q_DECLARE_METATYPE(App)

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

    // A Teams tab in Chromium, its page behind about 130 elements of the
    // browser's own, played look after look (every 0.7 s); the same with the
    // browser's own searches and with walks alone.
    void browserTabblad_data()
    {
        QTest::addColumn<QStringList>("stappen");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("gedrukt");

        const QString bellen = QStringLiteral(R"(dialling(callID: "X1", number: "+31612345678"))");
        for (const int voor : {20, 60, 150})
            QTest::addRow("a notification after %d page elements rings", voor)
                << QStringList{QStringLiteral("melding %1").arg(voor)} << QStringList{ringing(1)} << QStringList{};
        // The notification's own texts hold no number; the history around
        // it is not the caller's.
        QTest::newRow("a notification with a name alone is no call, whatever numbers the page shows")
            << QStringList{"naam-melding 40", "wacht 700", "wacht 700"} << QStringList{} << QStringList{};
        QTest::newRow("a call history alone is no call")
            << QStringList{"historie 120", "wacht 700", "historie-tijd 120", "wacht 2100"} << QStringList{}
            << QStringList{};
        QTest::newRow("after a call a history number gives nothing")
            << QStringList{"melding 40", "wacht 700", "gesprek 40 +31612345678 0:07", "wacht 700", "historie 40",
                           "wacht 700",  "wacht 4200"}
            << QStringList{ringing(1), answered(1), ended(1)} << QStringList{};
        QTest::newRow("after a call a history number with a time gives nothing")
            << QStringList{"gesprek 40 06-12345678 Bellen…",
                           "wacht 700",
                           "gesprek 40 06-12345678 0:01",
                           "wacht 700",
                           "historie-tijd 40",
                           "wacht 700",
                           "wacht 4200"}
            << QStringList{bellen, answered(1), ended(1)} << QStringList{};
        // The card's answer; the page shows neither for a moment, then the
        // call view writes the number its own way.
        QTest::newRow("notification, answer and call view are one call")
            << QStringList{"melding 60",
                           "wacht 700",
                           "doe opnemen",
                           "historie 60",
                           "wacht 700",
                           "wacht 700",
                           "gesprek 60 612345678 0:01",
                           "wacht 700",
                           "doe ophangen",
                           "historie 60",
                           "wacht 700"}
            << QStringList{ringing(1), answered(1), ended(1)} << QStringList{"Accepteren met geluid", "Ophangen"};
        QTest::newRow("a notification that goes unanswered ends once the wait is over")
            << QStringList{"melding 20", "wacht 700", "historie 20", "wacht 2800", "wacht 2100"}
            << QStringList{ringing(1), ended(1)} << QStringList{};
        QTest::newRow("a retitled tab drops its ringing call at once")
            << QStringList{"melding 20", "wacht 700", "tab Nieuws - Chromium", "melding 20", "wacht 700"}
            << QStringList{ringing(1), ended(1)} << QStringList{};
        // The CRM's tab in front of the call's.
        QTest::newRow("a call behind another tab stays the call until its tab is back")
            << QStringList{"gesprek 40 0612345678 0:07",
                           "wacht 700",
                           "crm",
                           "wacht 7000",
                           "voor",
                           "wacht 700",
                           "historie 40",
                           "wacht 700"}
            << QStringList{ringing(1), answered(1), ended(1)} << QStringList{};
        QTest::newRow("a call's tab brought to the front before the window's title follows stays the call")
            << QStringList{"gesprek 40 0612345678 0:07",
                           "wacht 700",
                           "crm",
                           "wacht 1400",
                           "wissel",
                           "wacht 700",
                           "voor",
                           "wacht 700"}
            << QStringList{ringing(1), answered(1)} << QStringList{};
        QTest::newRow("a ringing call behind another tab rings on")
            << QStringList{"melding 40", "wacht 700", "crm", "wacht 7000", "voor", "wacht 700"}
            << QStringList{ringing(1)} << QStringList{};
        QTest::newRow("a call whose tab closes behind another ends")
            << QStringList{"gesprek 40 0612345678 0:07", "wacht 700", "crm", "wacht 1400", "sluit", "wacht 700"}
            << QStringList{ringing(1), answered(1), ended(1)} << QStringList{};
        QTest::newRow("a call whose tab goes elsewhere behind another ends")
            << QStringList{"gesprek 40 0612345678 0:07", "wacht 700", "crm",      "wacht 1400",
                           "tab Nieuws - Chromium",      "pagina 30", "wacht 700"}
            << QStringList{ringing(1), answered(1), ended(1)} << QStringList{};
        QTest::newRow("back in front without its call view, the call ends")
            << QStringList{"gesprek 40 0612345678 0:07",
                           "wacht 700",
                           "crm",
                           "wacht 1400",
                           "historie 40",
                           "voor",
                           "wacht 700"}
            << QStringList{ringing(1), answered(1), ended(1)} << QStringList{};
        QTest::newRow("a tab navigated away drops its call")
            << QStringList{"gesprek 20 0612345678 0:07", "wacht 700", "tab Nieuws - Chromium", "pagina 30", "wacht 700"}
            << QStringList{ringing(1), answered(1), ended(1)} << QStringList{};
    }
    void browserTabblad()
    {
        QFETCH(QStringList, stappen);
        QFETCH(QStringList, events);
        QFETCH(QStringList, gedrukt);

        for (const bool zoektZelf : {true, false}) {
            Opstelling o;
            o.ax.zoektZelf = zoektZelf;
            o.speel(stappen.constFirst());
            o.venster.start();
            o.verwerk();
            for (const QString& stap : stappen.mid(1))
                o.speel(stap);
            if (o.gelezen() != events)
                qWarning() << zoektZelf << o.gelezen();
            QCOMPARE(o.gelezen(), events);
            QCOMPARE(o.ax.gedrukt, gedrukt);
            QCOMPARE(o.gedaan, QStringList(gedrukt.size(), QStringLiteral("ja")));
        }
    }

    // While the call view stands the call goes on; a window whose calling
    // controls are gone holds no call, whatever numbers and times it shows.
    // A group that gains its title in place is seen at the next look where
    // the app tells of renames, else within 3 s.
    void belBediening_data()
    {
        QTest::addColumn<bool>("meldt");
        QTest::addColumn<QString>("wacht");

        QTest::newRow("the app tells of renames") << true << "wacht 700";
        QTest::newRow("the app tells nothing") << false << "wacht 3500";
    }
    void belBediening()
    {
        QFETCH(bool, meldt);
        QFETCH(QString, wacht);
        Opstelling o;
        o.ax.meldt = meldt;
        o.begin(QStringLiteral("teams-zonder-bediening"));
        o.speel(QStringLiteral("wacht 2100"));
        QCOMPARE(o.gelezen(), QStringList{});
        o.speel(QStringLiteral("laad teams-zonder-titel"));
        o.speel(wacht);
        QCOMPARE(o.gelezen(), (QStringList{ringing(1), answered(1)}));
        o.speel(QStringLiteral("laad teams-zonder-bediening"));
        o.speel(QStringLiteral("wacht 3500"));
        QCOMPARE(o.gelezen(), (QStringList{ringing(1), answered(1), ended(1)}));
    }

    // A page that tells of its changes is searched whole again only on the
    // beat of what it may not tell, a long page no more often than a short
    // one, and of what a search finds only the new and the renamed is read:
    // looking at a long page costs no more than looking at a short one, once
    // it is read, while nothing happens and when a call comes.
    void langePagina()
    {
        QList<int> stil;
        QList<int> stilGezocht;
        QList<int> bellen;
        QList<int> bellenGezocht;
        for (const int rijen : {20, 1500}) {
            Opstelling o;
            o.ax.meldt = true;
            o.speel(QStringLiteral("historie-tijd %1").arg(rijen * 4));
            o.venster.start();
            o.verwerk();
            o.speel(QStringLiteral("wacht 14000"));
            const int gezocht = o.ax.zoekopdrachten;
            int voor = o.ax.gelezen;
            o.speel(QStringLiteral("wacht 7000"));
            stil << o.ax.gelezen - voor;
            stilGezocht << o.ax.zoekopdrachten - gezocht;
            voor = o.ax.gelezen;
            const int doorzocht = o.ax.doorzocht;
            o.speel(QStringLiteral("melding %1").arg(rijen * 4));
            o.speel(QStringLiteral("wacht 700"));
            bellen << o.ax.gelezen - voor;
            bellenGezocht << o.ax.doorzocht - doorzocht;
            QCOMPARE(o.gelezen(), QStringList{ringing(1)});
        }
        QVERIFY2(stil.at(1) <= stil.at(0), qPrintable(QStringLiteral("%1 against %2").arg(stil.at(1)).arg(stil.at(0))));
        QVERIFY2(stilGezocht.at(1) <= stilGezocht.at(0),
                 qPrintable(QStringLiteral("%1 against %2").arg(stilGezocht.at(1)).arg(stilGezocht.at(0))));
        QVERIFY2(bellen.at(1) <= bellen.at(0),
                 qPrintable(QStringLiteral("%1 against %2").arg(bellen.at(1)).arg(bellen.at(0))));
        QVERIFY2(bellenGezocht.at(1) <= bellenGezocht.at(0),
                 qPrintable(QStringLiteral("%1 against %2").arg(bellenGezocht.at(1)).arg(bellenGezocht.at(0))));
    }

    // On a long page a change the page tells of is answered by a search of
    // what it added, and what it took away goes with what it held, whatever
    // it was; changes the bus dropped are found within two beats where the
    // number of children of the page's containers changed, and there too only
    // what changed is searched. Counted from "meet" to the end of the next
    // wait.
    void veranderingOpLangePagina_data()
    {
        QTest::addColumn<QStringList>("stappen");
        QTest::addColumn<QStringList>("events");

        QTest::newRow("a notification: only it is searched")
            << QStringList{"meet", "melding 6000", "wacht 700"} << QStringList{ringing(1)};
        QTest::newRow("the notification goes: what it held goes with it")
            << QStringList{"melding 6000", "wacht 1400", "meet", "historie-tijd 6000", "wacht 700", "wacht 4200"}
            << QStringList{ringing(1), ended(1)};
        QTest::newRow("a row of the history goes and a notification comes")
            << QStringList{"meet", "historie-tijd 5980", "melding 5980", "wacht 700"} << QStringList{ringing(1)};
        QTest::newRow("a call view put above the history: only it is searched")
            << QStringList{"meet", "gesprek 6000 0612345678 0:07", "wacht 700"} << QStringList{ringing(1), answered(1)};
        QTest::newRow("a notification the bus dropped is seen within two beats")
            << QStringList{"zwijg", "meet", "melding 6000", "wacht 1400"} << QStringList{ringing(1)};
        QTest::newRow("a notification that went untold ends its call")
            << QStringList{"melding 6000",       "wacht 700", "zwijg",     "meet",
                           "historie-tijd 6000", "wacht 700", "wacht 4200"}
            << QStringList{ringing(1), ended(1)};
    }
    void veranderingOpLangePagina()
    {
        QFETCH(QStringList, stappen);
        QFETCH(QStringList, events);
        Opstelling o;
        o.ax.meldt = true;
        o.speel(QStringLiteral("historie-tijd 6000"));
        o.venster.start();
        o.verwerk();
        std::optional<int> voor;
        std::optional<int> doorzocht;
        for (const QString& stap : std::as_const(stappen)) {
            if (stap == QLatin1String("zwijg")) {
                o.ax.zwijgt = true;
            } else if (stap == QLatin1String("meet")) {
                voor = o.ax.doorzocht;
            } else {
                o.speel(stap);
                if (voor && !doorzocht && stap.startsWith(QLatin1String("wacht")))
                    doorzocht = o.ax.doorzocht - *voor;
            }
        }
        QCOMPARE(o.gelezen(), events);
        // The page holds some 6,000 elements, a notification ten.
        QVERIFY(doorzocht);
        QVERIFY2(*doorzocht < 100, qPrintable(QStringLiteral("the searches covered %1 elements").arg(*doorzocht)));
    }

    // A long page whose app is drawn anew without a word: what went is let
    // go whole, not asked after row by row (each question a round trip to a
    // browser that is busy building the new page). Beside the new page's
    // texts, read within their budget, the look that sees the redraw reads
    // what it reads on a short page.
    void hertekendZonderWoord()
    {
        QList<int> gelezen;
        for (const int rijen : {20, 1500}) {
            Opstelling o;
            App a;
            a.rijen = rijen;
            o.volg(a.json());
            o.speel(QStringLiteral("wacht 14000"));
            a.wortel = 1;
            o.ax.laadJson(a.json());
            const int voor = o.ax.gelezen;
            o.speel(QStringLiteral("wacht 700"));
            gelezen << o.ax.gelezen - voor;
        }
        // The new page's texts: two searches' budgets, with what placing
        // what they found asks.
        const int ruimte = 3 * TeamsVenster::maxTeksten;
        QVERIFY2(gelezen.at(1) <= gelezen.at(0) + ruimte,
                 qPrintable(QStringLiteral("%1 against %2").arg(gelezen.at(1)).arg(gelezen.at(0))));
    }

    // A page that changes all the time where no call can come (a clock's
    // text put anew ten times a second): what came is read by the watch on
    // the page's top and by each of the two searches, yet its role is asked
    // once, and its parent, which the page told, not at all.
    void bewegingVraagtWeinig()
    {
        Opstelling o;
        App a;
        a.rijen = 1500;
        o.volg(a.json());
        o.speel(QStringLiteral("wacht 14000"));
        const auto look = [&](const std::function<void()>& wijzig) {
            wijzig();
            o.ax.laadJson(a.json());
            const QHash<QString, int> voor = o.ax.gelezenPer;
            o.speel(QStringLiteral("wacht 700"));
            return std::pair(o.ax.gelezenPer.value(QStringLiteral("AXRole")) - voor.value(QStringLiteral("AXRole")),
                             o.ax.gelezenPer.value(QStringLiteral("AXParent"))
                                 - voor.value(QStringLiteral("AXParent")));
        };
        // What any look that finds a change reads: a text changed in place.
        const auto [rollen, ouders] = look([&] { a.balkTekst = QStringLiteral("Afwezig"); });
        // The way up from the clock is read at its first change.
        look([&] { a.klok = 1; });
        for (a.klok = 2; a.klok <= 4; ++a.klok) {
            const auto [rollenNu, oudersNu] = look([] {});
            QVERIFY2(rollenNu <= rollen + 1 && oudersNu <= ouders,
                     qPrintable(QStringLiteral("text %1: roles %2 (a rename: %3), parents %4 (a rename: %5)")
                                    .arg(a.klok)
                                    .arg(rollenNu)
                                    .arg(rollen)
                                    .arg(oudersNu)
                                    .arg(ouders)));
        }
        QVERIFY(o.gelezen().isEmpty());
    }

    // A ring by renamed buttons taken back by renaming them back, while the
    // page puts in a thousand rows elsewhere: the buttons the call was seen
    // by are there and say no longer answer, so the call ends as on a quiet
    // page, though the new rows are still to be read.
    void teruggenomenTerwijlPaginaGroeit()
    {
        Opstelling o;
        App a;
        o.volg(a.json());
        o.speel(QStringLiteral("wacht 14000"));
        const App zonder = a;
        a.belt();
        o.ax.laadJson(a.json());
        o.speel(QStringLiteral("wacht 1400"));
        QCOMPARE(o.gelezen(), QStringList{ringing(1)});
        App groeit = zonder;
        groeit.podium = {groep(historie(6000, true))};
        o.ax.laadJson(groeit.json());
        int ms = 0;
        for (; ms < 10000 && o.gelezen().size() < 2; ms += 100)
            o.speel(QStringLiteral("wacht 100"));
        QCOMPARE(o.gelezen(), (QStringList{ringing(1), ended(1)}));
        // A notification gone waits for its call view a while all the same.
        QVERIFY2(ms <= (TeamsVenster::overgang + 2 * TeamsVenster::interval).count(),
                 qPrintable(QStringLiteral("ended after %1 ms").arg(ms)));
    }

    // A ring by renamed buttons right after a long page was drawn anew: the
    // looks up to it read the new page's top and the notification around
    // its buttons without asking for the thousand rows beside them (a
    // browser that has just drawn the page builds each row it is asked for,
    // while the ring waits).
    void ringNaHertekenenZonderRijen()
    {
        Opstelling o;
        App a;
        a.rijen = 1500;
        o.volg(a.json());
        o.speel(QStringLiteral("wacht 14000"));
        a.wortel = 1;
        o.ax.laadJson(a.json());
        const int voor = o.ax.kinderenGegeven;
        o.speel(QStringLiteral("wacht 700"));
        a.wortelBlijft = true;
        a.belt();
        o.ax.laadJson(a.json());
        o.speel(QStringLiteral("wacht 700"));
        QCOMPARE(o.gelezen(), QStringList{ringing(1)});
        const int gegeven = o.ax.kinderenGegeven - voor;
        QVERIFY2(gegeven < a.rijen, qPrintable(QStringLiteral("%1 children read").arg(gegeven)));
    }

    // A notification that comes at the end of a list of a thousand rows: its
    // number is read from around its buttons without asking for the list
    // whole (a third of a second of the browser's, on every look).
    void meldingInLangeLijst()
    {
        Opstelling o;
        App a;
        a.podium = {groep({})};
        o.volg(a.json());
        o.speel(QStringLiteral("wacht 1400"));
        QJsonArray rijen = historie(6000, true);
        a.podium = {groep(rijen)};
        o.ax.laadJson(a.json());
        o.speel(QStringLiteral("wacht 5000"));
        rijen << melding();
        a.podium = {groep(rijen)};
        o.ax.laadJson(a.json());
        const int voor = o.ax.kinderenGegeven;
        o.speel(QStringLiteral("wacht 700"));
        QCOMPARE(o.gelezen(), QStringList{ringing(1)});
        // The list is read whole by the watch on the page's top (its number
        // changed) and by each search placing what came in it; reading the
        // notification takes only the rows beside it.
        const int gegeven = o.ax.kinderenGegeven - voor;
        QVERIFY2(gegeven < 4 * rijen.size(),
                 qPrintable(QStringLiteral("%1 children read, the list holds %2").arg(gegeven).arg(rijen.size())));
    }

    // A long page that changes nothing is searched whole seldom: each such
    // search costs the browser half a second, and what the bus does not
    // tell its top shows.
    void langePaginaZeldenHeel()
    {
        Opstelling o;
        App a;
        a.rijen = 1500;
        o.volg(a.json());
        o.speel(QStringLiteral("wacht 14000"));
        const int voor = o.ax.zoekopdrachten;
        o.speel(QStringLiteral("wacht 60000"));
        const int gezocht = o.ax.zoekopdrachten - voor;
        QVERIFY2(gezocht <= 2, qPrintable(QStringLiteral("%1 searches in a minute").arg(gezocht)));
        QVERIFY(o.gelezen().isEmpty());
    }

    // A long page searched whole (read for the first time, or drawn anew
    // beyond what the bus keeps) brings thousands of texts, read a part a
    // look in the order of the page: while some are left the looks come
    // soon, and a notification at the page's end reaches the card within
    // two seconds.
    void langePaginaMetMelding()
    {
        Opstelling o;
        App a;
        a.rijen = 1500;
        a.meldingen = {melding()};
        o.volg(a.json());
        int ms = 0;
        for (; ms < 10000 && o.gelezen().isEmpty(); ms += 100)
            o.speel(QStringLiteral("wacht 100"));
        QCOMPARE(o.gelezen(), QStringList{ringing(1)});
        QVERIFY2(ms <= 2000, qPrintable(QStringLiteral("the ring after %1 ms").arg(ms)));
    }

    // A page drawn the way single-page apps draw, changed step by step: two
    // beats after each step the watcher, which kept what it found, follows
    // the call that a watcher seeing the page for the first time finds (or
    // none), whether the page told of the change or not.
    void zoalsHeel_data()
    {
        QTest::addColumn<QList<App>>("stappen");

        App leeg;
        const QString ander = QStringLiteral("020 7654321");
        const auto met = [&](const std::function<void(App&)>& zet) {
            App a = leeg;
            zet(a);
            return a;
        };
        QTest::newRow("a notification appended to a container")
            << QList<App>{leeg, met([](App& a) { a.meldingen = {melding()}; }), leeg};
        QTest::newRow("a notification in a plain wrapper")
            << QList<App>{leeg, met([](App& a) { a.meldingen = {wikkel(melding())}; }), leeg};
        QTest::newRow("a container's content replaced")
            << QList<App>{leeg, met([](App& a) { a.podium = {nieuw(wikkel(melding()))}; }),
                          met([](App& a) { a.podium = {nieuw(groep({tekst(QStringLiteral("Geen meldingen"))}))}; })};
        QTest::newRow("a notification deep in the history, in a plain wrapper")
            << QList<App>{leeg, met([](App& a) {
                              a.rijen = 1;
                              a.podium = {groep({groep({groep({wikkel(melding())})})})};
                          }),
                          leeg};
        QTest::newRow("buttons renamed into a notification, and back")
            << QList<App>{leeg, met([](App& a) { a.belt(); }), leeg};
        QTest::newRow("the root drawn anew, then buttons renamed")
            << QList<App>{leeg, met([](App& a) { a.wortel = 1; }), met([](App& a) {
                              a.wortel = 1;
                              a.belt();
                          })};
        QTest::newRow("a call view in a plain wrapper, its timer running, drawn anew, taken away") << QList<App>{
            leeg, met([](App& a) { a.gesprekken = {wikkel(gespreksweergave("0612345678", "0:07"))}; }),
            met([](App& a) { a.gesprekken = {wikkel(gespreksweergave("0612345678", "0:08"))}; }), met([](App& a) {
                a.wortel = 1;
                a.gesprekken = {wikkel(gespreksweergave("0612345678", "0:09"))};
            }),
            met([](App& a) { a.wortel = 1; })};
        QTest::newRow("a second call view put before the first") << QList<App>{
            leeg, met([](App& a) { a.gesprekken = {gespreksweergave("0612345678", "0:07")}; }), met([&](App& a) {
                a.podium = {gespreksweergave(ander, "0:01")};
                a.gesprekken = {gespreksweergave("0612345678", "0:08")};
            })};
        QTest::newRow("a call view with its groups taken away whole") << QList<App>{
            leeg, met([](App& a) { a.gesprekken = {groep({gespreksweergave("0612345678", "0:07")})}; }), leeg};
        // Thousands of new buttons and groups at once, read over several
        // looks: the renamed and the small parts first.
        const auto lang = [&](const std::function<void(App&)>& zet) {
            App a = leeg;
            a.rijen = 1500;
            zet(a);
            return a;
        };
        QTest::newRow("a long page drawn anew, then buttons renamed")
            << QList<App>{lang([](App&) {}), lang([](App& a) { a.wortel = 1; }), lang([](App& a) {
                              a.wortel = 1;
                              a.belt();
                          })};
        QTest::newRow("a notification while the chats and the clock churn")
            << QList<App>{leeg, met([](App& a) { a.churn = 1; }), met([](App& a) {
                              a.churn = 2;
                              a.meldingen = {wikkel(melding())};
                          }),
                          met([](App& a) { a.churn = 3; })};
    }
    void zoalsHeel()
    {
        QFETCH(QList<App>, stappen);
        Opstelling o;
        o.volg(stappen.takeFirst().json());
        for (const App& stap : std::as_const(stappen)) {
            Opstelling heel;
            heel.volg(stap.json());
            o.ax.laadJson(stap.json());
            o.speel(QStringLiteral("wacht 1400"));
            // A notification's call waits for its call view.
            if (gevolgd(heel.events) == QLatin1String("geen"))
                o.speel(QStringLiteral("wacht 4200"));
            QCOMPARE(gevolgd(o.events), gevolgd(heel.events));
            QCOMPARE(o.venster.beschikbaar(), heel.venster.beschikbaar());
        }
    }

    // A call whose page draws its app anew, without a word, while the call
    // lasts: one call, its hang-up on offer throughout; a long page's
    // thousands of new elements are read over several looks, the call view
    // first, and until they are the call stands.
    void hertekendTijdensGesprek_data()
    {
        QTest::addColumn<int>("rijen");
        // The call view as the last redraw puts it in, and what the card's
        // hang-up presses then (empty: nothing).
        QTest::addColumn<QJsonObject>("opnieuw");
        QTest::addColumn<QString>("gedrukt");
        const QJsonObject weergave = gespreksweergave("0612345678", QStringLiteral("0:04"));
        QTest::newRow("a short page") << 20 << weergave << "Ophangen";
        QTest::newRow("a long page") << 1500 << weergave << "Ophangen";
        QTest::newRow("another control where the hang-up lay")
            << 20
            << groep({groep({tekst(QStringLiteral("0612345678")), tekst(QStringLiteral("0:04"))}),
                      groep({knop(QStringLiteral("Camera")), knop(QStringLiteral("Mute"))},
                            QStringLiteral("Besturingselementen voor bellen"))})
            << QString();
    }
    void hertekendTijdensGesprek()
    {
        QFETCH(int, rijen);
        QFETCH(QJsonObject, opnieuw);
        QFETCH(QString, gedrukt);
        Opstelling o;
        App a;
        a.rijen = rijen;
        o.volg(a.json());
        o.speel(QStringLiteral("wacht 14000"));
        for (int i = 0; i < 4; ++i) {
            a.wortel = i;
            a.gesprekken = {wikkel(gespreksweergave("0612345678", QStringLiteral("0:0%1").arg(i)))};
            o.ax.laadJson(a.json());
            for (int beat = 0; beat < 3; ++beat) {
                o.speel(QStringLiteral("wacht 700"));
                if (i > 0 || beat > 0)
                    QCOMPARE(o.venster.beschikbaar(), QSet<ElevateActie>{ElevateActie::ophangen});
            }
        }
        QCOMPARE(o.gelezen(), (QStringList{ringing(1), answered(1)}));
        // The card's hang-up pressed after a redraw that no look read yet:
        // the button the last look found is gone, the call view's new one
        // is pressed, and only one that says it hangs up.
        a.wortel = 4;
        a.gesprekken = {wikkel(opnieuw)};
        o.ax.laadJson(a.json());
        LogVanger log;
        QVERIFY(o.venster.doe(ElevateActie::ophangen));
        o.verwerk();
        QCOMPARE(o.ax.gedrukt, gedrukt.isEmpty() ? QStringList{} : QStringList{gedrukt});
        QCOMPARE(log.regels(QStringLiteral("[teams] ophangen")),
                 QStringList{gedrukt.isEmpty() ? "[teams] ophangen in Teams: mislukt"
                                               : "[teams] ophangen in Teams: ingedrukt"});
        o.speel(QStringLiteral("wacht 2100"));
        QCOMPARE(o.gelezen(), (QStringList{ringing(1), answered(1)}));
        // Taken away as the page draws its app anew once more: the call ends
        // once what the page drew is read.
        a.gesprekken = {};
        o.ax.laadJson(a.json());
        o.speel(QStringLiteral("wacht 9800"));
        QCOMPARE(o.gelezen(), (QStringList{ringing(1), answered(1), ended(1)}));
    }

    // A page that draws its call view beside a thousand history rows in one
    // container (plain wrappers drop out of a browser's tree): the number
    // is the one beside the call's controls, read without the history.
    void gesprekNaLangeHistorie()
    {
        Opstelling o;
        QJsonArray inhoud = historie(6000, true);
        inhoud << groep({tekst(QStringLiteral("06-12345678")), tekst(QStringLiteral("0:07"))})
               << groep({knop(QStringLiteral("Mute")), knop(QStringLiteral("Ophangen"))},
                        QStringLiteral("Besturingselementen voor bellen"));
        o.volg(chromium(QStringLiteral("Oproepen | Microsoft Teams - Chromium"), {groep(inhoud)}));
        o.speel(QStringLiteral("wacht 7000"));
        QCOMPARE(o.gelezen(), (QStringList{ringing(1), answered(1)}));
        QCOMPARE(o.venster.beschikbaar(), QSet<ElevateActie>{ElevateActie::ophangen});
    }

    // A notification withdrawn by renaming its buttons back: no number from
    // elsewhere on the page, told or untold, and a notification that names
    // its caller without a number takes none from the history around it.
    void geenNummerVanElders_data()
    {
        QTest::addColumn<bool>("zwijgt");
        QTest::addColumn<QString>("daarna"); // the bar's text once the notification went
        QTest::newRow("the page tells of the names") << false << "Beschikbaar";
        QTest::newRow("the bus dropped the names") << true << "Beschikbaar";
        // A label kept from before is never paired with a number read now.
        QTest::newRow("the bus dropped the names, the bar shows the last number") << true << "020 7654321";
    }
    void geenNummerVanElders()
    {
        QFETCH(bool, zwijgt);
        QFETCH(QString, daarna);
        Opstelling o;
        App a;
        o.volg(a.json());
        App bel = a;
        bel.belt();
        App weg = a;
        weg.balkTekst = daarna;
        for (int i = 0; i < 3; ++i) {
            o.ax.laadJson(bel.json());
            o.speel(QStringLiteral("wacht 1400"));
            o.ax.zwijgt = zwijgt;
            o.ax.laadJson(weg.json());
            o.ax.zwijgt = false;
            o.speel(QStringLiteral("wacht 700"));
            o.speel(QStringLiteral("wacht 4900"));
        }
        App naam = a;
        naam.meldingen = {melding(QStringLiteral("Jan de Vries"))};
        o.ax.laadJson(naam.json());
        o.speel(QStringLiteral("wacht 1400"));
        QCOMPARE(o.gelezen(), (QStringList{ringing(1), ended(1), ringing(2), ended(2), ringing(3), ended(3)}));
    }

    // A look in which the browser does not answer is no look at all: a call
    // in view stays without `ended`, and a notification that came with it
    // rings within two beats once the browser answers.
    void vastgelopen_data()
    {
        QTest::addColumn<QString>("voor");
        QTest::addColumn<QString>("tijdens");
        QTest::addColumn<QStringList>("events");

        QTest::newRow("a call in view") << "gesprek 20 0612345678 0:07"
                                        << "gesprek 20 0612345678 0:09" << QStringList{ringing(1), answered(1)};
        QTest::newRow("a notification just loaded") << "historie-tijd 80"
                                                    << "melding 80" << QStringList{ringing(1)};
    }
    void vastgelopen()
    {
        QFETCH(QString, voor);
        QFETCH(QString, tijdens);
        QFETCH(QStringList, events);
        Opstelling o;
        o.ax.meldt = true;
        o.speel(voor);
        o.venster.start();
        o.speel(QStringLiteral("wacht 1400"));
        o.speel(tijdens);
        o.ax.vastgelopen = true;
        o.speel(QStringLiteral("wacht 2100"));
        o.ax.vastgelopen = false;
        o.speel(QStringLiteral("wacht 1400"));
        QCOMPARE(o.gelezen(), events);
    }

    // Without Teams' client or a Teams window the watcher does not look on
    // its beat where the desktop tells of changes: it looks once an app
    // comes or a browser's window changes (a Teams tab comes to the front),
    // within a beat.
    void rustZonderTeams_data()
    {
        QTest::addColumn<QStringList>("begin");
        QTest::newRow("no Teams, no browser") << QStringList{"stop"};
        QTest::newRow("a browser without Teams") << QStringList{"tab Nieuws - Chromium", "historie 20"};
    }
    void rustZonderTeams()
    {
        QFETCH(QStringList, begin);
        Opstelling o;
        o.ax.meldt = true;
        for (const QString& stap : std::as_const(begin))
            o.speel(stap);
        o.venster.start();
        o.verwerk();
        const int lezingen = o.ax.lezingen;
        o.speel(QStringLiteral("wacht 20000"));
        QCOMPARE(o.ax.lezingen, lezingen);
        QCOMPARE(naam(o.venster.status()), QStringLiteral("geenApp"));
        o.speel(QStringLiteral("tab Chat | Microsoft Teams - Chromium"));
        o.speel(QStringLiteral("melding 20"));
        o.speel(QStringLiteral("wacht 700"));
        QCOMPARE(o.gelezen(), QStringList{ringing(1)});
    }

    // A hang-up from the card presses the button of the last look: the page
    // is not read again, only the button asked whether it is still there.
    void ophangenZonderLezen()
    {
        Opstelling o;
        o.speel(QStringLiteral("gesprek 150 0612345678 0:07"));
        o.venster.start();
        o.verwerk();
        const int voor = o.ax.gelezen;
        QVERIFY(o.venster.doe(ElevateActie::ophangen));
        o.verwerk();
        QCOMPARE(o.ax.gelezen - voor, 1);
        QCOMPARE(o.ax.gedrukt, QStringList{"Ophangen"});
    }

    // How many elements each read may visit where the app cannot search
    // its own tree, counted from the window of a client and from the page
    // in a browser.
    void budgetten_data()
    {
        QTest::addColumn<QJsonObject>("boom");
        QTest::addColumn<bool>("zoektZelf");
        QTest::addColumn<QStringList>("events");

        // Window, filler, number, then the answer button: the 200th element.
        auto melding = [](int voor) {
            QJsonArray inhoud = gegroepeerd(voor);
            inhoud << tekst(QStringLiteral("0612345678")) << knop(QStringLiteral("Accept"));
            return teamsMet(QStringLiteral("Melding"), inhoud);
        };
        QTest::newRow("notification, answer button the 200th element")
            << melding(197) << false << QStringList{ringing(1)};
        QTest::newRow("notification, answer button the 201st element") << melding(198) << false << QStringList{};
        QTest::newRow("notification found by the app's search wherever it is")
            << melding(198) << true << QStringList{ringing(1)};
        // A page: its document, filler, number, answer button, after the
        // browser's own elements.
        auto pagina = [](int voor) {
            QJsonArray inhoud = gegroepeerd(voor);
            inhoud << groep({tekst(QStringLiteral("0612345678")), knop(QStringLiteral("Accept"))});
            return chromium(QStringLiteral("Microsoft Teams"), inhoud);
        };
        QTest::newRow("page, answer button the 200th element of the page")
            << pagina(196) << false << QStringList{ringing(1)};
        QTest::newRow("page, answer button the 201st element of the page") << pagina(197) << false << QStringList{};
        // A call window by its title: the timer as the 600th element.
        auto gesprek = [](int voor) {
            QJsonArray inhoud = gegroepeerd(voor);
            inhoud << tekst(QStringLiteral("0:07"));
            return teamsMet(QStringLiteral("0612345678"), inhoud);
        };
        QTest::newRow("call window, timer the 600th element")
            << gesprek(598) << true << QStringList{ringing(1), answered(1)};
        QTest::newRow("call window, timer the 601st element")
            << gesprek(599) << true << QStringList{R"(dialling(callID: "X1", number: "+31612345678"))"};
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
        const QStringList bellen{R"(dialling(callID: "X1", number: "+31612345678"))"};
        QTest::newRow("calling controls the 500th element") << bediening(91) << false << bellen;
        QTest::newRow("calling controls the 501st element") << bediening(92) << false << QStringList{};
        QTest::newRow("calling controls found by the app's search wherever they are")
            << bediening(92) << true << bellen;
    }
    void budgetten()
    {
        QFETCH(QJsonObject, boom);
        QFETCH(bool, zoektZelf);
        QFETCH(QStringList, events);

        Opstelling o;
        o.ax.zoektZelf = zoektZelf;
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
        QTest::newRow("controls without their hang-up button yet")
            << QJsonArray{knop(QStringLiteral("Mute")), knop(QStringLiteral("Camera"))} << QJsonArray{} << QString();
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

    // A press uses the button of the last look: one gone by then is not pressed.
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
                     R"([teams] melding: processen 1, vensters 2, teksten 0, knoppen [], nummer nee, )"
                     R"(teksten 2, knoppen ["accepteren met video", "accepteren met geluid", "weigeren"], nummer ja)",
                     R"([teams] melding: processen 1, vensters 1, teksten 0, knoppen [], nummer nee)"}));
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
