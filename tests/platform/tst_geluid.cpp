#include "TestOmgeving.h"
#include "platform/Geluid.h"

#include <QCoreApplication>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

// The bundled sound really reaches the audio server: listen on a sink of
// this test's own (other tests may play on the shared ones) while it plays.
class TestGeluid : public QObject {
    Q_OBJECT

    static int luidste(const QByteArray& s16)
    {
        int max = 0;
        const auto* p = reinterpret_cast<const qint16*>(s16.constData());
        for (qsizetype i = 0; i < s16.size() / 2; ++i)
            max = std::max(max, std::abs(int(p[i])));
        return max;
    }

private Q_SLOTS:
    void tinkKlinktOpDeUitvoer()
    {
        VEREIS_DIENST(Geluid);
        const QString sink = QStringLiteral("geluidtest%1").arg(QCoreApplication::applicationPid());
        QProcess laad;
        laad.start(QStringLiteral("pactl"), {"load-module", "module-null-sink", "sink_name=" + sink});
        QVERIFY(laad.waitForFinished() && laad.exitCode() == 0);
        const QString module = QString::fromUtf8(laad.readAllStandardOutput()).trimmed();
        auto opruimen = qScopeGuard([&] { QProcess::execute(QStringLiteral("pactl"), {"unload-module", module}); });
        qputenv("PULSE_SINK", sink.toUtf8());
        auto sinkTerug = qScopeGuard([] { qunsetenv("PULSE_SINK"); });

        QProcess luister;
        luister.start(
            QStringLiteral("parec"),
            {"-d", sink + ".monitor", "--raw", "--format=s16le", "--channels=1", "--rate=48000", "--latency-msec=20"});
        QVERIFY(luister.waitForStarted());
        QByteArray opgenomen;
        // Silence first: nothing plays before we ask. A fifth of a second of
        // it heard (48000 samples of 2 bytes a second), however long the
        // listener takes to deliver that.
        QVERIFY(QTest::qWaitFor(
            [&] {
                opgenomen += luister.readAllStandardOutput();
                return opgenomen.size() >= 48000 * 2 / 5;
            },
            60'000));
        QVERIFY(luidste(opgenomen) < 100);

        Geluid::systeem().speel(QStringLiteral("Tink"));
        QTRY_VERIFY_WITH_TIMEOUT((opgenomen += luister.readAllStandardOutput(), luidste(opgenomen) > 5000), 5000);
        luister.kill();
        luister.waitForFinished();
    }

    // An unknown name makes no stream and nothing is heard. On an audio
    // server of its own, so that every stream it sees is this process's; a
    // known sound played afterwards shows that a stream would have been seen.
    void onbekendGeluidDoetNiets()
    {
        VEREIS_DIENST(Geluid);
        QTemporaryDir map;
        const QString adres = QStringLiteral("unix:") + map.filePath(QStringLiteral("pa.sock"));
        QProcess server;
        auto env = QProcessEnvironment::systemEnvironment();
        // The session's own server holds the audio server's name on the bus.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
        env.remove(QStringLiteral("DISPLAY"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), map.path());
        env.insert(QStringLiteral("HOME"), map.path());
        server.setProcessEnvironment(env);
        server.setProcessChannelMode(QProcess::MergedChannels);
        server.start(QStringLiteral("pulseaudio"),
                     {"-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit", "--use-pid-file=no",
                      "--disable-shm=true",
                      "--load=module-native-protocol-unix auth-anonymous=1 socket=" + adres.mid(5),
                      "--load=module-null-sink sink_name=stil rate=48000 channels=1"});
        auto stop = qScopeGuard([&server] {
            server.kill();
            server.waitForFinished();
        });
        const auto pactl = [&adres](const QStringList& args) {
            QProcess p;
            p.start(QStringLiteral("pactl"), QStringList{"-s", adres} + args);
            return p.waitForFinished(15000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(pactl({"info"}), server.readAll().constData(), 15000);

        QProcess gebeurtenissen;
        gebeurtenissen.start(QStringLiteral("pactl"), {"-s", adres, "subscribe"});
        QByteArray gezien;
        const auto keer = [&](const QByteArray& wat) {
            gezien += gebeurtenissen.readAllStandardOutput();
            return gezien.count(wat);
        };
        // Every event up to now has been read once a change made now shows up.
        int wissel = 0;
        const auto alles = [&](int limiet = 15000) {
            const int eerder = keer("'change' on sink #");
            return pactl({"set-sink-volume", "stil", ++wissel % 2 ? "90%" : "91%"})
                && QTest::qWaitFor([&] { return keer("'change' on sink #") > eerder; }, limiet);
        };
        // Until the listener is connected, changes go unseen: ask again.
        QTRY_VERIFY_WITH_TIMEOUT(alles(500), 15000);

        QProcess luister;
        luister.start(QStringLiteral("parec"),
                      {"-s", adres, "-d", "stil.monitor", "--raw", "--format=s16le", "--channels=1", "--rate=48000",
                       "--latency-msec=20"});
        QByteArray opgenomen;
        const auto neemOp = [&](qsizetype meer) {
            const qsizetype doel = opgenomen.size() + meer;
            return QTest::qWaitFor(
                [&] {
                    opgenomen += luister.readAllStandardOutput();
                    return opgenomen.size() >= doel;
                },
                15000);
        };
        QVERIFY2(neemOp(1), "no audio from the sink's monitor");

        const QByteArray server0 = qgetenv("PULSE_SERVER");
        qputenv("PULSE_SERVER", adres.toUtf8());
        qputenv("PULSE_SINK", "stil");
        auto herstel = qScopeGuard([&server0] {
            qputenv("PULSE_SERVER", server0);
            qunsetenv("PULSE_SINK");
        });

        opgenomen.clear();
        Geluid::systeem().speel(QStringLiteral("Bestaat niet"));
        // Whatever it set going in the background has finished, played out included.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(15000));
        QVERIFY(alles());
        QCOMPARE(keer("'new' on sink-input #"), 0);
        QVERIFY(neemOp(48000 * 2 / 10));
        QVERIFY2(luidste(opgenomen) < 100, qPrintable(QString::number(luidste(opgenomen))));

        Geluid::systeem().speel(QStringLiteral("Tink"));
        QTRY_VERIFY_WITH_TIMEOUT((opgenomen += luister.readAllStandardOutput(), luidste(opgenomen) > 5000), 15000);
        QVERIFY(alles());
        QCOMPARE(keer("'new' on sink-input #"), 1);
        luister.kill();
        luister.waitForFinished();
        gebeurtenissen.kill();
        gebeurtenissen.waitForFinished();
    }
};

QTEST_GUILESS_MAIN(TestGeluid)
#include "tst_geluid.moc"
