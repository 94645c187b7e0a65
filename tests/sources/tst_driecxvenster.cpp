/*
 * Plays pages of a browser to a DriecxVenster and checks the call events, statuses, offered
 * actions, presses and log lines that come out. Opstelling ties the watcher to a fake
 * accessibility layer and a clock that moves only when a test moves it, so looks 700 ms apart can
 * be counted exactly. Typically a test loads a page, calls start(), lets time pass with a "wacht"
 * step and then compares gelezen() with the expected events. Other tests count searches and reads
 * on the fake, to hold the watcher to a bounded load on the browser. Where reads are deferred,
 * they run when voerUit() is called.
 */
#include "LogVanger.h"
#include "VensterOpstelling.h"
#include "sources/DriecxVenster.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// The 3CX watcher with its own step: "webapp <browser> <name>" (a web app
// installed from that browser).
struct Opstelling : VensterOpstelling<DriecxVenster> {
    Opstelling() : VensterOpstelling({}, QStringLiteral("3cx-[0-9A-F]{8}")) {}

protected:
    // Returns false for a word it does not know, which leaves the step to others. The rest is cut
    // at the first blank only, as a name may hold blanks: "com.microsoft.edgemac Mijn Telefoon
    // 3cx" gives the browser com.microsoft.edgemac and the name "Mijn Telefoon 3cx".
    bool eigenStap(const QString& woord, const QString& rest) override
    {
        if (woord != QLatin1String("webapp"))
            return false;
        workspace.webAppsVan[rest.section(QLatin1Char(' '), 0, 0)].append(
            {QStringLiteral("x.app.abc"), rest.section(QLatin1Char(' '), 1)});
        return true;
    }
};

// Turns action names such as opnemen into the form that beschikbaar() returns. The column `acties`
// hides it inside woorden().
const auto acties = Opstelling::acties;

// Expected events name calls X1, X2 in the order in which they come. arg() fills the lowest marker
// first, so the call's rank goes in before the phone number.
const QString ringing = QStringLiteral(R"(ringing(callID: "X%1", number: "%2", displayName: nil, huntGroup: nil))");
// paginaMetGebied() shows this number as 0612345678; the events carry it in this international
// form.
const QString mobiel = QStringLiteral("+31612345678");

QJsonObject knoop(const QString& rol, const QJsonObject& meer = {})
{
    QJsonObject k = meer;
    k.insert(QStringLiteral("AXRole"), rol);
    return k;
}

// A browser window titled for 3CX: `voor` elements of other content first,
// then the call area `diepte` levels down (its buttons one level deeper).
QJsonObject paginaMetGebied(int voor, int diepte)
{
    // The filler sits in a group of its own ahead of the call area, so a walk in document order
    // has to pass all of it before it meets the button.
    QJsonArray vulling;
    for (int i = 0; i < voor; ++i)
        vulling.append(knoop(QStringLiteral("AXStaticText"), {{QStringLiteral("AXValue"), QStringLiteral("regel")}}));
    // A Hang up button and no timer beside the number: once found, this area reads as a call being
    // dialled, which is the event gebied() expects.
    QJsonObject gebied = knoop(
        QStringLiteral("AXGroup"),
        {{QStringLiteral("AXChildren"),
          QJsonArray{knoop(QStringLiteral("AXStaticText"), {{QStringLiteral("AXValue"), QStringLiteral("0612345678")}}),
                     knoop(QStringLiteral("AXButton"), {{QStringLiteral("AXTitle"), QStringLiteral("Hang up")}})}}});
    // Starts at 1, as the area itself is the first level: diepte 1 leaves it a direct child of the
    // window, diepte 3 puts two groups around it.
    for (int i = 1; i < diepte; ++i)
        gebied = knoop(QStringLiteral("AXGroup"), {{QStringLiteral("AXChildren"), QJsonArray{gebied}}});
    const QJsonObject venster =
        knoop(QStringLiteral("AXWindow"),
              {{QStringLiteral("AXTitle"), QStringLiteral("3CX Webclient")},
               {QStringLiteral("AXChildren"),
                QJsonArray{knoop(QStringLiteral("AXGroup"), {{QStringLiteral("AXChildren"), vulling}}), gebied}}});
    return {{QStringLiteral("apps"),
             QJsonArray{knoop(QStringLiteral("AXApplication"),
                              {{QStringLiteral("bundleID"), QStringLiteral("com.brave.Browser")},
                               {QStringLiteral("AXWindows"), QJsonArray{venster}}})}}};
}

} // namespace

