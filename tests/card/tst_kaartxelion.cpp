#include "LogVanger.h"
#include "NepCentrum.h"
#include "NepWorkspace.h"
#include "TestOmgeving.h"
#include "VensterProgramma.h"
#include "card/KaartBediening.h"
#include "card/KaartDiensten.h"
#include "platform/linux/AtspiAccessibility.h"
#include "sources/Kijkritme.h"
#include "sources/XelionVenster.h"

#include <QRegularExpression>
#include <QTest>

namespace {

const QString xelion = QStringLiteral("nl.xelion.xelion8");
const QString programma = QStringLiteral("nepvenster-kaart");

} // namespace

// A call in a window served on the test desktop's accessibility bus, through
// the real backend and watcher, into the coordinator and back out of the
// card's buttons as a press in that window.
class TestKaartXelion : public QObject {
    Q_OBJECT

    struct Opstelling : NepCentrum {
        NepPanel panel;
        NepWorkspace workspace;
        std::unique_ptr<AtspiAccessibility> ax;
        std::unique_ptr<XelionVenster> venster;
        std::unique_ptr<KaartDiensten> diensten;
        QStringList events;

        explicit Opstelling(Klok& kijkKlok = Klok::systeem())
        {
            AtspiAccessibility::Opties o;
            o.identiteiten = {{xelion, {}, {programma}}};
            ax = std::make_unique<AtspiAccessibility>(o);
            workspace.lopend = {xelion};
            maak(&panel);
            venster = std::make_unique<XelionVenster>(*ax, workspace, kijkKlok);
            venster->onEvent = [this](const ElevateEvent& e) {
                events << beschrijving(e);
                cc->verwerk(e);
            };
            KaartDiensten::Bronnen b;
            b.cc = cc.get();
            b.panel = &panel;
            b.klok = &klok;
            b.xelion = venster.get();
            b.toegang = [this] { return ax->laatstVertrouwd(); };
            diensten = std::make_unique<KaartDiensten>(std::move(b));
        }
    };

private Q_SLOTS:
    void initTestCase() { VEREIS_DIENST(ToegankelijkheidsBus); }

    void gesprekHeenEnTerug()
    {
        VensterProgramma venster(programma);
        QVERIFY2(venster.start(), qPrintable(venster.fout()));
        Opstelling o;
        o.venster->start();
        QTRY_COMPARE_WITH_TIMEOUT(o.events.size(), 1, 20000);
        static const QRegularExpression ringing(QString::fromLatin1(
            R"re(^ringing\(callID: "(xelion-[0-9A-F]{8})", number: "\+31612345678", displayName: nil, huntGroup: nil\)$)re"));
        const auto m = ringing.match(o.events.first());
        QVERIFY2(m.hasMatch(), qPrintable(o.events.first()));
        const QString id = m.captured(1);
        QCOMPARE(o.venster->status(), VensterBron::Status::luistert);
        QCOMPARE(o.venster->beschikbaar(), (QSet<ElevateActie>{ElevateActie::opnemen, ElevateActie::weigeren}));

        // The card's answer button presses the window's.
        KaartBediening kaart(*o.diensten);
        kaart.setOpPanel(true);
        kaart.setLijn(o.cc->lijnen().value(id));
        {
            LogVanger log;
            kaart.bedien(QStringLiteral("opnemen"));
            QTRY_VERIFY_WITH_TIMEOUT(venster.uitvoer().contains(QStringLiteral("gedrukt Opnemen")), 20000);
            QTRY_COMPARE_WITH_TIMEOUT(log.regels(QStringLiteral("[xelion] opnemen")),
                                      QStringList{"[xelion] opnemen in Xelion: ingedrukt"}, 20000);
        }
        QVERIFY(!kaart.toegangNodig());

        QVERIFY(venster.stuur(QStringLiteral("timer 0:01")));
        QVERIFY(venster.stuur(QStringLiteral("knoppen Ophangen")));
        QTRY_COMPARE_WITH_TIMEOUT(o.events.size(), 2, 20000);
        QCOMPARE(o.events.at(1), QStringLiteral("answered(callID: \"%1\")").arg(id));
        QTRY_COMPARE_WITH_TIMEOUT(o.venster->beschikbaar(), QSet<ElevateActie>{ElevateActie::ophangen}, 20000);
        QCOMPARE(o.cc->lijnen().value(id).staat, Lijn::Staat::inGesprek);

        QVERIFY(venster.stuur(QStringLiteral("venster uit")));
        QTRY_COMPARE_WITH_TIMEOUT(o.events.size(), 3, 20000);
        QCOMPARE(o.events.at(2), QStringLiteral("ended(callID: \"%1\")").arg(id));
        QVERIFY(o.venster->beschikbaar().isEmpty());
        QVERIFY(!venster.uitvoer().contains(QStringLiteral("GetAll ontvangen")));
    }

    // Without Xelion the watcher rests; the desktop telling of an app that
    // joins its bus wakes it, and the window started then is seen on the next
    // beat. Its clock stands still but for those beats: resting unwoken, it
    // would not look again before its slow beat.
    void naRustGewekt()
    {
        VirtueleKlok klok;
        Opstelling o(klok);
        o.workspace.lopend = {};
        o.venster->start();
        // Its first look, handed in first, has come back once this has.
        bool gekeken = false;
        o.ax->vraag(
            o.venster.get(), [] { return 0; }, [&gekeken](int) { gekeken = true; });
        QTRY_VERIFY_WITH_TIMEOUT(gekeken, 20000);
        QCOMPARE(o.venster->status(), VensterBron::Status::geenApp);
        const auto voor = o.ax->appStand();
        QVERIFY(voor);

        VensterProgramma venster(programma);
        QVERIFY2(venster.start(), qPrintable(venster.fout()));
        QTRY_VERIFY_WITH_TIMEOUT(*o.ax->appStand() > *voor, 20000);
        o.workspace.lopend = {xelion};
        const qint64 slaapTot = klok.monotoon() + Kijkritme::inRust.count() - XelionVenster::interval.count();
        // One beat at a time, up to just before the slow beat; a look begun
        // by then is waited for.
        QTRY_VERIFY_WITH_TIMEOUT(!o.events.isEmpty()
                                     || (klok.monotoon() < slaapTot && (klok.vooruit(XelionVenster::interval), false)),
                                 60000);
        QCOMPARE(o.events.size(), 1);
        QVERIFY2(o.events.first().startsWith(QLatin1String("ringing(")), qPrintable(o.events.first()));
        QCOMPARE(o.venster->status(), VensterBron::Status::luistert);
    }
};

QTEST_MAIN(TestKaartXelion)
#include "tst_kaartxelion.moc"
