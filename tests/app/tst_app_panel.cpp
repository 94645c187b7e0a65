#include "AppProces.h"
#include "TestOmgeving.h"
#include "XdoTool.h"
#include "panel/CallerPanelController.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRect>
#include <QTest>

#include <memory>

// The app on an X display with a window manager, as a person sees it: a
// ringing call in the softphone's log brings the panel to the top right of
// the screen without taking the focus, and the panel goes away again after
// the call, but not while the pointer rests on it. Every test has an app of
// its own, started fresh, with someone typing in another window.
class TestAppPanel : public QObject {
    Q_OBJECT

    static constexpr int limiet = AppProces::limietMs;
    static constexpr int panelRand = CallerPanelController::rand;

    QProcess m_focus;
    QString m_focusVenster;
    std::unique_ptr<AppProces> m_app;

    static void muisNaar(QPoint plek)
    {
        XdoTool::vraag({QStringLiteral("mousemove"), QString::number(plek.x()), QString::number(plek.y())});
    }

    // The app's panel window while it is mapped; empty when it is not.
    QString panel() const
    {
        int code = 0;
        const QString ids =
            XdoTool::vraag({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                            QStringLiteral("--pid"), QString::number(m_app->proces().processId()),
                            QStringLiteral("--name"), QStringLiteral("^Velmor Call$")},
                           &code);
        return code == 0 ? ids.section(QLatin1Char('\n'), 0, 0) : QString();
    }

