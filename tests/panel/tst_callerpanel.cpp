#include "NepBureaublad.h"
#include "NepCentrum.h"
#include "NepKleurvoorkeur.h"
#include "NepPanelVenster.h"
#include "NepSchermen.h"
#include "base/Instellingen.h"
#include "calls/CallCenter.h"
#include "panel/CallerPanelController.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// "x,y,w,h/x,y,w,h; …": each screen's frame, then its visible area.
QList<Scherm> schermen(const QString& tekst)
{
    const auto rect = [](const QString& s) {
        const QStringList d = s.split(QLatin1Char(','));
        return QRect(d[0].toInt(), d[1].toInt(), d[2].toInt(), d[3].toInt());
    };
    QList<Scherm> uit;
    for (const QString& deel : tekst.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList twee = deel.trimmed().split(QLatin1Char('/'));
        uit.append({rect(twee[0]), rect(twee[1])});
    }
    return uit;
}

const QString scherm1440 = QStringLiteral("0,0,1440,875/0,0,1440,875");

constexpr int panelRand = CallerPanelController::rand;
constexpr int marge = CallerPanelController::schermMarge;
// The panel's frame around a card at its default place, 12 below the top of
// the visible area: the margin larger left, right and below (`onder`, less
// where the visible area ends), and up to the top of the visible area only.
QRect rondom(const QRect& kaart, int onder = panelRand) { return kaart.adjusted(-panelRand, -marge, panelRand, onder); }
// A and B side by side; B is smaller and has a dock at the bottom.
const QString schermenAB = QStringLiteral("0,0,1920,1080/0,0,1920,1080; 1920,0,1280,1024/1920,0,1280,984");

// The controller with a fake window and fake screens on a virtual clock;
// with `metCallCenter` also a real coordinator that uses it as its panel.
struct Opstelling : NepCentrum {
    NepSchermen scherm;
    NepKleurvoorkeur kleurvoorkeur;
    NepPanelVenster* venster = nullptr;
    int vensters = 0;
    std::unique_ptr<CallerPanelController> panel;

    explicit Opstelling(const QString& schermTekst = scherm1440, bool metCallCenter = false)
    {
        scherm.lijst = schermen(schermTekst);
        scherm.muisPlek = scherm.lijst.isEmpty() ? QPoint() : scherm.lijst.first().frame.center();
        CallerPanelController::Diensten d;
        d.klok = &klok;
        d.schermen = &scherm;
        d.instellingen = &instellingen;
        d.kleurvoorkeur = &kleurvoorkeur;
        if (metCallCenter)
            maak(nullptr);
        d.callCenter = cc.get();
        d.maakVenster = [this](PanelState&, PanelVenster::Meldingen m) {
            auto v = std::make_unique<NepPanelVenster>(std::move(m));
            venster = v.get();
            ++vensters;
            return v;
        };
        panel = std::make_unique<CallerPanelController>(std::move(d));
        if (cc)
            cc->zetPanel(panel.get());
    }

    // Shown once the events in hand are handled, slid in a turn later.
    void toonEnSchuifIn()
    {
        panel->toon();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    void verbergHelemaal()
    {
        panel->verberg();
        klok.vooruit(300ms);
    }
};

} // namespace

