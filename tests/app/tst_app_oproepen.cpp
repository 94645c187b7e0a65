#include "TestOmgeving.h"
#include "VensterProgramma.h"
#include <QDeadlineTimer>
#include <QFile>

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// The whole app as a person starts it: calls written to a softphone log or
// shown in a softphone's call window end up as lines in the app's own log,
// and a demo call feeds its tips.
class TestAppOproepen : public QObject {
    Q_OBJECT

    QTemporaryDir m_thuis;

    void start(QProcess& app, const QStringList& args, const QString& logMap = {})
    {
        auto env = TestOmgeving::appOmgeving(m_thuis.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("VELMOR_CALL_ELEVATE_LOGS"), logMap);
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::SeparateChannels);
        app.start(QStringLiteral(VELMOR_CALL_PROGRAMMA), args);
        QVERIFY(app.waitForStarted());
    }

    // The log lines so far, without their time stamps.
    static QStringList regels(QProcess& app, QStringList& al)
    {
        app.waitForReadyRead(50);
        for (const QByteArray& r : app.readAllStandardOutput().split('\n'))
            if (!r.isEmpty())
                al << QString::fromUtf8(r).section(QLatin1Char(' '), 1);
        return al;
    }

    static void schrijf(const QString& pad, const QByteArray& regel)
    {
        QFile f(pad);
        QVERIFY(f.open(QIODevice::Append));
        f.write("2025-03-04 09:00:00.000;info;" + regel + '\n');
    }

