/*
 * Checks that pressing a card button types the matching hotkey on the X display, and that nothing
 * is typed when a condition for it fails. A helper process holds the hotkeys and prints a line for
 * what it receives; these lines collect in one list that the tests share. Each test builds a fresh
 * setup, plays call events into the coordinator, presses a card button and then compares the
 * received lines. The helper must have reported ready before the first press.
 */
#include "LogVanger.h"
#include "NepCentrum.h"
#include "NepKeyEvents.h"
#include "NepWorkspace.h"
#include "TestOmgeving.h"
#include "card/KaartBediening.h"
#include "card/KaartDiensten.h"
#include "platform/KeyEvents.h"
#include "sources/ElevateBediening.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

// The card's buttons on an Elevate line, through the real XTest backend, with
// a program holding Elevate's hotkeys on the test display as Elevate would.
class TestKaartSneltoetsen : public QObject {
    Q_OBJECT

    QProcess m_vanger;
    // Filled only while the event loop runs, so a test has to wait with a QTRY macro or
    // ontvangenTotNu() before it reads this.
    QStringList m_ontvangen;

    // Everything the holder received before a marker press, which it holds
    // too: X delivers in order, so nothing typed before it can still come.
    QStringList ontvangenTotNu()
    {
        KeyEvents::systeem().druk(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z);
        const QString merk = QStringLiteral("neer Control+Shift+Z");
        // The QTRY macro returns without a value on failure, which this function cannot do, hence
        // the lambda. After a timeout indexOf() gives -1 and mid(0, -1) returns the whole list.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(m_ontvangen.contains(merk), 20000); }();
        QStringList uit = m_ontvangen.mid(0, m_ontvangen.indexOf(merk));
        m_ontvangen.clear();
        return uit;
    }

    // The callbacks capture this, so an instance must stay where it was built. The KeyEvents
    // passed in is kept as a bare pointer and must outlive it.
    struct Opstelling : NepCentrum {
        NepPanel panel;
        NepWorkspace workspace;
        KeyEvents* toetsen;
        std::unique_ptr<KaartDiensten> diensten;

        explicit Opstelling(KeyEvents& t) : toetsen(&t)
        {
            maak(&panel);
            // Installed but not running: a test that wants Elevate running also fills lopend. The
            // callback reads the workspace at the press, so that may happen after construction.
            workspace.geinstalleerd = {QStringLiteral("net.serverdata.elevate")};
            KaartDiensten::Bronnen b;
            b.cc = cc.get();
            b.panel = &panel;
            b.klok = &klok;
            // As the app wires its own card.
            b.elevate = [this](ElevateActie a) {
                return ElevateBediening::doe(a, cc->elevateSneltoetsen(), *toetsen, workspace);
            };
            b.toegang = [this] { return toetsen->toegang(); };
            diensten = std::make_unique<KaartDiensten>(std::move(b));
        }

        // Looks the line up by call id, so the ring for that id has to be played first.
        std::unique_ptr<KaartBediening> kaart(const QString& id)
        {
            auto k = std::make_unique<KaartBediening>(*diensten);
            k->setOpPanel(true);
            k->setLijn(cc->lijnen().value(id));
            return k;
        }
    };

private Q_SLOTS:
    void initTestCase()
    {
        VEREIS_DIENST(Beeldscherm);
        QVERIFY2(KeyEvents::systeem().toegang(), qPrintable(KeyEvents::systeem().ontbreekt()));
        connect(&m_vanger, &QProcess::readyReadStandardOutput, this, [this] {
            // One signal can bring several lines or half of one; the loop takes the complete ones
            // and leaves the rest for the next signal.
            while (m_vanger.canReadLine())
                m_ontvangen.append(QString::fromUtf8(m_vanger.readLine()).trimmed());
        });
        m_vanger.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_vanger.start(QCoreApplication::applicationDirPath() + QStringLiteral("/sneltoetsvanger"),
                       {QStringLiteral("A"), QStringLiteral("D"), QStringLiteral("H"), QStringLiteral("Z")});
        QTRY_VERIFY_WITH_TIMEOUT(m_ontvangen.contains(QStringLiteral("klaar")), 20000);
        // Drops "klaar", which would otherwise show up in the first comparison.
        m_ontvangen.clear();
    }
    void cleanupTestCase()
    {
        m_vanger.kill();
        m_vanger.waitForFinished();
    }

    // "Weigeren" types Control+Shift+D once, and only while Elevate holds
    // that hotkey and runs.
    void weigeren_data()
    {
        QTest::addColumn<bool>("geregistreerd");
        QTest::addColumn<bool>("draait");
        QTest::addColumn<QStringList>("ontvangen");
        QTest::addColumn<QString>("log");

        // One press gives two lines, down and up, so a hotkey typed twice would fail the
        // comparison.
        QTest::newRow("registered, Elevate running")
            << true << true << QStringList{"neer Control+Shift+D", "op Control+Shift+D"}
            << "[elevate] sneltoets weigeren (toegang: true)";
        QTest::newRow("not registered") << false << true << QStringList{}
                                        << "[elevate] CommandOrControl+Shift+D is nu niet actief in Elevate";
        QTest::newRow("Elevate not running")
            << true << false << QStringList{} << "[elevate] Elevate draait niet; sneltoets weigeren niet verstuurd";
    }
    void weigeren()
    {
        QFETCH(bool, geregistreerd);
        QFETCH(bool, draait);
        QFETCH(QStringList, ontvangen);
        QFETCH(QString, log);

        Opstelling o(KeyEvents::systeem());
        if (draait)
            o.workspace.lopend = {QStringLiteral("net.serverdata.elevate")};
        o.speel(QStringLiteral("ring 17"));
        if (geregistreerd)
            o.speel(QStringLiteral("toets D"));
        auto k = o.kaart(QStringLiteral("17"));
        {
            // Scoped to the button press, and the comparison demands exactly one [elevate] line.
            LogVanger vanger;
            k->bedien(QStringLiteral("weigeren"));
            QCOMPARE(vanger.regels(QStringLiteral("[elevate]")), QStringList{log});
        }
        QCOMPARE(ontvangenTotNu(), ontvangen);
        QVERIFY(!k->toegangHint());
    }

    // A display without XTEST: nothing is typed, and the card points to the
    // access settings.
    void zonderXtest()
    {
        // Declared before the setup, which keeps a pointer to it.
        NepKeyEvents zonder;
        zonder.xtest = false;
        Opstelling o(zonder);
        o.workspace.lopend = {QStringLiteral("net.serverdata.elevate")};
        o.speel(QStringLiteral("ring 17; toets D; toets A"));
        auto k = o.kaart(QStringLiteral("17"));
        // Both hotkeys are registered, so both buttons are offered even though typing is
        // impossible.
        QCOMPARE(k->knoppen(), (QStringList{QStringLiteral("weigeren"), QStringLiteral("opnemen")}));
        k->bedien(QStringLiteral("weigeren"));
        QVERIFY(k->toegangNodig());
        QVERIFY(k->toegangHint());
        QVERIFY(zonder.gedrukt.isEmpty());
        // The fake recorded no press; this also shows that nothing reached the real display by
        // another way.
        QCOMPARE(ontvangenTotNu(), QStringList{});
    }
};

QTEST_GUILESS_MAIN(TestKaartSneltoetsen)
#include "tst_kaartsneltoetsen.moc"
