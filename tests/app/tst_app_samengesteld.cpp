#include "AppProces.h"
#include "OpBeeldscherm.h"
#include "TestOmgeving.h"
#include "XdoTool.h"
#include "panel/CallerPanelController.h"
#include "platform/Bureaublad.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

// The app's panel on a desktop with a compositing manager (xcompmgr), over
// a white window, as a person sees it: clicks beside the card reach the
// window below, and the card's shadow fades out before the panel's edge.
class TestAppSamengesteld : public QObject {
    Q_OBJECT

    static constexpr int panelRand = CallerPanelController::rand;

    QProcess m_samensteller;
    QProcess m_klikvenster;
    QByteArray m_klikken;

    // The panel window of `app` while it is mapped: its frame; empty when not.
    static QRect panel(AppProces& app)
    {
        const QString id = XdoTool::vraag({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                           QStringLiteral("--pid"), QString::number(app.proces().processId()),
                                           QStringLiteral("--name"), QStringLiteral("^Velmor Call$")})
                               .section(QLatin1Char('\n'), 0, 0);
        return id.isEmpty() ? QRect() : XdoTool::geometrie(id);
    }

    // Starts the app with "weergave" set and rings a call; `kaart` is where
    // the card then stands.
    void startMetKaart(AppProces& app, const QByteArray& weergave, QRect& kaart)
    {
        app.zetInstellingen("[General]\nweergave=" + weergave + "\n");
        QVERIFY(app.metSysteemvak());
        QVERIFY(app.start());
        QVERIFY(app.wachtTotGevolgd());
        app.schrijf("[CallPresentationStateService] addIncomingCall;{\"incomingCall\":{\"callID\":\"17\","
                    "\"phoneNumber\":\"+31612345678\",\"displayName\":\"Piet Mulder\"}}");
        QVERIFY2(app.wachtOp(QStringLiteral("[panel] toon 17")), qPrintable(app.regels().join(QLatin1Char('\n'))));
        QTRY_VERIFY_WITH_TIMEOUT(!panel(app).isEmpty(), AppProces::limietMs);
        // Slid in (420 ms on the app's clock), and its height settled.
        QVERIFY(app.wachtTotAppTijd(app.tijdVan(QStringLiteral("[panel] toon 17"))->addMSecs(1000)));
        QRect venster;
        QVERIFY(QTest::qWaitFor(
            [&] {
                const QRect eerder = venster;
                venster = panel(app);
                return !venster.isEmpty() && venster == eerder;
            },
            AppProces::limietMs));
        // The panel reaches up to the screen's top edge only: the card hangs 12 below it.
        kaart = venster.adjusted(panelRand, CallerPanelController::schermMarge, -panelRand, -panelRand);
    }

    // The next click the white window reports.
    QPoint volgendeKlik()
    {
        QDeadlineTimer binnen(AppProces::limietMs);
        while (!m_klikken.contains('\n') && !binnen.hasExpired()) {
            m_klikvenster.waitForReadyRead(200);
            m_klikken += m_klikvenster.readAllStandardOutput();
        }
        const int eind = m_klikken.indexOf('\n');
        if (eind < 0)
            return {-1, -1};
        const QList<QByteArray> w = m_klikken.left(eind).split(' ');
        m_klikken.remove(0, eind + 1);
        return w.size() == 3 && w[0] == "klik" ? QPoint(w[1].toInt(), w[2].toInt()) : QPoint(-1, -1);
    }

    static void klik(QPoint p)
    {
        XdoTool::vraag({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()),
                        QStringLiteral("click"), QStringLiteral("1")});
    }