// A slot with a table has a _data slot of the same name, which Qt Test runs first. QFETCH takes a
// column by name and type, so the two have to agree.
class TestDriecxVenster : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // What a browser seen look after look (every 0.7 s) turns into.
    void scenario_data()
    {
        QTest::addColumn<QStringList>("stappen");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("beschikbaar");
        QTest::addColumn<QStringList>("statussen");

        const QString r1 = ringing.arg(1).arg(mobiel);
        const QStringList luistert{"luistert"};
        QTest::newRow("answer and decline ring at once")
            << QStringList{"laad 3cx-overgaan", "wacht 700"} << QStringList{r1} << QStringList{"opnemen", "weigeren"}
            << luistert;
        // The first look comes at 700 ms. One millisecond earlier there is no event and not even a
        // change of status.
        QTest::newRow("nothing before the first interval")
            << QStringList{"laad 3cx-overgaan", "wacht 699"} << QStringList{} << QStringList{} << QStringList{};
        // The timer turns the same call from ringing to answered: it keeps its ID, and answering
        // and declining give way to hanging up.
        QTest::newRow("the timer answers")
            << QStringList{"laad 3cx-overgaan", "wacht 700", "laad 3cx-gesprek", "wacht 700"}
            << QStringList{r1, R"(answered(callID: "X1"))"} << QStringList{"ophangen"} << luistert;
        QTest::newRow("only hang up is dialling, the timer answers")
            << QStringList{"laad 3cx-bellen", "wacht 700", "laad 3cx-gesprek", "wacht 700"}
            << QStringList{R"(dialling(callID: "X1", number: "+31612345678"))", R"(answered(callID: "X1"))"}
            << QStringList{"ophangen"} << luistert;
        QTest::newRow("a title without 3CX ends the call")
            << QStringList{"laad 3cx-overgaan", "wacht 700", "laad 3cx-ander-tabblad", "wacht 700"}
            << QStringList{r1, R"(ended(callID: "X1"))"} << QStringList{} << QStringList{"luistert", "geenApp"};
        // Another tab in front of the call's: the window is there, its 3CX
        // tab is behind.
        const QStringList gesprek{R"(dialling(callID: "X1", number: "+31612345678"))", R"(answered(callID: "X1"))"};
        // 7000 ms is ten looks with the tab out of sight. The call does not end in that time, and
        // gets no new ID when its page is back.
        QTest::newRow("a call behind another tab stays the call until its tab is back")
            << QStringList{"laad 3cx-gesprek", "wacht 700",        "laad 3cx-achter",
                           "wacht 7000",       "laad 3cx-gesprek", "wacht 700"}
            << gesprek << QStringList{"ophangen"} << luistert;
        // The call goes on, as no ended event follows, but its buttons are out of view and no
        // action is offered.
        QTest::newRow("behind another tab, nothing can be pressed")
            << QStringList{"laad 3cx-gesprek", "wacht 700", "laad 3cx-achter", "wacht 700"} << gesprek << QStringList{}
            << luistert;
        QTest::newRow("a call whose tab closes behind another ends")
            << QStringList{"laad 3cx-gesprek",      "wacht 700", "laad 3cx-achter", "wacht 1400",
                           "laad 3cx-achter-dicht", "wacht 700"}
            << (gesprek + QStringList{R"(ended(callID: "X1"))"}) << QStringList{} << QStringList{"luistert", "geenApp"};
        QTest::newRow("a call whose tab goes elsewhere behind another ends")
            << QStringList{"laad 3cx-gesprek",      "wacht 700", "laad 3cx-achter", "wacht 1400",
                           "laad 3cx-achter-ander", "wacht 700"}
            << (gesprek + QStringList{R"(ended(callID: "X1"))"}) << QStringList{} << QStringList{"luistert", "geenApp"};
        // Unlike in the two rows above, the 3CX page is in front again and can be read, so the
        // status stays luistert while the call ends.
        QTest::newRow("back in front without its call, the call ends")
            << QStringList{"laad 3cx-gesprek",       "wacht 700", "laad 3cx-achter", "wacht 1400",
                           "laad 3cx-zonder-gebied", "wacht 700"}
            << (gesprek + QStringList{R"(ended(callID: "X1"))"}) << QStringList{} << luistert;
        QTest::newRow("the browser closing ends the call")
            << QStringList{"laad 3cx-overgaan", "wacht 700", "stop", "wacht 700"}
            << QStringList{r1, R"(ended(callID: "X1"))"} << QStringList{} << QStringList{"luistert", "geenApp"};
        QTest::newRow("no call buttons left ends the call")
            << QStringList{"laad 3cx-overgaan", "wacht 700", "laad 3cx-zonder-gebied", "wacht 700"}
            << QStringList{r1, R"(ended(callID: "X1"))"} << QStringList{} << luistert;
        // 2100 ms is three looks at an area without a number. They neither end the call nor start
        // another, so X1 is the one answered when the timer shows.
        QTest::newRow("an area without a number keeps the call")
            << QStringList{"laad 3cx-overgaan", "wacht 700",        "laad 3cx-zonder-nummer",
                           "wacht 2100",        "laad 3cx-gesprek", "wacht 1400"}
            << QStringList{r1, R"(answered(callID: "X1"))"} << QStringList{"ophangen"} << luistert;
        // With "Answer call" and "Reject": another call in the same look.
        QTest::newRow("another number ends the call and starts a new one")
            << QStringList{"laad 3cx-overgaan", "wacht 700", "laad 3cx-ander-nummer", "wacht 700"}
            << QStringList{r1, R"(ended(callID: "X1"))", ringing.arg(2).arg(QStringLiteral("+31201234567"))}
            << QStringList{"opnemen", "weigeren"} << luistert;
        // The web app is added after the start but before the look at 700 ms, which is the first
        // that can make use of it.
        QTest::newRow("a web app named 3cx in any case needs no 3CX in its title")
            << QStringList{"laad 3cx-webapp", "webapp com.microsoft.edgemac Mijn Telefoon 3cx", "wacht 700"}
            << QStringList{r1} << QStringList{"opnemen", "weigeren"} << luistert;
        // No status is expected either: the watcher begins at geenApp and stays there, and only
        // changes are noted.
        QTest::newRow("a window with 3cx in another case is no web app of it")
            << QStringList{"laad 3cx-webapp", "webapp com.microsoft.edgemac Mijn Telefoon", "wacht 700"}
            << QStringList{} << QStringList{} << QStringList{};
        // The browser named in the step has to be the one whose window is open; the right name
        // under another browser finds nothing.
        QTest::newRow("a web app of another browser does not count")
            << QStringList{"laad 3cx-webapp", "webapp com.google.Chrome Mijn Telefoon 3cx", "wacht 700"}
            << QStringList{} << QStringList{} << QStringList{};
        // The browser stops while trust is missing and four looks pass (2800 ms) without an ended
        // event: what cannot be read does not count as the end of a call. The same X1 is answered
        // once trust and a page are back.
        QTest::newRow("without trust the call is kept and goes on once trusted")
            << QStringList{"laad 3cx-overgaan", "wacht 700", "geenToegang",      "stop",
                           "wacht 2800",        "toegang",   "laad 3cx-gesprek", "wacht 2100"}
            << QStringList{r1, R"(answered(callID: "X1"))"} << QStringList{"ophangen"}
            << QStringList{"luistert", "geenToegang", "luistert"};
        // Both are missing at once; the lack of trust is reported, not the lack of an app.
        QTest::newRow("without trust and without a browser: no access")
            << QStringList{"stop", "geenToegang", "wacht 700"} << QStringList{} << QStringList{}
            << QStringList{"geenToegang"};
    }
    void scenario()
    {
        QFETCH(QStringList, stappen);
        QFETCH(QStringList, events);
        QFETCH(QStringList, beschikbaar);
        QFETCH(QStringList, statussen);

        Opstelling o;
        // The first step is played before start(), so the watcher begins with that page, or
        // without a browser. takeFirst() needs a row to hold at least one step.
        o.speel(stappen.takeFirst());
        o.venster.start();
        o.verwerk();
        for (const QString& stap : std::as_const(stappen))
            o.speel(stap);
        QCOMPARE(o.gelezen(), events);
        QCOMPARE(o.venster.beschikbaar(), acties(beschikbaar));
        QCOMPARE(o.statussen, statussen);
    }

    // Which action a button label names, and whether it marks the call area.
    void woorden_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QStringList>("acties");
        QTest::addColumn<bool>("gespreksKnop");

        QTest::newRow("a word") << "answer" << QStringList{"opnemen"} << true;
        QTest::newRow("a word and more") << "answer call" << QStringList{"opnemen"} << true;
        // A word may stand anywhere in the label to name its action, but has to open the label to
        // mark the call area.
        QTest::newRow("more and a word") << "call answer" << QStringList{"opnemen"} << false;
        QTest::newRow("a longer word is no word") << "answered" << QStringList{} << false;
        QTest::newRow("glued to another word") << "callanswer" << QStringList{} << false;
        QTest::newRow("two words") << "hang up" << QStringList{"ophangen"} << true;
        QTest::newRow("Dutch") << "gesprek beëindigen" << QStringList{"ophangen"} << false;
        QTest::newRow("Dutch stem") << "weiger" << QStringList{"weigeren"} << true;
        QTest::newRow("drop") << "drop call" << QStringList{"ophangen"} << true;
        QTest::newRow("none") << "mute" << QStringList{} << false;
    }
    void woorden()
    {
        QFETCH(QString, label);
        QFETCH(QStringList, acties);
        QFETCH(bool, gespreksKnop);

        // The label is tried against all actions, so one that it names without being expected
        // fails the comparison too.
        QStringList genoemd;
        for (const ElevateActie actie : alleActies)
            if (DriecxVenster::noemt(label, actie))
                genoemd << beschrijving(actie);
        QCOMPARE(genoemd, acties);
        QCOMPARE(DriecxVenster::isGespreksLabel(label), gespreksKnop);
    }

    // The area is the parent of the first call button in document order,
    // whether the browser searches itself or the page is walked; a walk
    // stays within its bounds.
    void gebied_data()
    {
        QTest::addColumn<bool>("zoektZelf");
        QTest::addColumn<int>("voor");
        QTest::addColumn<int>("diepte");
        QTest::addColumn<bool>("gevonden");

        QTest::newRow("the browser searches") << true << 20 << 3 << true;
        QTest::newRow("walked") << false << 20 << 3 << true;
        // In document order the window, the filler group, 7994 texts, the area, the number and the
        // button make 7999 elements. One more filler, in the next row, makes the button number
        // 8000, and the walk does not reach it.
        QTest::newRow("walked, the last element within the budget") << false << 7994 << 1 << true;
        QTest::newRow("walked, just beyond the budget") << false << 7995 << 1 << false;
        // With the window at depth 0 the area lies at 68 and its button at 69. The next row puts
        // the button at 70, where it is not found.
        QTest::newRow("walked, the deepest level") << false << 0 << 68 << true;
        QTest::newRow("walked, one level too deep") << false << 0 << 69 << false;
        // More filler and more depth than the walk can take, and still found.
        QTest::newRow("the browser's search has no bounds") << true << 9000 << 80 << true;
    }
    void gebied()
    {
        QFETCH(bool, zoektZelf);
        QFETCH(int, voor);
        QFETCH(int, diepte);
        QFETCH(bool, gevonden);

        Opstelling o;
        o.ax.laadJson(paginaMetGebied(voor, diepte));
        o.ax.zoektZelf = zoektZelf;
        o.venster.start();
        o.speel(QStringLiteral("wacht 700"));
        const QStringList dialling{R"(dialling(callID: "X1", number: "+31612345678"))"};
        QCOMPARE(o.gelezen(), gevonden ? dialling : QStringList{});
    }

    // The area is searched for only while none is cached, at most once per
    // 1.5 s; a cached area is only checked.
    void zoekenBeperkt()
    {
        Opstelling o;
        o.ax.laad(QStringLiteral("3cx-zonder-gebied"));
        o.venster.start();
        o.speel(QStringLiteral("wacht 700"));
        QCOMPARE(o.ax.zoekopdrachten, 1);
        o.speel(QStringLiteral("wacht 1400")); // looks 0.7 s and 1.4 s after the search
        QCOMPARE(o.ax.zoekopdrachten, 1);
        o.speel(QStringLiteral("wacht 700")); // 2.1 s after
        QCOMPARE(o.ax.zoekopdrachten, 2);

        o.ax.laad(QStringLiteral("3cx-overgaan"));
        // The last search was at 2.8 s. Looks follow at 3.5, 4.2 and 4.9 s, and only the last of
        // them lies more than 1.5 s after it, so a shorter wait would not find the call.
        o.speel(QStringLiteral("wacht 2100"));
        const int gezocht = o.ax.zoekopdrachten;
        QCOMPARE(o.gelezen(), QStringList{ringing.arg(1).arg(mobiel)});
        o.speel(QStringLiteral("wacht 7000"));
        QCOMPARE(o.ax.zoekopdrachten, gezocht);
    }

    // A change that the browser tells of brings the search forward: a call
    // that shows just after a fruitless search is found at once, not after
    // the pause. Without such word the pause holds (zoekenBeperkt).
    void zoekenNaVerandering()
    {
        Opstelling o;
        o.ax.meldt = true;
        o.ax.laad(QStringLiteral("3cx-zonder-gebied"));
        o.venster.start();
        o.speel(QStringLiteral("wacht 700"));
        QCOMPARE(o.ax.zoekopdrachten, 1);
        // The call shows 50 ms after that search: found 200 ms after it.
        o.speel(QStringLiteral("wacht 50"));
        o.speel(QStringLiteral("laad 3cx-overgaan"));
        o.speel(QStringLiteral("wacht 100"));
        // This is 850 ms, too soon. At 900 ms the call is found, where the beat alone would look
        // at 1400 ms and the pause would hold the search back until the look at 2800 ms.
        QCOMPARE(o.gelezen(), QStringList{});
        o.speel(QStringLiteral("wacht 50"));
        QCOMPARE(o.gelezen(), QStringList{ringing.arg(1).arg(mobiel)});
        // Found, its area is only checked: changes bring nothing forward.
        const int gezocht = o.ax.zoekopdrachten;
        const int gelezen = o.ax.lezingen;
        o.speel(QStringLiteral("laad 3cx-gesprek"));
        o.speel(QStringLiteral("wacht 400"));
        // 400 ms after the change the next look on the beat is not due yet, and the change itself
        // has caused no read.
        QCOMPARE(o.ax.lezingen, gelezen);
        o.speel(QStringLiteral("wacht 2100"));
        QCOMPARE(o.ax.zoekopdrachten, gezocht);
        QCOMPARE(o.gelezen(), (QStringList{ringing.arg(1).arg(mobiel), R"(answered(callID: "X1"))"}));
    }

    // Without a window of 3CX the watcher does not look on its beat where the
    // desktop tells of changes: it looks once a window of a browser changes
    // (a tab of 3CX comes to the front) or an app comes, within a beat.
    void rustZonderDriecx_data()
    {
        QTest::addColumn<QString>("begin");
        QTest::newRow("no browser") << "stop";
        QTest::newRow("a browser without 3CX") << "laad 3cx-ander-tabblad";
    }
    void rustZonderDriecx()
    {
        QFETCH(QString, begin);
        Opstelling o;
        o.ax.meldt = true;
        o.speel(begin);
        o.venster.start();
        o.speel(QStringLiteral("wacht 700"));
        // The look after the start has found no 3CX; from here the count has to stand still for 20
        // s, the time of 28 beats.
        const int lezingen = o.ax.lezingen;
        o.speel(QStringLiteral("wacht 20000"));
        QCOMPARE(o.ax.lezingen, lezingen);
        o.speel(QStringLiteral("laad 3cx-overgaan"));
        o.speel(QStringLiteral("wacht 700"));
        QCOMPARE(o.gelezen(), QStringList{ringing.arg(1).arg(mobiel)});
        QCOMPARE(o.venster.status(), VensterBron::Status::luistert);
    }

    // One log line per call that comes into view.
    void gesprekInBeeld()
    {
        Opstelling o;
        o.ax.laad(QStringLiteral("3cx-overgaan"));
        // Set up before the start, so that the first call's line is caught. Six looks see two
        // calls, three looks each, and give two lines.
        LogVanger log;
        o.venster.start();
        o.speel(QStringLiteral("wacht 2100"));
        o.speel(QStringLiteral("laad 3cx-ander-nummer"));
        o.speel(QStringLiteral("wacht 2100"));
        QCOMPARE(log.regels(QStringLiteral("[3cx]")), QStringList(2, QStringLiteral("[3cx] gesprek in beeld")));
    }

    void nietGestart()
    {
        Opstelling o;
        o.ax.laad(QStringLiteral("3cx-overgaan"));
        // A ringing page is loaded, but nothing is looked at before start(): there are no actions,
        // and doe() refuses instead of pressing.
        QCOMPARE(o.venster.status(), VensterBron::Status::geenApp);
        QVERIFY(o.venster.beschikbaar().isEmpty());
        QVERIFY(!o.venster.doe(ElevateActie::opnemen));
        QVERIFY(o.ax.gedrukt.isEmpty());
    }

    void tweeKeerStarten()
    {
        Opstelling o;
        o.venster.start();
        o.venster.start();
        // A second start() must not leave a second timer running, which would double the looks.
        QCOMPARE(o.klok.wachtend(), 1);
    }

    // A look while the last read is still out does nothing: reads never
    // pile up behind a slow browser.
    void eenLezingTegelijk()
    {
        Opstelling o;
        o.ax.laad(QStringLiteral("3cx-overgaan"));
        o.ax.uitgesteld = true;
        o.venster.start();
        // Three beats pass, yet voerUit(), which runs the waiting reads and returns how many there
        // were, finds one.
        o.klok.vooruit(2100ms);
        QCOMPARE(o.ax.voerUit(), 1);
        o.verwerk();
        QCOMPARE(o.gelezen(), QStringList{ringing.arg(1).arg(mobiel)});
        // With the read done and handled, the next beat asks for a new one: beats are skipped only
        // while a read is out.
        o.klok.vooruit(700ms);
        QCOMPARE(o.ax.voerUit(), 1);
    }

    void doe_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("actie");
        QTest::addColumn<bool>("drukLukt");
        // What doe() returns: whether there was a button to press, not whether the press worked. A
        // press that the browser fails still gives true and shows in the log as mislukt.
        QTest::addColumn<bool>("terug");
        QTest::addColumn<QStringList>("gedrukt");
        QTest::addColumn<QStringList>("log");

        QTest::newRow("answer") << "3cx-overgaan"
                                << "opnemen" << true << true << QStringList{"Answer"}
                                << QStringList{"[3cx] opnemen in 3CX: ingedrukt"};
        QTest::newRow("decline by its description")
            << "3cx-overgaan"
            << "weigeren" << true << true << QStringList{"Decline"} << QStringList{"[3cx] weigeren in 3CX: ingedrukt"};
        QTest::newRow("hang up") << "3cx-gesprek"
                                 << "ophangen" << true << true << QStringList{"Hang up"}
                                 << QStringList{"[3cx] ophangen in 3CX: ingedrukt"};
        // Without a button, as without an area in the next row, doe() refuses: no press is tried
        // and no line is logged.
        QTest::newRow("no button for it") << "3cx-gesprek"
                                          << "opnemen" << true << false << QStringList{} << QStringList{};
        QTest::newRow("no area") << "3cx-zonder-gebied"
                                 << "opnemen" << true << false << QStringList{} << QStringList{};
        QTest::newRow("the browser reports an error")
            << "3cx-overgaan"
            << "opnemen" << false << true << QStringList{} << QStringList{"[3cx] opnemen in 3CX: mislukt"};
    }
    void doe()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, actie);
        QFETCH(bool, drukLukt);
        QFETCH(bool, terug);
        QFETCH(QStringList, gedrukt);
        QFETCH(QStringList, log);

        Opstelling o;
        o.ax.laad(fixture);
        o.venster.start();
        o.speel(QStringLiteral("wacht 700"));
        o.ax.drukLukt = drukLukt;
        // Made after the first look, so the line "gesprek in beeld" is not among those compared.
        LogVanger vanger;
        QCOMPARE(o.venster.doe(*actieVan(actie)), terug);
        o.verwerk();
        QCOMPARE(o.ax.gedrukt, gedrukt);
        QCOMPARE(vanger.regels(QStringLiteral("[3cx]")), log);
    }

    void doeZonderToegang()
    {
        Opstelling o;
        o.ax.laad(QStringLiteral("3cx-overgaan"));
        o.venster.start();
        o.speel(QStringLiteral("wacht 700"));
        // Trust goes after the look that found the buttons, and no look follows. So doe() has to
        // ask for trust itself and cannot lean on what the last read saw.
        o.ax.vertrouwdAan = false;
        LogVanger vanger;
        QVERIFY(!o.venster.doe(ElevateActie::opnemen));
        o.verwerk();
        QVERIFY(o.ax.gedrukt.isEmpty());
        QVERIFY(vanger.regels(QStringLiteral("[3cx]")).isEmpty());
    }

    // The press goes to the button of the last read, without reading the
    // page again.
    void doeZonderNieuweLezing()
    {
        Opstelling o;
        o.ax.laad(QStringLiteral("3cx-overgaan"));
        o.venster.start();
        o.speel(QStringLiteral("wacht 700"));
        // Counts the single reads of the page; the press must leave it as it is.
        const int gelezen = o.ax.gelezen;
        QVERIFY(o.venster.doe(ElevateActie::opnemen));
        o.verwerk();
        QCOMPARE(o.ax.gedrukt, QStringList{"Answer"});
        QCOMPARE(o.ax.gelezen, gelezen);
    }

    // A press made while a read runs goes through between two of its reads,
    // with the buttons of the read before: it never waits for the read to end.
    void doeTijdensLezing()
    {
        Opstelling o;
        o.ax.laad(QStringLiteral("3cx-overgaan"));
        o.ax.uitgesteld = true;
        o.venster.start();
        // The first read runs to its end, as it yields the buttons that the press during the
        // second read will use.
        o.klok.vooruit(700ms);
        o.ax.voerUit();
        o.verwerk();
        QCOMPARE(o.venster.beschikbaar(), acties({"opnemen", "weigeren"}));

        o.klok.vooruit(700ms);
        const int begin = o.ax.gelezen;
        int gedruktBij = 0;
        o.ax.bijLezen = [&] {
            // The third read of this run, with the page half read. The equality makes the call
            // happen once. A QVERIFY that fails here leaves only the lambda, not the test.
            if (o.ax.gelezen == begin + 3)
                QVERIFY(o.venster.doe(ElevateActie::opnemen));
            // Runs at the reads after the press, so gedruktBij becomes the number of the first
            // read that finds it done.
            if (!o.ax.gedrukt.isEmpty() && gedruktBij == 0)
                gedruktBij = o.ax.gelezen;
        };
        LogVanger vanger;
        QCOMPARE(o.ax.voerUit(), 1);
        // The hook refers to locals of this test, so it comes off before anything can read again.
        o.ax.bijLezen = {};
        o.verwerk();
        QCOMPARE(o.ax.gedrukt, QStringList{"Answer"});
        // Above 0 means pressed while the read ran; below the final count means that more reads
        // came after it, so the press did not wait for the end.
        QVERIFY2(gedruktBij > 0 && gedruktBij < o.ax.gelezen,
                 qPrintable(QStringLiteral("pressed at read %1 of %2").arg(gedruktBij).arg(o.ax.gelezen)));
        QCOMPARE(vanger.regels(QStringLiteral("[3cx] opnemen")), QStringList{"[3cx] opnemen in 3CX: ingedrukt"});
    }
};

QTEST_GUILESS_MAIN(TestDriecxVenster)
#include "tst_driecxvenster.moc"