    static QString eigenschap(const QString& venster, const char* naam)
    {
        QProcess p;
        p.start(QStringLiteral("xprop"), {QStringLiteral("-id"), venster, QString::fromLatin1(naam)});
        p.waitForFinished(limiet);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    static int schermBreedte()
    {
        return XdoTool::vraag({QStringLiteral("getdisplaygeometry")}).section(QLatin1Char(' '), 0, 0).toInt();
    }

    // Where the panel of a first call goes: the card 12 inside the top right
    // corner, in a panel the margin larger to the sides and below, and up to
    // the screen's top edge, no further (a window manager moves a window
    // that reaches above the screen).
    static QPoint rechtsBoven() { return {schermBreedte() - 12 - 440 - panelRand, 0}; }

    static QByteArray ring(const QByteArray& id)
    {
        // (No raw string: moc loses the class after one that ends in a quote.)
        return "[CallPresentationStateService] addIncomingCall;{\"incomingCall\":{\"callID\":\"" + id
            + "\",\"phoneNumber\":\"+31612345678\",\"displayName\":\"Piet Mulder\"}}";
    }
    static QByteArray einde(const QByteArray& id)
    {
        return "[CallPresentationStateService] endCall;{\"callID\":\"" + id + "\"}";
    }

    // Waits until the app's clock shows the call's card slid in (420 ms),
    // with some to spare.
    void wachtTotIngeschoven(const QString& id)
    {
        QVERIFY(m_app->wachtOp(QStringLiteral("[panel] toon ") + id));
        QVERIFY(m_app->wachtTotAppTijd(m_app->tijdVan(QStringLiteral("[panel] toon ") + id)->addMSecs(1000)));
    }

    // The panel leaves the focus where it was. Other tests' windows on the
    // shared display may take it meanwhile; the app's own windows never do.
    void focusNietBijDeApp()
    {
        const QString focus = XdoTool::vraag({QStringLiteral("getwindowfocus")});
        const QStringList vanDeApp = XdoTool::vraag({QStringLiteral("search"), QStringLiteral("--pid"),
                                                     QString::number(m_app->proces().processId())})
                                         .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(!focus.isEmpty() && !vanDeApp.contains(focus),
                 qPrintable(focus + QStringLiteral(" among ") + vanDeApp.join(QLatin1Char(' '))));
    }

private Q_SLOTS:
    void initTestCase()
    {
        VEREIS_DIENST(Beeldscherm);
        m_focus.start(QCoreApplication::applicationDirPath() + QStringLiteral("/focusvenster"),
                      {QStringLiteral("velmor-focus")});
        QVERIFY(m_focus.waitForStarted(limiet));
        QTRY_VERIFY_WITH_TIMEOUT(
            !(m_focusVenster = XdoTool::vraag({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                               QStringLiteral("--name"), QStringLiteral("^velmor-focus$")}))
                 .isEmpty(),
            limiet);
    }

    void init()
    {
        // Someone is typing in another window, the pointer far from the corner.
        muisNaar({200, 800});
        // Asked again until it holds; QTRY would evaluate this once more after
        // it held, and a window of another test may take the focus in between.
        QVERIFY(QTest::qWaitFor(
            [&] {
                XdoTool::vraag({QStringLiteral("windowactivate"), m_focusVenster});
                return XdoTool::vraag({QStringLiteral("getwindowfocus")}) == m_focusVenster;
            },
            limiet));

        m_app = std::make_unique<AppProces>(QStringLiteral("xcb"));
        // A short auto-hide keeps the test short.
        m_app->zetInstellingen("[General]\nsluitNaSeconden=1\n");
        QVERIFY(m_app->metSysteemvak());
        QVERIFY(m_app->start());
        QVERIFY2(m_app->wachtTotGevolgd(), qPrintable(m_app->regels().join(QLatin1Char('\n'))));
    }

    void cleanup()
    {
        if (QTest::currentTestFailed())
            qWarning("the app logged:\n%s", qPrintable(m_app->regels().join(QLatin1Char('\n'))));
        m_app.reset();
    }

    void cleanupTestCase()
    {
        m_focus.kill();
        m_focus.waitForFinished();
    }

    void rinkelendAanDeRechterbovenkant()
    {
        m_app->schrijf(ring("17"));
        QString venster;
        QTRY_VERIFY_WITH_TIMEOUT(!(venster = panel()).isEmpty(), limiet);
        QTRY_COMPARE_WITH_TIMEOUT(XdoTool::geometrie(venster).topLeft(), rechtsBoven(), limiet);
        QTRY_COMPARE_WITH_TIMEOUT(XdoTool::geometrie(venster).width(), 440 + 2 * panelRand, limiet);
        // Above other windows, on every workspace, out of the task bar.
        QTRY_VERIFY_WITH_TIMEOUT(eigenschap(venster, "_NET_WM_DESKTOP").contains(QLatin1String("4294967295")), limiet);
        QTRY_VERIFY_WITH_TIMEOUT(eigenschap(venster, "_NET_WM_STATE").contains(QLatin1String("_NET_WM_STATE_ABOVE")),
                                 limiet);
        QTRY_VERIFY_WITH_TIMEOUT(
            eigenschap(venster, "_NET_WM_STATE").contains(QLatin1String("_NET_WM_STATE_SKIP_TASKBAR")), limiet);
        focusNietBijDeApp();
    }

    void onbeantwoordWeg()
    {
        m_app->schrijf(ring("17"));
        QTRY_VERIFY_WITH_TIMEOUT(!panel().isEmpty(), limiet);
        m_app->schrijf(einde("17"));
        QTRY_VERIFY_WITH_TIMEOUT(panel().isEmpty(), limiet);
    }

    void blijftOnderDeMuis()
    {
        // The pointer rests where the card will slide in.
        const QPoint opKaart(schermBreedte() - 12 - 440 + 300, 39);
        muisNaar(opKaart);
        m_app->schrijf(ring("18"));
        m_app->schrijf(
            R"([CallPresentationStateService] call replaced;{"callID":"18","oldType":"incoming","newType":"answered"})");
        QTRY_VERIFY_WITH_TIMEOUT(!panel().isEmpty(), limiet);
        QVERIFY(m_app->wachtOp(QStringLiteral("[panel] getoond voor 18")));
        wachtTotIngeschoven(QStringLiteral("18"));
        // A nudge, so that the card under the resting pointer surely feels it.
        muisNaar(opKaart + QPoint(1, 0));
        muisNaar(opKaart);

        m_app->schrijf(einde("18"));
        const QString beeindigd = QStringLiteral(R"([elevate] ended(callID: "18"))");
        QVERIFY(m_app->wachtOp(beeindigd));
        // Two auto-hide delays pass on the app's own clock with the pointer on the card.
        QVERIFY(m_app->wachtTotAppTijd(m_app->tijdVan(beeindigd)->addSecs(2)));
        QVERIFY(!panel().isEmpty());

        muisNaar({200, 800});
        QTRY_VERIFY_WITH_TIMEOUT(panel().isEmpty(), limiet);
        focusNietBijDeApp();
    }

    void gesleeptePlekBlijft()
    {
        m_app->schrijf(ring("19"));
        QString venster;
        QTRY_VERIFY_WITH_TIMEOUT(!(venster = panel()).isEmpty(), limiet);
        const QPoint voor = rechtsBoven();
        QTRY_COMPARE_WITH_TIMEOUT(XdoTool::geometrie(venster).topLeft(), voor, limiet);
        wachtTotIngeschoven(QStringLiteral("19"));

        // Held on the card's title row, then moved until the drag passes its
        // threshold and the window manager has taken the window along.
        const QPoint vast = voor + QPoint(panelRand + 300, 12 + 27);
        muisNaar(vast);
        XdoTool::vraag({QStringLiteral("mousedown"), QStringLiteral("1")});
        int heen = 0;
        QVERIFY(QTest::qWaitFor(
            [&] {
                muisNaar(vast + (++heen % 2 ? QPoint(-12, 9) : QPoint(-16, 12)));
                return XdoTool::geometrie(venster).topLeft() != voor;
            },
            limiet));
        // The rest of the way; let go only once the window has followed.
        const QPoint doel = vast + QPoint(-330, 230);
        for (int stap = 1; stap <= 5; ++stap)
            muisNaar(vast + (doel - vast) * stap / 5);
        QPoint gesleept;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         const QPoint eerder = gesleept;
                         gesleept = XdoTool::geometrie(venster).topLeft();
                         return gesleept == eerder && gesleept.x() < voor.x() - 200 && gesleept.y() > voor.y() + 120;
                     },
                     limiet),
                 qPrintable(QStringLiteral("at %1,%2").arg(gesleept.x()).arg(gesleept.y())));
        // The pointer stays where it let go: the window manager may still be
        // moving the window along with it until it has seen the release.
        XdoTool::vraag({QStringLiteral("mouseup"), QStringLiteral("1")});
        // On a busy machine the window manager can lag behind the pointer:
        // two equal reads before the release may still be on the way. The
        // place counts once it holds across a round trip through the app,
        // which has then handled the moves too.
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         const QPoint eerder = XdoTool::geometrie(venster).topLeft();
                         if (!m_app->wachtTotAppTijd(QDateTime::currentDateTimeUtc()))
                             return false;
                         gesleept = XdoTool::geometrie(venster).topLeft();
                         return gesleept == eerder;
                     },
                     limiet),
                 qPrintable(QStringLiteral("at %1,%2").arg(gesleept.x()).arg(gesleept.y())));

        // The next call's panel opens where the user put it.
        m_app->schrijf(einde("19"));
        QTRY_VERIFY_WITH_TIMEOUT(panel().isEmpty(), limiet);
        m_app->schrijf(ring("20"));
        QTRY_VERIFY_WITH_TIMEOUT(!panel().isEmpty(), limiet);
        // Asked anew each time: the window first found may since have been
        // replaced by the one that stays.
        QTRY_COMPARE_WITH_TIMEOUT(XdoTool::geometrie(panel()).topLeft(), gesleept, limiet);
    }
};

QTEST_GUILESS_MAIN(TestAppPanel)
#include "tst_app_panel.moc"
