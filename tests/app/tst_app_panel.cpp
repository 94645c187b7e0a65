#include "PriveBus.h"
#include "TestOmgeving.h"
#include "panel/CallerPanelController.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>
#include <QTest>

// The app on an X display with a window manager, as a person sees it: a
// ringing call in the softphone's log brings the panel to the top right of
// the screen without taking the focus, and the panel goes away again after
// the call, but not while the pointer rests on it.
class TestAppPanel : public QObject {
    Q_OBJECT

    static constexpr int panelRand = CallerPanelController::rand;

    QTemporaryDir m_thuis;
    PriveBus m_bus;
    QTemporaryDir m_logs;
    QString m_log;
    QProcess m_app;
    QProcess m_focus;
    QByteArray m_uitvoer;

    static QString xdotool(const QStringList& args, int* code = nullptr)
    {
        // A search walks every window; one that another test closes in the
        // meantime makes it fail with an X error. Then it is asked again.
        for (int poging = 0;; ++poging) {
            QProcess p;
            p.start(QStringLiteral("xdotool"), args);
            p.waitForFinished(15000);
            if (!p.readAllStandardError().contains("X Error") || poging == 10) {
                if (code)
                    *code = p.exitCode();
                return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
            }
        }
    }

    // The app's panel window while it is mapped; empty when it is not.
    QString panel() const
    {
        int code = 0;
        const QString ids = xdotool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                                     QStringLiteral("--pid"), QString::number(m_app.processId()),
                                     QStringLiteral("--name"), QStringLiteral("^Velmor Call$")},
                                    &code);
        return code == 0 ? ids.section(QLatin1Char('\n'), 0, 0) : QString();
    }

    static QRect geometrie(const QString& venster)
    {
        QRect r;
        for (const QString& regel : xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), venster})
                                        .split(QLatin1Char('\n'))) {
            const QString sleutel = regel.section(QLatin1Char('='), 0, 0);
            const int waarde = regel.section(QLatin1Char('='), 1).toInt();
            if (sleutel == QLatin1String("X"))
                r.moveLeft(waarde);
            else if (sleutel == QLatin1String("Y"))
                r.moveTop(waarde);
            else if (sleutel == QLatin1String("WIDTH"))
                r.setWidth(waarde);
            else if (sleutel == QLatin1String("HEIGHT"))
                r.setHeight(waarde);
        }
        return r;
    }

    void schrijf(const QByteArray& regel)
    {
        QFile f(m_log);
        QVERIFY(f.open(QIODevice::Append));
        f.write("2025-03-04 09:00:00.000;info;" + regel + '\n');
    }
    static QByteArray ring(const QByteArray& id)
    {
        // (No raw string: moc loses the class after one that ends in a quote.)
        return "[CallPresentationStateService] addIncomingCall;{\"incomingCall\":{\"callID\":\"" + id
            + "\",\"phoneNumber\":\"+31612345678\",\"displayName\":\"Piet Mulder\"}}";
    }
    bool gelogd(const QString& tekst)
    {
        m_uitvoer += m_app.readAllStandardOutput();
        return QString::fromUtf8(m_uitvoer).contains(tekst);
    }

