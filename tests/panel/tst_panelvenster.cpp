#include "NepBureaublad.h"
#include "NepPanelVenster.h"
#include "NepSchermen.h"
#include "OpBeeldscherm.h"
#include "TestOmgeving.h"
#include "calls/CallCenter.h"
#include "diagnostics/StilstaandeAnimaties.h"
#include "panel/CallerPanel.h"
#include "panel/CallerPanelController.h"
#include "panel/KaartPlaats.h"
#include "panel/PanelState.h"
#include "theme/Rol.h"
#include "theme/Schaduw.h"

#include "platform/Bureaublad.h"

#include <QEasingCurve>
#include <QGuiApplication>
#include <QProcess>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVariantAnimation>

// The panel's real window on the X display: the card reports itself from
// the start, the window's shape follows the desktop, and the window system's
// late reports of our own moves are not taken for the user's drags.
class TestPanelVenster : public QObject {
    Q_OBJECT

    struct Opstelling {
        PanelState state;
        NepBureaublad bureaublad;
        QList<qreal> hoogtes;
        QList<bool> verplaatsingen;
        std::unique_ptr<CallerPanel> venster;

        Opstelling()
        {
            PanelVenster::Meldingen m;
            m.hoogte = [this](qreal h) { hoogtes.append(h); };
            m.verplaatst = [this](bool naSlepen) { verplaatsingen.append(naSlepen); };
            venster = std::make_unique<CallerPanel>(state, bureaublad, std::move(m));
        }
    };

