#include "AppProces.h"
#include "TestOmgeving.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <sys/stat.h>

// The process start, as a person sees it: the real program, started the way a
// desktop starts it (output to the null device) or from a terminal or pipe.
class TestStart : public QObject {
    Q_OBJECT

    // Starts the app the way a desktop does, waits for its start line and
    // gives what its log file then holds.
    static void startVanafBureaublad(AppProces& app, QByteArray& inhoud)
    {
        QVERIFY(app.start({}, AppProces::Uitvoer::nullApparaat));
        const QRegularExpression gestart(QStringLiteral(R"(^\[app\] Velmor Call \S+ gestart$)"));
        QVERIFY2(QTest::qWaitFor([&] { return !app.regels().filter(gestart).isEmpty(); }, AppProces::limietMs),
                 "no start line in the log");
        app.stop();
        QFile f(app.logBestand());
        QVERIFY(f.open(QIODevice::ReadOnly));
        inhoud = f.readAll();
    }

private Q_SLOTS:
    // The log holds callers' numbers: its folder and the file are the
    // user's alone, also where an earlier one was open to others.
    void bureaubladStartSchrijftHetLog_data()
    {
        QTest::addColumn<int>("mapVoor");     // -1: not there yet
        QTest::addColumn<int>("bestandVoor"); // -1: not there yet
        QTest::newRow("new folder and file") << -1 << -1;
        QTest::newRow("an earlier file readable by all") << 0700 << 0644;
        QTest::newRow("an earlier file writable by the group") << 0700 << 0660;
        QTest::newRow("an earlier folder open to all") << 0755 << 0600;
    }
    void bureaubladStartSchrijftHetLog()
    {
        QFETCH(int, mapVoor);
        QFETCH(int, bestandVoor);
        AppProces app;
        const QString map = app.thuis() + QStringLiteral("/state/Velmor Call");
        if (mapVoor >= 0) {
            QVERIFY(QDir().mkpath(map));
            QCOMPARE(::chmod(QFile::encodeName(map).constData(), mode_t(mapVoor)), 0);
        }
        if (bestandVoor >= 0) {
            QFile f(app.logBestand());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.close();
            QCOMPARE(::chmod(QFile::encodeName(app.logBestand()).constData(), mode_t(bestandVoor)), 0);
        }
        QByteArray inhoud;
        startVanafBureaublad(app, inhoud);
        if (QTest::currentTestFailed())
            return;
        const QString eerste = QString::fromUtf8(inhoud).section(QLatin1Char('\n'), 0, 0);
        QVERIFY2(QRegularExpression(
                     QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z \[app\] Velmor Call \S+ gestart$)"))
                     .match(eerste)
                     .hasMatch(),
                 qPrintable(eerste));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(map).constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0700));
        QCOMPARE(::stat(QFile::encodeName(app.logBestand()).constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0600));
    }

    void groteLogWordtVervangen_data()
    {
        QTest::addColumn<qint64>("grootte");
        QTest::addColumn<bool>("vervangen");
        QTest::newRow("2,000,001 bytes") << qint64(2'000'001) << true;
        QTest::newRow("exactly 2,000,000 bytes") << qint64(2'000'000) << false;
    }
    void groteLogWordtVervangen()
    {
        QFETCH(qint64, grootte);
        QFETCH(bool, vervangen);
        AppProces app;
        QDir().mkpath(app.thuis() + QStringLiteral("/state/Velmor Call"));
        {
            QFile f(app.logBestand());
            QVERIFY(f.open(QIODevice::WriteOnly));
            QByteArray oud(grootte - 1, 'x');
            oud.append('\n');
            f.write(oud);
        }
        QByteArray inhoud;
        startVanafBureaublad(app, inhoud);
        if (QTest::currentTestFailed())
            return;
        if (vervangen) {
            QVERIFY(!inhoud.startsWith('x'));
            QVERIFY(inhoud.size() < 1000);
        } else {
            QVERIFY(inhoud.size() > grootte);
            QVERIFY(inhoud.startsWith("xxx"));
            QVERIFY(inhoud.mid(grootte).contains("[app] Velmor Call"));
        }
    }

    // A second start hands over to the running app and ends; in the log
    // they share it says that in one line, and not that the app started.
    void tweedeStartZegtDatHijOverdraagt()
    {
        AppProces app;
        QVERIFY(app.start({}, AppProces::Uitvoer::nullApparaat));
        QVERIFY(app.wachtTotGevolgd());
        QProcess tweede;
        tweede.setProcessEnvironment(app.proces().processEnvironment());
        tweede.setStandardOutputFile(QProcess::nullDevice());
        tweede.start(QStringLiteral(VELMOR_CALL_PROGRAMMA), QStringList());
        QCOMPARE(TestOmgeving::wachtOpEinde(tweede), 0);
        QVERIFY(app.wachtOp(QStringLiteral("[app] Velmor Call draait al; dat venster komt naar voren")));
        const QRegularExpression gestart(QStringLiteral(R"(^\[app\] Velmor Call \S+ gestart$)"));
        QCOMPARE(app.regels().filter(gestart).size(), 1);
        QCOMPARE(app.regels().filter(QStringLiteral("draait al")).size(), 1);
    }

    // FFmpeg and the near ninety libraries it pulls in come with the first
    // recording, not with the app: the running app has none of them mapped.
    void ffmpegPasBijDeEersteOpname()
    {
        AppProces app;
        QVERIFY(app.start());
        QVERIFY(app.wachtTotGevolgd());
        QFile maps(QStringLiteral("/proc/%1/maps").arg(app.proces().processId()));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray geladen = maps.readAll();
        QVERIFY(geladen.contains("libQt6Core"));
        for (const char* naam : {"libavcodec", "libavformat", "libavutil"})
            QVERIFY2(!geladen.contains(naam), naam);
    }

    void vanafEenPijpWordtNietsOmgeleid()
    {
        AppProces app;
        QVERIFY(app.start());
        // Its log lines come through the pipe, so the choice was made long before.
        QVERIFY(app.wachtTotGevolgd());
        QVERIFY(app.proces().state() == QProcess::Running);
        QVERIFY(!app.regels().join(QLatin1Char('\n')).contains(QLatin1String("gestart")));
        QVERIFY(!QFileInfo::exists(app.thuis() + QStringLiteral("/state/Velmor Call")));
    }
};

QTEST_GUILESS_MAIN(TestStart)
#include "tst_start.moc"
