#include "LogVanger.h"
#include "VensterOpstelling.h"
#include "sources/XelionVenster.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {

const QString xelion = QStringLiteral("nl.xelion.xelion8");

// The Xelion watcher on a desktop where Xelion runs, with its own steps:
// "hangt" (Xelion stops answering), "reageert".
struct Opstelling : VensterOpstelling<XelionVenster> {
    Opstelling() : VensterOpstelling(xelion, QStringLiteral("xelion-[0-9A-F]{8}")) { workspace.lopend = {xelion}; }

protected:
    bool eigenStap(const QString& woord, const QString&) override
    {
        if (woord == QLatin1String("hangt"))
            ax.vastgelopen = true;
        else if (woord == QLatin1String("reageert"))
            ax.vastgelopen = false;
        else
            return false;
        return true;
    }
};

const auto acties = Opstelling::acties;

const QString ringing = QStringLiteral(R"(ringing(callID: "X%1", number: "%2", displayName: nil, huntGroup: nil))");
const QString mobiel = QStringLiteral("+31612345678");

} // namespace

class TestXelionVenster : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // What a call window seen look after look (every 0.5 s) turns into.
    void scenario_data()
    {
        QTest::addColumn<QStringList>("stappen");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("beschikbaar");
        QTest::addColumn<QStringList>("statussen");

        const QString r1 = ringing.arg(1).arg(mobiel);
        const QStringList luistert{"luistert"};
        QTest::newRow("answer and decline buttons ring at once")
            << QStringList{"laad xelion-overgaan"} << QStringList{r1} << QStringList{"opnemen", "weigeren"} << luistert;
        QTest::newRow("the timer answers")
            << QStringList{"laad xelion-overgaan", "wacht 500", "laad xelion-gesprek", "wacht 500"}
            << QStringList{r1, R"(answered(callID: "X1"))"} << QStringList{"ophangen"} << luistert;
        QTest::newRow("a timer at first sight rings and answers in one look")
            << QStringList{"laad xelion-gesprek"} << QStringList{r1, R"(answered(callID: "X1"))"}
            << QStringList{"ophangen"} << luistert;
        QTest::newRow("dialling, then answered")
            << QStringList{"laad xelion-bellen", "wacht 500", "laad xelion-gesprek", "wacht 500"}
            << QStringList{R"(dialling(callID: "X1", number: "+31612345678"))", R"(answered(callID: "X1"))"}
            << QStringList{"ophangen"} << luistert;
        QTest::newRow("the window gone ends the call")
            << QStringList{"laad xelion-overgaan", "wacht 500", "laad xelion-zonder-venster", "wacht 500"}
            << QStringList{r1, R"(ended(callID: "X1"))"} << QStringList{} << luistert;
        QTest::newRow("Xelion quitting ends the call")
            << QStringList{"laad xelion-overgaan", "wacht 500", "stop", "wacht 500"}
            << QStringList{r1, R"(ended(callID: "X1"))"} << QStringList{} << QStringList{"luistert", "geenApp"};
        QTest::newRow("a bare number has not rung after 4 s")
            << QStringList{"laad xelion-kaal", "wacht 4000"} << QStringList{} << QStringList{} << luistert;
        QTest::newRow("a bare number rings in the first look after 4 s")
            << QStringList{"laad xelion-kaal", "wacht 4500"} << QStringList{r1} << QStringList{} << luistert;
        QTest::newRow("a bare number gone within 4 s sends nothing")
            << QStringList{"laad xelion-kaal", "wacht 3500", "laad xelion-zonder-venster", "wacht 2000"}
            << QStringList{} << QStringList{} << luistert;
        QTest::newRow("a window without a number keeps the call")
            << QStringList{"laad xelion-overgaan", "wacht 500", "laad xelion-zonder-nummer", "wacht 2000",
                           "laad xelion-overgaan", "wacht 500"}
            << QStringList{r1} << QStringList{"opnemen", "weigeren"} << luistert;
        // The new call's buttons are there from its first look on.
        QTest::newRow("another number ends the call and starts a new one")
            << QStringList{"laad xelion-overgaan", "wacht 500", "laad xelion-zonder-weigeren", "wacht 500"}
            << QStringList{r1, R"(ended(callID: "X1"))", ringing.arg(2).arg(QStringLiteral("+31201234567"))}
            << QStringList{"opnemen", "weigeren", "ophangen"} << luistert;
        // Nothing read of a hung app counts as a closed window.
        QTest::newRow("a hung Xelion keeps the call and its buttons")
            << QStringList{"laad xelion-overgaan", "wacht 500", "hangt", "wacht 3000", "reageert",
                           "laad xelion-gesprek",  "wacht 500"}
            << QStringList{r1, R"(answered(callID: "X1"))"} << QStringList{"ophangen"} << luistert;
        QTest::newRow("Xelion quitting while access is missing ends the call")
            << QStringList{"laad xelion-overgaan", "wacht 500", "geenToegang", "stop", "wacht 500"}
            << QStringList{r1, R"(ended(callID: "X1"))"} << QStringList{} << QStringList{"luistert", "geenApp"};
        QTest::newRow("without trust the call is kept and goes on once trusted")
            << QStringList{"laad xelion-overgaan", "wacht 500", "geenToegang",         "laad xelion-zonder-venster",
                           "wacht 1000",           "toegang",   "laad xelion-gesprek", "wacht 500"}
            << QStringList{r1, R"(answered(callID: "X1"))"} << QStringList{"ophangen"}
            << QStringList{"luistert", "geenToegang", "luistert"};
    }
    void scenario()
    {
        QFETCH(QStringList, stappen);
        QFETCH(QStringList, events);
        QFETCH(QStringList, beschikbaar);
        QFETCH(QStringList, statussen);

        Opstelling o;
        o.ax.laad(stappen.takeFirst().section(QLatin1Char(' '), 1));
        o.venster.start();
        o.verwerk();
        for (const QString& stap : std::as_const(stappen))
            o.speel(stap);
        QCOMPARE(o.gelezen(), events);
        QCOMPARE(o.venster.beschikbaar(), acties(beschikbaar));
        QCOMPARE(o.statussen, statussen);
    }

    // One log line per call that comes into view, however many looks see it.
    void gesprekInBeeld()
    {
        Opstelling o;
        o.ax.laad(QStringLiteral("xelion-overgaan"));
        LogVanger log;
        o.venster.start();
        o.verwerk();
        o.speel(QStringLiteral("wacht 1500"));
        o.speel(QStringLiteral("laad xelion-zonder-weigeren"));
        o.speel(QStringLiteral("wacht 500"));
        QCOMPARE(log.regels(QStringLiteral("[xelion]")), QStringList(2, QStringLiteral("[xelion] gesprek in beeld")));
    }

    void nietGestart()
    {
        Opstelling o;
        QCOMPARE(o.venster.status(), VensterBron::Status::geenApp);
        QVERIFY(o.venster.beschikbaar().isEmpty());
        QVERIFY(!o.venster.doe(ElevateActie::opnemen));
    }

    // Without Xelion the watcher does not look on its beat where the desktop
    // tells of apps coming: it looks once one comes, within a beat, and on
    // a slow beat all the same. Where the desktop tells nothing it cannot
    // rest: it looks on its beat, and sees Xelion start within one.
    void rustZonderXelion_data()
    {
        QTest::addColumn<bool>("meldt");
        QTest::newRow("the desktop tells of apps") << true;
        QTest::newRow("the desktop tells nothing") << false;
    }
    void rustZonderXelion()
    {
        QFETCH(bool, meldt);
        Opstelling o;
        o.ax.meldt = meldt;
        o.speel(QStringLiteral("stop"));
        o.venster.start();
        o.verwerk();
        int lezingen = o.ax.lezingen;
        if (meldt) {
            o.speel(QStringLiteral("wacht 20000"));
            QCOMPARE(o.ax.lezingen, lezingen);
            o.speel(QStringLiteral("wacht 10000"));
            QCOMPARE(o.ax.lezingen, lezingen + 1);
        } else {
            o.speel(QStringLiteral("wacht 5000"));
            QCOMPARE(o.ax.lezingen, lezingen + 10);
        }
        o.speel(QStringLiteral("laad xelion-overgaan"));
        o.speel(QStringLiteral("wacht 500"));
        QCOMPARE(o.gelezen(), QStringList{ringing.arg(1).arg(mobiel)});
        QCOMPARE(o.venster.status(), VensterBron::Status::luistert);
        // There, it is looked at on the beat.
        lezingen = o.ax.lezingen;
        o.speel(QStringLiteral("wacht 5000"));
        QCOMPARE(o.ax.lezingen, lezingen + 10);
    }

    void tweeKeerStarten()
    {
        Opstelling o;
        o.venster.start();
        o.venster.start();
        QCOMPARE(o.klok.wachtend(), 1);
    }

    // A look that still reads holds back the next: the reads never pile up
    // behind an app that answers slowly.
    void eenLezingTegelijk()
    {
        Opstelling o;
        o.ax.laad(QStringLiteral("xelion-overgaan"));
        o.ax.uitgesteld = true;
        o.venster.start();
        o.klok.vooruit(1500ms);
        QCOMPARE(o.ax.voerUit(), 1);
        o.verwerk();
        QCOMPARE(o.gelezen(), QStringList{ringing.arg(1).arg(mobiel)});
        o.klok.vooruit(500ms);
        QCOMPARE(o.ax.voerUit(), 1);
    }

    // The press goes to the button the window shows now, in its own read.
    void doe_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("actie");
        QTest::addColumn<bool>("drukLukt");
        QTest::addColumn<bool>("terug");
        QTest::addColumn<QStringList>("gedrukt");
        QTest::addColumn<QStringList>("log");

        QTest::newRow("answer") << "xelion-overgaan"
                                << "opnemen" << true << true << QStringList{"Opnemen"}
                                << QStringList{"[xelion] opnemen in Xelion: ingedrukt"};
        QTest::newRow("decline by its description") << "xelion-overgaan"
                                                    << "weigeren" << true << true << QStringList{"Gesprek weigeren"}
                                                    << QStringList{"[xelion] weigeren in Xelion: ingedrukt"};
        QTest::newRow("reject falls back to hanging up") << "xelion-zonder-weigeren"
                                                         << "weigeren" << true << true << QStringList{"End call"}
                                                         << QStringList{"[xelion] weigeren in Xelion: ingedrukt"};
        QTest::newRow("an identifier-only button answers") << "xelion-zonder-weigeren"
                                                           << "opnemen" << true << true << QStringList{"acceptCall"}
                                                           << QStringList{"[xelion] opnemen in Xelion: ingedrukt"};
        QTest::newRow("no button for it") << "xelion-gesprek"
                                          << "opnemen" << true << false << QStringList{} << QStringList{};
        QTest::newRow("the app reports an error")
            << "xelion-gesprek"
            << "ophangen" << false << true << QStringList{} << QStringList{"[xelion] ophangen in Xelion: mislukt"};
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
        o.verwerk();
        o.ax.drukLukt = drukLukt;
        LogVanger vanger;
        QCOMPARE(o.venster.doe(*actieVan(actie)), terug);
        o.verwerk();
        QCOMPARE(o.ax.gedrukt, gedrukt);
        QCOMPARE(vanger.regels(QStringLiteral("[xelion]")), log);
    }

    void doeZonderToegang()
    {
        Opstelling o;
        o.ax.laad(QStringLiteral("xelion-overgaan"));
        o.venster.start();
        o.verwerk();
        o.ax.vertrouwdAan = false;
        LogVanger vanger;
        QVERIFY(!o.venster.doe(ElevateActie::opnemen));
        o.verwerk();
        QVERIFY(o.ax.gedrukt.isEmpty());
        QVERIFY(vanger.regels(QStringLiteral("[xelion]")).isEmpty());
    }

    // The answer button of the last look is gone by the time of the press:
    // nothing else is pressed in its place.
    void doeLeestOpnieuw()
    {
        Opstelling o;
        o.ax.laad(QStringLiteral("xelion-overgaan"));
        o.venster.start();
        o.verwerk();
        o.ax.laad(QStringLiteral("xelion-gesprek"));
        LogVanger vanger;
        QVERIFY(o.venster.doe(ElevateActie::opnemen));
        o.verwerk();
        QVERIFY(o.ax.gedrukt.isEmpty());
        QCOMPARE(vanger.regels(QStringLiteral("[xelion]")), QStringList{"[xelion] opnemen in Xelion: mislukt"});
    }
};

QTEST_GUILESS_MAIN(TestXelionVenster)
#include "tst_xelionvenster.moc"
