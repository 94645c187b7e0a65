#include "NepBureaublad.h"
#include "NepPanelVenster.h"
#include "NepSchermen.h"
#include "OpBeeldscherm.h"
#include "TestOmgeving.h"
#include "panel/CallerPanel.h"
#include "panel/CallerPanelController.h"
#include "panel/PanelState.h"
#include "theme/Rol.h"

#include "platform/Bureaublad.h"

#include <QGuiApplication>
#include <QProcess>
#include <QTest>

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

private Q_SLOTS:
    void initTestCase() { VEREIS_DIENST(Beeldscherm); }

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
};

VELMOR_OP_BEELDSCHERM_MAIN(TestPanelVenster)

#include "tst_panelvenster.moc"
