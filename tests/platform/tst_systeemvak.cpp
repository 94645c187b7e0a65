#include "PriveBus.h"
#include "platform/linux/LinuxSysteemvak.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

// The desktop's tray host as the app sees it, on a bus of the test's own: a
// StatusNotifierWatcher that comes after the app started, and goes again.
class TestSysteemvak : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void volgtEenWatcherDieLaterKomtEnGaat()
    {
        PriveBus bus;
        QVERIFY2(!bus.adres().isEmpty(), "dbus-daemon did not start");
        LinuxSysteemvak vak(bus.verbinding());
        QSignalSpy gewijzigd(&vak, &Systeemvak::aanwezigGewijzigd);
        // The first look finds nothing and says nothing.
        QTest::qWait(0);
        QVERIFY(!vak.aanwezig());

        QVERIFY(bus.startSysteemvak());
        QVERIFY(QTest::qWaitFor([&] { return vak.aanwezig(); }, 60'000));
        QCOMPARE(gewijzigd.size(), 1);

        bus.systeemvak().kill();
        QVERIFY(QTest::qWaitFor([&] { return !vak.aanwezig(); }, 60'000));
        QCOMPARE(gewijzigd.size(), 2);
    }
};

int main(int argc, char* argv[])
{
    // No X display: only the bus counts.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TestSysteemvak test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_systeemvak.moc"
