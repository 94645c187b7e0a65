#include "Opnamebestand.h"
#include "RecorderGemaakt.h"
#include "Speler.h"
#include "TestOmgeving.h"
#include "recording/GespreksRecorder.h"

#include <QLocalServer>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <pulse/def.h>

// The recorder and its queries on the test environment's PulseAudio: a
// stand-in app plays on "callsink", the microphone is "mic".
class TestOpnameGeluid : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { VEREIS_DIENST(Geluid); }

    void vragenAanDeServer()
    {
        Speler app({440, 0.25}, QStringLiteral("callsink"));
        QVERIFY(app.isGestart());
        QTRY_COMPARE_WITH_TIMEOUT(GespreksRecorder::processenVanPids({app.pid()}), QList<qint32>{app.pid()}, 10000);
        // paplay is pacat under another name; the kernel names the real file.
        QVERIFY(GespreksRecorder::processen([&](qint32 pid, const QString& pad) {
                    return pid == app.pid() && pad.endsWith(QLatin1String("/pacat"));
                }).contains(app.pid()));
        QCOMPARE(GespreksRecorder::invoerApparaat({app.pid()}), std::optional<QString>());

        // A process that records from the microphone names it; one that
        // records what the speakers play does not.
        QProcess luisteraar, meeluisteraar;
        luisteraar.setStandardOutputFile(QProcess::nullDevice());
        meeluisteraar.setStandardOutputFile(QProcess::nullDevice());
        luisteraar.start(QStringLiteral("pacat"), {"-r", "-d", "mic"});
        meeluisteraar.start(QStringLiteral("pacat"), {"-r", "-d", "callsink.monitor"});
        auto opruimen = qScopeGuard([&] {
            for (QProcess* p : {&luisteraar, &meeluisteraar}) {
                p->kill();
                p->waitForFinished();
            }
        });
        QVERIFY(luisteraar.waitForStarted() && meeluisteraar.waitForStarted());
        const qint32 mic = qint32(luisteraar.processId()), monitor = qint32(meeluisteraar.processId());
        QTRY_COMPARE_WITH_TIMEOUT(GespreksRecorder::invoerApparaat({monitor, mic}),
                                  std::optional(QStringLiteral("mic")), 10000);
        QCOMPARE(GespreksRecorder::invoerApparaat({monitor}), std::optional<QString>());

        QVERIFY(!GespreksRecorder::naam(QStringLiteral("mic")).value_or(QString()).isEmpty());
        QCOMPARE(GespreksRecorder::naam(QStringLiteral("bestaat-niet")), std::optional<QString>());
    }

    // Start and stop, and drop without stop, while both streams deliver:
    // no delivery may reach a recorder that is gone (run it under ASan).
    void startEnStopTerwijlBeideLeveren()
    {
        Speler app({440, 0.25}, QStringLiteral("callsink"));
        QTRY_COMPARE_WITH_TIMEOUT(GespreksRecorder::processenVanPids({app.pid()}), QList<qint32>{app.pid()}, 10000);
        QTemporaryDir map;
        int aanroepen = 0;
        QString laatste;
        for (int i = 0; i < 200; ++i) {
            laatste = map.filePath(QStringLiteral("opname %1.m4a").arg(i));
            auto recorder = gemaakt(GespreksRecorder::maak({app.pid()}, true, std::nullopt, laatste));
            QVERIFY(recorder);
            QVERIFY(recorder->heeftMicrofoon());
            const auto fout = recorder->start();
            QVERIFY2(!fout, qPrintable(fout ? fout->tekst() : QString()));
            // Stop at once, or while samples are on their way.
            QThread::msleep(ulong(i % 4) * 15);
            if (i % 2 == 0) {
                recorder->stop();
                recorder->stop();
                aanroepen += recorder->aanroepen();
            }
        }
        QVERIFY(aanroepen > 0);
        const auto stroom = Opnamebestand::lees(laatste);
        QVERIFY(stroom);
        QCOMPARE(stroom->kanalen, 2);
    }

    // Without an answer from the server the caller's thread waits a bounded
    // time and gets the reason.
    void zonderServer_data()
    {
        QTest::addColumn<bool>("luistert");
        QTest::addColumn<QString>("tekst");
        QTest::newRow("no server") << false << QStringLiteral("tap maken mislukt (%1)").arg(PA_ERR_CONNECTIONREFUSED);
        QTest::newRow("a server that never answers")
            << true << QStringLiteral("tap maken mislukt (%1)").arg(PA_ERR_TIMEOUT);
    }
    void zonderServer()
    {
        QFETCH(bool, luistert);
        QFETCH(QString, tekst);
        QTemporaryDir map;
        const QString sok = map.filePath(QStringLiteral("pa.sock"));
        // Connections wait in the listen queue and hear nothing.
        QLocalServer stil;
        if (luistert)
            QVERIFY(stil.listen(sok));
        const QByteArray oud = qgetenv("PULSE_SERVER");
        qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(sok));
        auto terug = qScopeGuard([&] { qputenv("PULSE_SERVER", oud); });

        auto uitkomst = GespreksRecorder::maak({1}, true, std::nullopt, map.filePath(QStringLiteral("x.m4a")));
        const auto* fout = std::get_if<GespreksRecorder::Fout>(&uitkomst);
        QVERIFY(fout);
        QCOMPARE(fout->tekst(), tekst);
        QVERIFY(!QFile::exists(map.filePath(QStringLiteral("x.m4a"))));
        QCOMPARE(GespreksRecorder::processen([](qint32, const QString&) { return true; }), QList<qint32>{});
    }
};

QTEST_GUILESS_MAIN(TestOpnameGeluid)
#include "tst_opnamegeluid.moc"