private Q_SLOTS:
    void elevateGesprekNaarPanel()
    {
        QTemporaryDir logs;
        const QString log = logs.filePath(QStringLiteral("log-2025-03-04.csv"));
        schrijf(log, "[AppService] starting;{}");
        QProcess app;
        start(app, {}, logs.path());
        QStringList al;

        // The watcher reads from the end of the file it first sees, so repeat
        // the ringing record until it has picked the file up.
        const QByteArray ring17 =
            R"([CallPresentationStateService] addIncomingCall;{"incomingCall":{"callID":"17","phoneNumber":"+31612345678","displayName":"Piet Mulder"}})";
        QDeadlineTimer binnen(15000);
        while (!regels(app, al).join(QLatin1Char('\n')).contains(QLatin1String("ringing(callID: \"17\""))
               && !binnen.hasExpired()) {
            schrijf(log, ring17);
            QTest::qWait(300);
        }
        QVERIFY2(
            al.contains(QStringLiteral(
                R"([elevate] ringing(callID: "17", number: "+31612345678", displayName: Optional("Piet Mulder"), huntGroup: nil))")),
            qPrintable(al.join(QLatin1Char('\n'))));
        QTRY_VERIFY_WITH_TIMEOUT(regels(app, al).contains(QStringLiteral("[panel] toon 17")), 5000);

        schrijf(
            log,
            R"([CallPresentationStateService] call replaced;{"callID":"17","oldType":"incoming","newType":"answered"})");
        QTRY_VERIFY_WITH_TIMEOUT(regels(app, al).contains(QStringLiteral("[panel] getoond voor 17")), 5000);
        QVERIFY(al.contains(QStringLiteral(R"([elevate] answered(callID: "17"))")));

        // A second call during the answered first is kept but not shown.
        schrijf(
            log,
            R"([CallPresentationStateService] addIncomingCall;{"incomingCall":{"callID":"18","phoneNumber":"+31201234567"}})");
        schrijf(log, R"([CallPresentationStateService] endCall;{"callID":"17"})");
        QTRY_VERIFY_WITH_TIMEOUT(regels(app, al).contains(QStringLiteral(R"([elevate] ended(callID: "17"))")), 5000);
        QVERIFY(al.contains(QStringLiteral(
            R"([elevate] ringing(callID: "18", number: "+31201234567", displayName: nil, huntGroup: nil))")));
        QVERIFY(!al.contains(QStringLiteral("[panel] toon 18")));

        app.kill();
        app.waitForFinished();
    }

    // A call id from the softphone that carries a line feed cannot start a
    // line of its own in the log file: every line begins with a time stamp.
    void regeleindeInGesprekId()
    {
        QTemporaryDir logs;
        const QString log = logs.filePath(QStringLiteral("log-2025-03-04.csv"));
        schrijf(log, "[AppService] starting;{}");
        QProcess app;
        app.setStandardOutputFile(QProcess::nullDevice());
        start(app, {}, logs.path());
        QFile logBestand(m_thuis.path() + QStringLiteral("/state/Velmor Call/velmor-call.log"));
        auto inhoud = [&logBestand] {
            logBestand.close();
            return logBestand.open(QIODevice::ReadOnly) ? QString::fromUtf8(logBestand.readAll()) : QString();
        };

        const QByteArray id = R"(17\n[panel] toon 18)";
        const QString gedrukt = QStringLiteral(R"(17\n[panel] toon 18)");
        QDeadlineTimer binnen(15000);
        while (!inhoud().contains(QStringLiteral("[panel] toon 17")) && !binnen.hasExpired()) {
            schrijf(log,
                    R"([CallPresentationStateService] addIncomingCall;{"incomingCall":{"callID":")" + id
                        + R"(","phoneNumber":"+31612345678"}})");
            QTest::qWait(300);
        }
        schrijf(log,
                R"([CallPresentationStateService] call replaced;{"callID":")" + id
                    + R"(","oldType":"incoming","newType":"answered"})");
        QTRY_VERIFY_WITH_TIMEOUT(inhoud().contains(QStringLiteral("[panel] getoond voor 17")), 10000);
        app.kill();
        app.waitForFinished();

        const QStringList regels = inhoud().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const QRegularExpression stempel(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z \\["));
        QStringList zonderStempel;
        for (const QString& regel : regels) {
            QVERIFY2(stempel.match(regel).hasMatch(), qPrintable(regel));
            zonderStempel.append(regel.section(QLatin1Char(' '), 1));
        }
        QVERIFY2(zonderStempel.contains(QStringLiteral("[panel] toon ") + gedrukt), qPrintable(inhoud()));
        QVERIFY(zonderStempel.contains(QStringLiteral("[panel] getoond voor ") + gedrukt));
        QVERIFY(zonderStempel.contains(QStringLiteral("[elevate] answered(callID: \"") + gedrukt + "\")"));
    }

    // A call in a Xelion call window on the test desktop's accessibility bus
    // reaches the coordinator.
    void xelionGesprekNaarLog()
    {
        VEREIS_DIENST(ToegankelijkheidsBus);
        // Under the name the identity table gives Xelion's executable.
        VensterProgramma xelion(QStringLiteral("xelion8"));
        QVERIFY2(xelion.start(), qPrintable(xelion.fout()));

        QTemporaryDir logs;
        QProcess app;
        start(app, {}, logs.path());
        QStringList al;

        const QRegularExpression ringing(QString::fromLatin1(
            R"re(^\[elevate\] ringing\(callID: "(xelion-[0-9A-F]{8})", number: "\+31612345678", displayName: nil, huntGroup: nil\)$)re"));
        QString id;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (const QString& r : regels(app, al))
                    if (const auto m = ringing.match(r); m.hasMatch())
                        id = m.captured(1);
                return !id.isEmpty();
            }(),
            20000);
        QVERIFY(al.contains(QStringLiteral("[xelion] gesprek in beeld")));

        QVERIFY(xelion.stuur(QStringLiteral("timer 0:01")));
        const QString answered = QStringLiteral("[elevate] answered(callID: \"%1\")").arg(id);
        QTRY_VERIFY_WITH_TIMEOUT(regels(app, al).contains(answered), 20000);
        QVERIFY(xelion.stuur(QStringLiteral("venster uit")));
        const QString ended = QStringLiteral("[elevate] ended(callID: \"%1\")").arg(id);
        QTRY_VERIFY_WITH_TIMEOUT(regels(app, al).contains(ended), 20000);
        QCOMPARE(al.filter(QStringLiteral("[xelion] gesprek in beeld")).size(), 1);
        QVERIFY(!xelion.uitvoer().contains(QStringLiteral("GetAll ontvangen")));

        app.kill();
        app.waitForFinished();
    }

    void demoMetTips()
    {
        QProcess app;
        start(app, {QStringLiteral("--demo"), QStringLiteral("tips")});
        QStringList al;
        QTRY_VERIFY_WITH_TIMEOUT(regels(app, al).filter(QStringLiteral("[tips]")).size() == 3, 15000);
        QVERIFY2(QRegularExpression(QStringLiteral("^\\[panel\\] toon demo-[0-9A-F]{6}$")).match(al.first()).hasMatch(),
                 qPrintable(al.first()));
        const QString id = al.first().mid(QStringLiteral("[panel] toon ").size());
        QCOMPARE(al.filter(QStringLiteral("[tips]")), QStringList(3, QStringLiteral("[tips] 1 nieuw voor ") + id));
        app.kill();
        app.waitForFinished();
    }
};

QTEST_GUILESS_MAIN(TestAppOproepen)
#include "tst_app_oproepen.moc"