class TestCallerPanel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The frame toon() gives the window, in Qt's coordinates (y down): the
    // card 12 inside the top right of the visible area, the panel the margin
    // larger on every side, as high as the card up to the visible area.
    void plaatsing_data()
    {
        QTest::addColumn<QString>("schermTekst");
        QTest::addColumn<int>("hoofd");
        QTest::addColumn<QPoint>("muis");
        QTest::addColumn<qreal>("inhoud"); // reported card height; 0: none yet
        QTest::addColumn<QRect>("verwacht");

        QTest::newRow("design example: 1440x875, content 300")
            << scherm1440 << 0 << QPoint(700, 400) << 0.0 << rondom(QRect(988, 12, 440, 300));
        QTest::newRow("below a top bar") << QStringLiteral("0,0,1920,1080/0,32,1920,1048") << 0 << QPoint(5, 5) << 0.0
                                         << rondom(QRect(1468, 44, 440, 300));
        QTest::newRow("pointer on the second screen")
            << schermenAB << 0 << QPoint(2500, 600) << 0.0 << rondom(QRect(2748, 12, 440, 300));
        QTest::newRow("screen left of the main one")
            << QStringLiteral("0,0,1920,1080/0,0,1920,1080; -1280,100,1280,1024/-1280,100,1280,1024") << 0
            << QPoint(-20, 500) << 0.0 << rondom(QRect(-452, 112, 440, 300));
        QTest::newRow("pointer on no screen: the main screen")
            << schermenAB << 1 << QPoint(9000, 9000) << 0.0 << rondom(QRect(2748, 12, 440, 300));
        QTest::newRow("taller than the visible area: capped, the card scrolls")
            << scherm1440 << 0 << QPoint(700, 400) << 2000.0 << rondom(QRect(988, 12, 440, 851), marge);
        QTest::newRow("the cap of the smaller second screen")
            << schermenAB << 0 << QPoint(2500, 600) << 2000.0 << rondom(QRect(2748, 12, 440, 960), marge);
        QTest::newRow("no line: the empty area")
            << scherm1440 << 0 << QPoint(700, 400) << 20.0 << rondom(QRect(988, 12, 440, 20));
    }
    void plaatsing()
    {
        QFETCH(QString, schermTekst);
        QFETCH(int, hoofd);
        QFETCH(QPoint, muis);
        QFETCH(qreal, inhoud);
        QFETCH(QRect, verwacht);

        Opstelling o(schermTekst);
        o.scherm.hoofdIndex = hoofd;
        o.scherm.muisPlek = muis;
        if (inhoud > 0) {
            // The card reports its height before the first show.
            o.panel->toon();
            o.venster->kaartHoogte(inhoud);
            o.verbergHelemaal();
        }
        o.toonEnSchuifIn();
        QCOMPARE(o.venster->huidig, verwacht);
        QVERIFY(o.venster->zichtbaar);
        QVERIFY(o.panel->zichtbaar());
        QVERIFY(o.panel->state().ingeschoven());
    }

    void geenScherm()
    {
        Opstelling o(QString{});
        o.toonEnSchuifIn();
        QVERIFY(!o.panel->zichtbaar());
        QVERIFY(!o.venster->zichtbaar);
        QVERIFY(!o.panel->state().ingeschoven());
    }

    // Shown once the events in hand are handled, slid in after the window
    // is up, slid out, ordered out 0.3 s after.
    void levensloop()
    {
        Opstelling o(schermenAB);
        QSignalSpy zichtbaar(o.panel.get(), &CallerPanelController::zichtbaarGewijzigd);
        std::optional<bool> vensterBijInschuiven;
        QObject::connect(&o.panel->state(), &PanelState::ingeschovenGewijzigd, &o.panel->state(),
                         [&] { vensterBijInschuiven = o.venster->zichtbaar; });
        o.panel->toon();
        QCOMPARE(o.vensters, 1);
        QVERIFY(o.panel->zichtbaar());
        QVERIFY(!o.venster->zichtbaar);
        QTRY_VERIFY(o.panel->state().ingeschoven());
        QCOMPARE(vensterBijInschuiven, std::optional<bool>(true));

        // Shown again: to the front only, not moved to the pointer's new screen.
        const QRect plek = o.venster->huidig;
        const int frames = o.venster->frames;
        o.scherm.muisPlek = QPoint(2500, 500);
        o.panel->toon();
        QCOMPARE(o.venster->huidig, plek);
        QCOMPARE(o.venster->frames, frames);
        QCOMPARE(o.venster->naarVoren_, 2);

        o.panel->verberg();
        QVERIFY(!o.panel->zichtbaar());
        QVERIFY(!o.panel->state().ingeschoven());
        o.klok.vooruit(299ms);
        QVERIFY2(o.venster->zichtbaar, "still sliding out");
        o.klok.vooruit(1ms);
        QVERIFY(!o.venster->zichtbaar);
        o.panel->verberg();
        QCOMPARE(zichtbaar.size(), 2);

        // The next show follows the pointer to the other screen.
        o.toonEnSchuifIn();
        QCOMPARE(o.venster->huidig, rondom(QRect(2748, 12, 440, 300)));
        QCOMPARE(o.vensters, 1);
    }

    // Calls read together: the window goes up at most once, for the line
    // still shown once they are all handled; a line over by then never
    // puts it up.
    void eenLeesbeurtZetHetVensterHooguitEenKeerOp_data()
    {
        QTest::addColumn<bool>("laatsteOpgenomen");
        QTest::addColumn<int>("opScherm");
        QTest::newRow("1,000 rung and ended") << false << 0;
        QTest::newRow("the last one answered") << true << 1;
    }
    void eenLeesbeurtZetHetVensterHooguitEenKeerOp()
    {
        QFETCH(bool, laatsteOpgenomen);
        QFETCH(int, opScherm);
        Opstelling o(scherm1440, true);
        for (int i = 0; i < 1000; ++i) {
            const QString id = QStringLiteral("b%1").arg(i);
            o.cc->verwerk(ElevateEvent::Ringing{id, QStringLiteral("+31612345678"), std::nullopt, std::nullopt});
            if (laatsteOpgenomen && i == 999)
                o.cc->verwerk(ElevateEvent::Answered{id});
            else
                o.cc->verwerk(ElevateEvent::Ended{id});
        }
        // The window may not even exist before the read is done.
        const auto naarVoren = [&o] { return o.venster ? o.venster->naarVoren_ : 0; };
        QCOMPARE(naarVoren(), 0);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(naarVoren(), opScherm);
        QCOMPARE(o.venster && o.venster->zichtbaar, bool(opScherm));
        QCOMPARE(o.panel->state().ingeschoven(), bool(opScherm));
        QCOMPARE(o.panel->zichtbaar(), bool(opScherm));
    }

    void toonTijdensUitschuiven()
    {
        Opstelling o(schermenAB);
        o.toonEnSchuifIn();
        o.panel->verberg();
        o.klok.vooruit(100ms);
        o.scherm.muisPlek = QPoint(2500, 500);
        o.toonEnSchuifIn();
        o.klok.vooruit(1s);
        QVERIFY2(o.venster->zichtbaar, "the pending order-out was cancelled");
        QVERIFY(o.panel->state().ingeschoven());
        QCOMPARE(o.venster->huidig, rondom(QRect(2748, 12, 440, 300)));
    }

    // Reported card heights: rounded up, small or equal ones ignored; the
    // top edge stays, the height is capped by the panel's screen.
    void hoogteVolgen_data()
    {
        QTest::addColumn<QList<qreal>>("meldingen");
        QTest::addColumn<int>("hoogte");

        QTest::newRow("10 or less is ignored") << QList<qreal>{10} << 300;
        QTest::newRow("equal once rounded up") << QList<qreal>{299.2} << 300;
        QTest::newRow("rounded up") << QList<qreal>{300.2} << 301;
        QTest::newRow("grows") << QList<qreal>{500} << 500;
        QTest::newRow("shrinks again") << QList<qreal>{500, 120} << 120;
        QTest::newRow("capped by the visible area") << QList<qreal>{2000} << 851;
        QTest::newRow("just not capped: the margin below stops at the bottom") << QList<qreal>{840} << 840;
        QTest::newRow("the line went away: the empty area") << QList<qreal>{20} << 20;
    }
    void hoogteVolgen()
    {
        QFETCH(QList<qreal>, meldingen);
        QFETCH(int, hoogte);
        Opstelling o;
        o.toonEnSchuifIn();
        for (qreal h : meldingen)
            o.venster->kaartHoogte(h);
        // The visible area ends at 875.
        QCOMPARE(o.venster->huidig, rondom(QRect(988, 12, 440, hoogte), std::min(panelRand, 875 - 12 - hoogte)));
        QCOMPARE(o.panel->state().boven(), marge);
        QCOMPARE(o.panel->state().onder(), o.venster->huidig.height() - marge - hoogte);
    }

    void hoogteVolgtOokVerborgen()
    {
        Opstelling o;
        o.toonEnSchuifIn();
        o.verbergHelemaal();
        o.venster->kaartHoogte(500);
        QCOMPARE(o.venster->huidig.height(), marge + 500 + panelRand);
        o.toonEnSchuifIn();
        QCOMPARE(o.venster->huidig, rondom(QRect(988, 12, 440, 500)));
    }

    // The place the user dragged the panel to, on whatever screen it is.
    void gesleeptePlek()
    {
        Opstelling o(schermenAB);
        QSignalSpy plek(o.panel.get(), &CallerPanelController::eigenPlekGewijzigd);
        o.toonEnSchuifIn();
        QCOMPARE(o.venster->huidig.topLeft(), QPoint(1920 - 12 - 440 - panelRand, 0));

        o.venster->sleepNaar(QPoint(2000, 100));
        QCOMPARE(o.panel->eigenPlek(), QPoint(2000, 100));
        QVERIFY(o.panel->heeftEigenPlek());

        // The pointer stays on A; the panel comes back on B where it was left,
        // with the height cap of B (down to its visible area's bottom, 984), not of A.
        o.verbergHelemaal();
        o.venster->kaartHoogte(2000);
        o.toonEnSchuifIn();
        QCOMPARE(o.venster->huidig, QRect(2000, 100, CallerPanelController::panelBreedte, 984 - 100));

        // B is unplugged: the place is forgotten, the panel opens on A.
        o.verbergHelemaal();
        o.scherm.lijst.removeLast();
        o.venster->kaartHoogte(300);
        o.toonEnSchuifIn();
        QCOMPARE(o.venster->huidig, rondom(QRect(1468, 12, 440, 300)));
        QVERIFY(!o.panel->eigenPlek());
        QCOMPARE(plek.size(), 2);
    }

    // The card reports its height while the window system still reports the
    // window at a passing place: the panel keeps its own.
    void hoogteNaTonenHoudtDePlek_data()
    {
        QTest::addColumn<std::optional<QPoint>>("gesleept");
        QTest::addColumn<QPoint>("plek");
        QTest::newRow("top right") << std::optional<QPoint>() << QPoint(1920 - 12 - 440 - panelRand, 0);
        QTest::newRow("dragged") << std::optional<QPoint>(QPoint(1102, 221)) << QPoint(1102, 221);
    }
    void hoogteNaTonenHoudtDePlek()
    {
        QFETCH(std::optional<QPoint>, gesleept);
        QFETCH(QPoint, plek);
        Opstelling o(schermenAB);
        o.toonEnSchuifIn();
        if (gesleept)
            o.venster->sleepNaar(*gesleept);
        o.verbergHelemaal();
        o.toonEnSchuifIn();
        o.venster->meldTussenplek(QPoint(0, 0));
        o.venster->kaartHoogte(400);
        QCOMPARE(o.venster->huidig.topLeft(), plek);
        QCOMPARE(o.venster->huidig.height(), marge + 400 + panelRand);
        QCOMPARE(o.panel->eigenPlek(), gesleept);
    }

    void alleenSlepenTelt()
    {
        Opstelling o(schermenAB);
        o.toonEnSchuifIn();
        // A late report of the controller's own placement, or of a move the
        // window manager made, is no user's choice.
        o.venster->huidig.moveTopLeft(QPoint(1450, 0));
        o.venster->meldEigenVerplaatsing();
        QVERIFY(!o.panel->eigenPlek());
        // Neither is a move while hidden.
        o.verbergHelemaal();
        o.venster->sleepNaar(QPoint(300, 300));
        QVERIFY(!o.panel->eigenPlek());
    }

    void herstelPlek()
    {
        Opstelling o(schermenAB);
        o.toonEnSchuifIn();
        o.venster->sleepNaar(QPoint(400, 400));
        o.scherm.muisPlek = QPoint(2500, 500);
        o.panel->herstelPlek();
        QVERIFY(!o.panel->eigenPlek());
        QCOMPARE(o.venster->huidig, rondom(QRect(2748, 12, 440, 300)));

        // Hidden: forgotten, not moved until the next show.
        o.venster->sleepNaar(QPoint(400, 400));
        o.verbergHelemaal();
        o.panel->herstelPlek();
        QCOMPARE(o.venster->huidig.topLeft(), QPoint(400, 400));
        o.toonEnSchuifIn();
        QCOMPARE(o.venster->huidig, rondom(QRect(2748, 12, 440, 300)));
    }

    // The pointer over the card holds the coordinator's auto-hide off.
    void hover_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("zichtbaar");
        QTest::addColumn<bool>("gepland");

        QTest::newRow("answered and ended: still shown just before the delay")
            << "ring a; answer a; end a; wait 14999" << true << true;
        QTest::newRow("answered and ended: hidden after sluitNaSeconden")
            << "ring a; answer a; end a; wait 15000" << false << false;
        QTest::newRow("the pointer on the card keeps it") << "ring a; answer a; in; end a; wait 60000" << true << true;
        QTest::newRow("leaving the ended line plans a full delay again")
            << "ring a; answer a; in; end a; wait 20000; uit; wait 14999" << true << true;
        QTest::newRow("and hides after it")
            << "ring a; answer a; in; end a; wait 20000; uit; wait 15000" << false << false;
        QTest::newRow("entering cancels the pending hide")
            << "ring a; answer a; end a; wait 5000; in; wait 60000" << true << false;
        QTest::newRow("leaving a ringing line plans nothing") << "ring a; in; uit; wait 60000" << true << false;
        QTest::newRow("leaving a call in progress plans nothing")
            << "ring a; answer a; in; uit; wait 60000" << true << false;
        QTest::newRow("unanswered end hides at once") << "ring a; end a" << false << false;
        QTest::newRow("unanswered outgoing under the pointer stays")
            << "dial b 0612345678; in; end b; wait 60000" << true << true;
        QTest::newRow("and hides a delay after leaving")
            << "dial b 0612345678; in; end b; uit; wait 15000" << false << false;
    }
    void hover()
    {
        QFETCH(QString, script);
        QFETCH(bool, zichtbaar);
        QFETCH(bool, gepland);

        Opstelling o(scherm1440, true);
        for (const QString& stap : script.split(QLatin1Char(';'))) {
            // "in" and "uit": the pointer enters or leaves the card.
            o.speel(stap, [&o](const QStringList& w) {
                if (w[0] != QLatin1String("in") && w[0] != QLatin1String("uit"))
                    return false;
                o.venster->kaartHover(w[0] == QLatin1String("in"));
                return true;
            });
            QCoreApplication::processEvents();
        }
        QCOMPARE(o.panel->zichtbaar(), zichtbaar);
        QCOMPARE(o.cc->sluitenGepland(), gepland);
        if (!zichtbaar) {
            QVERIFY(!o.panel->muisErboven());
            o.klok.vooruit(300ms);
            QVERIFY(!o.venster->zichtbaar);
        }
    }

    // What the window draws itself (its ground where it is opaque) follows
    // "weergave"; "systeem" follows the desktop, also when that changes.
    void weergave_data()
    {
        QTest::addColumn<QString>("weergave");
        QTest::addColumn<bool>("bureaubladDonker");
        QTest::addColumn<bool>("donker");

        QTest::newRow("licht on a dark desktop") << "licht" << true << false;
        QTest::newRow("donker on a light desktop") << "donker" << false << true;
        QTest::newRow("systeem follows the desktop") << "systeem" << true << true;
        QTest::newRow("an unknown value counts as systeem") << "Donker" << false << false;
    }
    void weergave()
    {
        QFETCH(QString, weergave);
        QFETCH(bool, bureaubladDonker);
        QFETCH(bool, donker);
        Opstelling o;
        o.instellingen.setWeergave(weergave);
        o.kleurvoorkeur.zet(bureaubladDonker);
        o.toonEnSchuifIn();
        QCOMPARE(o.venster->donker, donker);

        // The controller follows the setting by itself.
        o.instellingen.setWeergave(QStringLiteral("systeem"));
        QCOMPARE(o.venster->donker, bureaubladDonker);
        o.kleurvoorkeur.zet(!bureaubladDonker);
        QCOMPARE(o.venster->donker, !bureaubladDonker);
    }

    void hoverTijdensUitschuivenTeltNiet()
    {
        Opstelling o(scherm1440, true);
        o.speel(QStringLiteral("ring a; answer a; end a; wait 15000"));
        // The card slides out under a resting pointer.
        o.venster->kaartHover(true);
        o.venster->kaartHover(false);
        QVERIFY(!o.panel->muisErboven());
        QVERIFY(!o.cc->sluitenGepland());
    }
};

QTEST_GUILESS_MAIN(TestCallerPanel)
#include "tst_callerpanel.moc"