private Q_SLOTS:
    void initTestCase()
    {
        VEREIS_DIENST(Beeldscherm);
        m_klikvenster.start(QCoreApplication::applicationDirPath() + QStringLiteral("/klikvenster"));
        QVERIFY(m_klikvenster.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT((m_klikken += m_klikvenster.readAllStandardOutput()).contains("klaar\n"),
                                 AppProces::limietMs);
        m_klikken.clear();
        m_samensteller.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_samensteller.start(QStringLiteral("xcompmgr"), {});
        QVERIFY2(m_samensteller.waitForStarted(), "xcompmgr is missing (scripts/install-deps installs it)");
        QTRY_VERIFY_WITH_TIMEOUT(Bureaublad::systeem().samengesteld(), AppProces::limietMs);
    }

    void cleanupTestCase()
    {
        m_samensteller.kill();
        m_samensteller.waitForFinished();
        m_klikvenster.kill();
        m_klikvenster.waitForFinished();
    }

    // A click on the card stays with the panel; clicks 10 points beside it,
    // on the panel's transparent margin, land on the window below.
    void klikNaastDeKaart()
    {
        AppProces app(QStringLiteral("xcb"));
        QRect kaart;
        startMetKaart(app, "licht", kaart);
        if (QTest::currentTestFailed())
            return;
        const QList<QPoint> ernaast = {
            {kaart.left() - 10, kaart.top() + 40},
            {kaart.center().x(), kaart.bottom() + 10},
            {kaart.left() + 30, kaart.top() - 10},
            {kaart.left() - 8, kaart.bottom() + 8},
        };
        for (const QPoint& p : ernaast) {
            // First on the card (the avatar): the white window hears nothing
            // of it, so the first click it reports is the one beside the card.
            klik(kaart.topLeft() + QPoint(40, 74));
            klik(p);
            QCOMPARE(volgendeKlik(), p);
        }
    }

    void geenRandOmDeSchaduw_data()
    {
        QTest::addColumn<QByteArray>("weergave");
        QTest::newRow("light") << QByteArray("licht");
        QTest::newRow("dark") << QByteArray("donker");
    }
    // A picture of the screen around the panel over the white window: the
    // shadow shows under the card and has faded to white at the panel's edge.
    void geenRandOmDeSchaduw()
    {
        QFETCH(QByteArray, weergave);
        AppProces app(QStringLiteral("xcb"));
        QRect kaart;
        startMetKaart(app, weergave, kaart);
        if (QTest::currentTestFailed())
            return;
        const QRect venster = kaart.adjusted(-panelRand, -CallerPanelController::schermMarge, panelRand, panelRand);
        const QRect opScherm = venster & QGuiApplication::primaryScreen()->geometry();
        const QImage beeld = QGuiApplication::primaryScreen()
                                 ->grabWindow(0, opScherm.x(), opScherm.y(), opScherm.width(), opScherm.height())
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        const QString pad =
            QDir::temp().filePath(QStringLiteral("velmor-schaduw-%1.png").arg(QString::fromLatin1(weergave)));
        beeld.save(pad);
        qInfo("the screen around the panel: %s", qPrintable(pad));

        const auto donkerte = [&beeld, &opScherm](QPoint schermPunt) {
            const QRgb k = beeld.pixel(schermPunt - opScherm.topLeft());
            return 255 - std::min({qRed(k), qGreen(k), qBlue(k)});
        };
        // The shadow is there, just under the card.
        QVERIFY2(donkerte({kaart.center().x(), kaart.bottom() + 12}) >= 4, qPrintable(pad));
        // The panel's edges that lie inside the screen: white, not one step
        // darker. One on the screen's own edge (the top) cuts nothing off.
        const QRect scherm = QGuiApplication::primaryScreen()->geometry();
        int donkerst = 0;
        for (int x = opScherm.left(); x <= opScherm.right(); ++x) {
            if (venster.bottom() < scherm.bottom())
                donkerst = std::max(donkerst, donkerte({x, venster.bottom()}));
            if (venster.top() > scherm.top())
                donkerst = std::max(donkerst, donkerte({x, venster.top()}));
        }
        for (int y = opScherm.top(); y <= opScherm.bottom(); ++y) {
            if (venster.left() > scherm.left())
                donkerst = std::max(donkerst, donkerte({venster.left(), y}));
            if (venster.right() < scherm.right())
                donkerst = std::max(donkerst, donkerte({venster.right(), y}));
        }
        QVERIFY2(donkerst == 0,
                 qPrintable(QStringLiteral("%1 steps darker than white at the edge: %2").arg(donkerst).arg(pad)));
    }
};

VELMOR_OP_BEELDSCHERM_MAIN(TestAppSamengesteld)

#include "tst_app_samengesteld.moc"