    static QList<Schaduw*> alleSchaduwen(QQuickItem* item)
    {
        QList<Schaduw*> uit;
        if (auto* s = qobject_cast<Schaduw*>(item))
            uit.append(s);
        for (QQuickItem* kind : item->childItems())
            uit += alleSchaduwen(kind);
        return uit;
    }

private Q_SLOTS:
    void initTestCase()
    {
        VEREIS_DIENST(Beeldscherm);
        // As the app draws.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }

    void kaartMeldtZichBijHetMaken()
    {
        Opstelling o;
        // No line on the panel: the clear strip of 20.
        QVERIFY(!o.hoogtes.isEmpty());
        QCOMPARE(o.hoogtes.last(), 20);
        QCOMPARE(o.venster->flags()
                     & (Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
                 Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    }

    void vorm()
    {
        Opstelling o;
        o.venster->zetFrame(QRect(300, 200, CallerPanelController::panelBreedte, 20 + 2 * CallerPanelController::rand));
        o.venster->naarVoren();
        QVERIFY(QTest::qWaitForWindowExposed(o.venster.get()));
        QCOMPARE(o.bureaublad.opElk, 1);

        // Without a compositor: opaque in the card colour, cut to the card.
        QCOMPARE(o.venster->color(), Rol::bgDefault.licht);
        // The window's margin above the card stops at the screen's top.
        o.state.zetMarges(CallerPanelController::schermMarge, CallerPanelController::rand);
        o.state.zetIngeschoven(true);
        const QRect kaart(CallerPanelController::rand, CallerPanelController::schermMarge, 440, 20);
        QTRY_COMPARE(o.venster->mask().boundingRect(), kaart);
        QVERIFY2(!o.venster->mask().contains(kaart.topLeft()), "rounded corners");
        QVERIFY(o.venster->mask().contains(kaart.center()));
        o.venster->zetDonker(true);
        QCOMPARE(o.venster->color(), Rol::bgDefault.donker);

        // Only the card takes clicks.
        QCOMPARE(o.bureaublad.invoer, o.venster->mask());
        // The shadows would fall outside the shape: none are drawn.
        const QList<Schaduw*> schaduwen = alleSchaduwen(o.venster->contentItem());
        QVERIFY(!schaduwen.isEmpty());
        for (const Schaduw* s : schaduwen)
            QVERIFY(!s->isVisible());

        // A compositor that started since: transparent, unshaped, and still
        // only the card's rounded rectangle takes clicks; the margin where
        // its shadow falls lets them through to the window below.
        o.bureaublad.samen = true;
        o.venster->naarVoren();
        QCOMPARE(o.venster->color(), QColor(Qt::transparent));
        QVERIFY(o.venster->mask().isEmpty());
        QCOMPARE(o.bureaublad.invoer.boundingRect(), kaart);
        QVERIFY2(!o.bureaublad.invoer.contains(kaart.topLeft()), "rounded corners");
        QVERIFY(o.bureaublad.invoer.contains(kaart.center()));
        for (const Schaduw* s : schaduwen)
            QVERIFY(s->isVisible());

        // The card slid out entirely still leaves a shape behind, never
        // none; nothing takes clicks.
        o.bureaublad.samen = false;
        o.venster->naarVoren();
        o.state.zetIngeschoven(false);
        QTRY_COMPARE(o.venster->mask().boundingRect(), QRect(0, 0, 1, 1));
        QVERIFY(o.bureaublad.invoer.isEmpty());
    }

    // The desktop's own answer: a compositing manager owns _NET_WM_CM_S<n>.
    void samenstellerHerkend()
    {
        Bureaublad& bureaublad = Bureaublad::systeem();
        QVERIFY2(!bureaublad.samengesteld(), "the test display runs without a compositor");
        QProcess samensteller;
        samensteller.start(QCoreApplication::applicationDirPath() + QStringLiteral("/samensteller"));
        QVERIFY(samensteller.waitForReadyRead(10000));
        QVERIFY(bureaublad.samengesteld());
        samensteller.kill();
        samensteller.waitForFinished();
        QTRY_VERIFY(!bureaublad.samengesteld());
    }

    void eigenVerplaatsingIsGeenSlepen()
    {
        Opstelling o;
        o.venster->zetFrame(QRect(300, 200, CallerPanelController::panelBreedte, 20 + 2 * CallerPanelController::rand));
        o.venster->naarVoren();
        QVERIFY(QTest::qWaitForWindowExposed(o.venster.get()));
        o.verplaatsingen.clear();
        o.venster->zetFrame(QRect(500, 300, CallerPanelController::panelBreedte, 20 + 2 * CallerPanelController::rand));
        // The window system reports the move after zetFrame has returned.
        QTRY_VERIFY(!o.verplaatsingen.isEmpty());
        QVERIFY(!o.verplaatsingen.contains(true));
        QCOMPARE(o.venster->frame().topLeft(), QPoint(500, 300));
    }

    // The window's first frame after it goes up already shows the card, one
    // frame into its slide, inside the window's shape: there is no frame
    // with nothing of the card for the user to wait through. The slide
    // waits for the window: the time the first card takes to make does not
    // eat into it. (Last: the demo line stays with the app's coordinator.)
    void eersteFrameToontDeKaart()
    {
        CallCenter::shared().demo(Lijn::Staat::overgaan, std::nullopt, {});
        StilstaandeAnimaties stil;
        Opstelling o;
        o.venster->zetFrame(QRect(300, 200, CallerPanelController::panelBreedte, 300));
        QSignalSpy frames(o.venster.get(), &QQuickWindow::frameSwapped);
        // Something else moves meanwhile, so the animation clock runs on
        // while the first card is made, as time does.
        QVariantAnimation elders;
        elders.setStartValue(0.0);
        elders.setEndValue(1.0);
        elders.setDuration(3'600'000);
        elders.start();
        // As the controller puts it up: shown, then slid in once the events
        // in hand are handled. The first card is made in steps, the app's
        // events handled in between; the window goes up once it is made.
        o.venster->naarVoren();
        QVERIFY(!o.venster->isVisible());
        bool tussendoor = false, nogNietOp = false;
        QTimer::singleShot(0, o.venster.get(), [&] { tussendoor = !o.venster->isVisible(); });
        QMetaObject::invokeMethod(
            &o.state,
            [&] {
                o.state.zetIngeschoven(true);
                // Time passes while the card is still being made: what has
                // started by now (once the events it posted, and theirs,
                // are handled) runs on.
                QCoreApplication::sendPostedEvents();
                QCoreApplication::sendPostedEvents();
                nogNietOp = !o.venster->isVisible();
                stil.vooruit(200);
            },
            Qt::QueuedConnection);
        QVERIFY(frames.wait(10000));
        QVERIFY(tussendoor);
        QVERIFY(nogNietOp);

        const QRect binnen = o.venster->mask().boundingRect() & QRect(QPoint(0, 0), o.venster->size());
        QVERIFY2(
            binnen.width() * binnen.height() >= 100,
            qPrintable(QStringLiteral("the shape shows %1 × %2 of the card").arg(binnen.width()).arg(binnen.height())));
        // Past the window's right edge by all but its first step, and
        // drawn: the shape holds more than the window's bare ground.
        QVERIFY(binnen.right() == o.venster->width() - 1);
        QVERIFY(binnen.width() < KaartMaat::breedte / 4);
        const QImage beeld = o.venster->grabWindow();
        const QRgb grond = Rol::bgDefault.licht.rgb();
        int getekend = 0;
        for (int y = binnen.top(); y <= binnen.bottom(); ++y)
            for (int x = binnen.left(); x <= binnen.right(); ++x)
                if (o.venster->mask().contains(QPoint(x, y)) && beeld.pixel(x, y) != grond)
                    ++getekend;
        QVERIFY2(getekend >= 100, qPrintable(QString::number(getekend)));

        // From there on the slide keeps its path and time: the spring's
        // curve over 420 ms, the first 16 of them taken before that frame.
        QEasingCurve veer(QEasingCurve::OutBack);
        veer.setOvershoot(0.6);
        const int binnenX = CallerPanelController::rand;
        const int buitenX = 2 * CallerPanelController::rand + KaartMaat::breedte;
        // Its animation ticks once the events in hand are handled, which a
        // frame may come before, and on a busy machine also the window
        // system's. The clock stands still meanwhile.
        QTest::qWait(100);
        for (int t = 16; t <= 480; t += 16) {
            const qreal verwacht = buitenX + (binnenX - buitenX) * veer.valueForProgress(std::min(1.0, t / 420.0));
            const int links = o.venster->mask().boundingRect().left();
            QVERIFY2(std::abs(links - verwacht) <= 1.0,
                     qPrintable(QStringLiteral("at %1 ms the card is at %2, not %3").arg(t).arg(links).arg(verwacht)));
            stil.vooruit(16);
        }
    }

    // Taken down while its first card was being made: it stays down.
    void wegVoorDeKaartGemaaktIs()
    {
        QVERIFY(CallCenter::shared().huidige());
        Opstelling o;
        o.venster->zetFrame(QRect(300, 200, CallerPanelController::panelBreedte, 300));
        KaartPlaats* plaats = nullptr;
        for (QQuickItem* kind : o.venster->contentItem()->childItems())
            if (!plaats)
                plaats = kind->findChild<KaartPlaats*>();
        QVERIFY(plaats);
        QSignalSpy gemaakt(plaats, &KaartPlaats::kaartGemaakt);
        o.venster->naarVoren();
        o.venster->verberg();
        QVERIFY(gemaakt.wait(10000));
        QCoreApplication::processEvents();
        QVERIFY(!o.venster->isVisible());
    }
};

VELMOR_OP_BEELDSCHERM_MAIN(TestPanelVenster)

#include "tst_panelvenster.moc"