private Q_SLOTS:
    void initTestCase()
    {
        VEREIS_DIENST(Beeldscherm);
        // A short auto-hide keeps the test short.
        const QString conf = m_thuis.filePath(QStringLiteral("config/Velmor/Velmor Call.conf"));
        QDir().mkpath(QFileInfo(conf).absolutePath());
        QFile f(conf);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[General]\nsluitNaSeconden=1\n");
        f.close();
        m_log = m_logs.filePath(QStringLiteral("log-2025-03-04.csv"));
        schrijf("[AppService] starting;{}");

        // Someone is typing in another window.
        xdotool({QStringLiteral("mousemove"), QStringLiteral("200"), QStringLiteral("800")});
        m_focus.start(QCoreApplication::applicationDirPath() + QStringLiteral("/focusvenster"),
                      {QStringLiteral("velmor-focus")});
        QVERIFY(m_focus.waitForStarted());
        QString focusVenster;
        QTRY_VERIFY_WITH_TIMEOUT(!(focusVenster = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                           QStringLiteral("--name"), QStringLiteral("^velmor-focus$")}))
                                      .isEmpty(),
                                 10000);
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), focusVenster});
        QTRY_COMPARE_WITH_TIMEOUT(xdotool({QStringLiteral("getwindowfocus")}), focusVenster, 5000);

        // A desktop with a tray, on a bus of this test's own.
        QVERIFY(m_bus.startSysteemvak());
        auto env = TestOmgeving::appOmgeving(m_thuis.path());
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus.adres());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("VELMOR_CALL_ELEVATE_LOGS"), m_logs.path());
        m_app.setProcessEnvironment(env);
        m_app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_app.start(QStringLiteral(VELMOR_CALL_PROGRAMMA), {});
        QVERIFY(m_app.waitForStarted());

        // The watcher reads from the end of the file it first sees: repeat
        // the first ringing record until it has picked the file up.
        QDeadlineTimer binnen(15000);
        while (!gelogd(QStringLiteral("[panel] toon 17")) && !binnen.hasExpired()) {
            schrijf(ring("17"));
            QTest::qWait(300);
        }
        QVERIFY2(gelogd(QStringLiteral("[panel] toon 17")), m_uitvoer.constData());
    }

    void cleanup()
    {
        if (QTest::currentTestFailed())
            qWarning("the app logged:\n%s", (m_uitvoer + m_app.readAllStandardOutput()).constData());
    }

    void cleanupTestCase()
    {
        m_app.kill();
        m_app.waitForFinished();
        m_focus.kill();
        m_focus.waitForFinished();
    }

    void rinkelendAanDeRechterbovenkant()
    {
        QString venster;
        QTRY_VERIFY_WITH_TIMEOUT(!(venster = panel()).isEmpty(), 15000);
        const QStringList scherm = xdotool({QStringLiteral("getdisplaygeometry")}).split(QLatin1Char(' '));
        const int breedte = scherm.value(0).toInt();
        // The card 12 inside the top right corner, in a panel the margin larger.
        QTRY_COMPARE_WITH_TIMEOUT(geometrie(venster).topLeft(), QPoint(breedte - 12 - 440 - panelRand, 12 - panelRand),
                                  5000);
        QCOMPARE(geometrie(venster).width(), 440 + 2 * panelRand);
        // Above other windows, on every workspace, out of the task bar.
        const auto eigenschap = [&venster](const char* naam) {
            QProcess p;
            p.start(QStringLiteral("xprop"), {QStringLiteral("-id"), venster, QString::fromLatin1(naam)});
            p.waitForFinished(5000);
            return QString::fromUtf8(p.readAllStandardOutput());
        };
        QTRY_VERIFY_WITH_TIMEOUT(eigenschap("_NET_WM_DESKTOP").contains(QLatin1String("4294967295")), 5000);
        const QString staat = eigenschap("_NET_WM_STATE");
        QVERIFY2(staat.contains(QLatin1String("_NET_WM_STATE_ABOVE")), qPrintable(staat));
        QVERIFY2(staat.contains(QLatin1String("_NET_WM_STATE_SKIP_TASKBAR")), qPrintable(staat));
        QCOMPARE(xdotool({QStringLiteral("getwindowfocus")}),
                 xdotool({QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^velmor-focus$")}));
    }

    void onbeantwoordWeg()
    {
        schrijf(R"([CallPresentationStateService] endCall;{"callID":"17"})");
        QTRY_VERIFY_WITH_TIMEOUT(panel().isEmpty(), 15000);
    }

    void blijftOnderDeMuis()
    {
        // The pointer rests where the card will slide in.
        const int breedte = xdotool({QStringLiteral("getdisplaygeometry")}).section(QLatin1Char(' '), 0, 0).toInt();
        xdotool({QStringLiteral("mousemove"), QString::number(breedte - 12 - 440 + 300), QStringLiteral("39")});
        schrijf(ring("18"));
        schrijf(
            R"([CallPresentationStateService] call replaced;{"callID":"18","oldType":"incoming","newType":"answered"})");
        QTRY_VERIFY_WITH_TIMEOUT(!panel().isEmpty(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(gelogd(QStringLiteral("[panel] getoond voor 18")), 5000);
        schrijf(R"([CallPresentationStateService] endCall;{"callID":"18"})");
        QTRY_VERIFY_WITH_TIMEOUT(gelogd(QStringLiteral(R"([elevate] ended(callID: "18"))")), 5000);
        // Two auto-hide delays pass with the pointer on the card.
        QTest::qWait(2500);
        QVERIFY(!panel().isEmpty());

        xdotool({QStringLiteral("mousemove"), QStringLiteral("200"), QStringLiteral("800")});
        QTRY_VERIFY_WITH_TIMEOUT(panel().isEmpty(), 15000);
        QCOMPARE(xdotool({QStringLiteral("getwindowfocus")}),
                 xdotool({QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^velmor-focus$")}));
    }

    void gesleeptePlekBlijft()
    {
        schrijf(ring("19"));
        QString venster;
        QTRY_VERIFY_WITH_TIMEOUT(!(venster = panel()).isEmpty(), 15000);
        QTest::qWait(600); // slid in
        const QRect voor = geometrie(venster);
        const int x = voor.x() + panelRand + 300;
        const int y = voor.y() + panelRand + 27;
        xdotool({QStringLiteral("mousemove"), QString::number(x), QString::number(y)});
        xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
        // Small steps until the window follows (the drag must pass its
        // threshold and reach the window manager), then the rest of the way.
        QPoint muis(x, y);
        for (int stap = 0; stap < 50 && geometrie(venster).topLeft() == voor.topLeft(); ++stap) {
            muis += QPoint(-4, 3);
            xdotool({QStringLiteral("mousemove"), QString::number(muis.x()), QString::number(muis.y())});
            QTest::qWait(50);
        }
        for (int stap = 1; stap <= 10; ++stap) {
            xdotool({QStringLiteral("mousemove"), QString::number(muis.x() - 30 * stap),
                     QString::number(muis.y() + 20 * stap)});
            QTest::qWait(30);
        }
        QTest::qWait(200);
        xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
        QTRY_VERIFY_WITH_TIMEOUT(geometrie(venster).x() < voor.x() - 200, 5000);
        QTest::qWait(300);
        const QPoint gesleept = geometrie(venster).topLeft();
        QVERIFY2(gesleept.y() > voor.y() + 120,
                 qPrintable(QStringLiteral("at %1,%2").arg(gesleept.x()).arg(gesleept.y())));
        xdotool({QStringLiteral("mousemove"), QStringLiteral("200"), QStringLiteral("800")});

        // The next call's panel opens where the user put it.
        schrijf(R"([CallPresentationStateService] endCall;{"callID":"19"})");
        QTRY_VERIFY_WITH_TIMEOUT(panel().isEmpty(), 15000);
        schrijf(ring("20"));
        QTRY_VERIFY_WITH_TIMEOUT(!(venster = panel()).isEmpty(), 15000);
        QTest::qWait(300);
        QCOMPARE(geometrie(venster).topLeft(), gesleept);
    }
};

QTEST_GUILESS_MAIN(TestAppPanel)
#include "tst_app_panel.moc"
