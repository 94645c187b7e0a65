#include "AppProces.h"
#include "TestOmgeving.h"
#include "VensterProgramma.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

// The whole app as a person starts it: calls written to a softphone log or
// shown in a softphone's call window end up as lines in the app's own log,
// and a demo call feeds its tips.
class TestAppOproepen : public QObject {
    Q_OBJECT

    static constexpr int limiet = AppProces::limietMs;

private Q_SLOTS:
    void elevateGesprekNaarPanel()
    {
        AppProces app;
        QVERIFY(app.start());
        QVERIFY(app.wachtTotGevolgd());

        app.schrijf(
            R"([CallPresentationStateService] addIncomingCall;{"incomingCall":{"callID":"17","phoneNumber":"+31612345678","displayName":"Piet Mulder"}})");
        QVERIFY2(
            app.wachtOp(QStringLiteral(
                R"([elevate] ringing(callID: "17", number: "+31612345678", displayName: Optional("Piet Mulder"), huntGroup: nil))")),
            qPrintable(app.regels().join(QLatin1Char('\n'))));
        QVERIFY(app.wachtOp(QStringLiteral("[panel] toon 17")));

        app.schrijf(
            R"([CallPresentationStateService] call replaced;{"callID":"17","oldType":"incoming","newType":"answered"})");
        QVERIFY(app.wachtOp(QStringLiteral("[panel] getoond voor 17")));
        QVERIFY(app.gelogd(QStringLiteral(R"([elevate] answered(callID: "17"))")));

        // A second call during the answered first is kept but not shown: by
        // the time the first call's end is logged, the second's ringing has
        // had its turn.
        app.schrijf(
            R"([CallPresentationStateService] addIncomingCall;{"incomingCall":{"callID":"18","phoneNumber":"+31201234567"}})");
        app.schrijf(R"([CallPresentationStateService] endCall;{"callID":"17"})");
        QVERIFY(app.wachtOp(QStringLiteral(R"([elevate] ended(callID: "17"))")));
        QVERIFY(app.gelogd(QStringLiteral(
            R"([elevate] ringing(callID: "18", number: "+31201234567", displayName: nil, huntGroup: nil))")));
        QVERIFY(!app.gelogd(QStringLiteral("[panel] toon 18")));
    }

    // A call id from the softphone that carries a line feed cannot start a
    // line of its own in the log file: every line begins with a time stamp.
    void regeleindeInGesprekId()
    {
        AppProces app;
        QVERIFY(app.start({}, AppProces::Uitvoer::nullApparaat));
        QVERIFY(app.wachtTotGevolgd());

        const QByteArray id = R"(17\n[panel] toon 18)";
        const QString gedrukt = QStringLiteral(R"(17\n[panel] toon 18)");
        app.schrijf(R"([CallPresentationStateService] addIncomingCall;{"incomingCall":{"callID":")" + id
                    + R"(","phoneNumber":"+31612345678"}})");
        app.schrijf(R"([CallPresentationStateService] call replaced;{"callID":")" + id
                    + R"(","oldType":"incoming","newType":"answered"})");
        QVERIFY(app.wachtOp(QStringLiteral("[panel] getoond voor ") + gedrukt));
        app.stop();

        QFile logBestand(app.logBestand());
        QVERIFY(logBestand.open(QIODevice::ReadOnly));
        const QString inhoud = QString::fromUtf8(logBestand.readAll());
        const QStringList regels = inhoud.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const QRegularExpression stempel(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z \\["));
        QStringList zonderStempel;
        for (const QString& regel : regels) {
            QVERIFY2(stempel.match(regel).hasMatch(), qPrintable(regel));
            zonderStempel.append(regel.section(QLatin1Char(' '), 1));
        }
        QVERIFY2(zonderStempel.contains(QStringLiteral("[panel] toon ") + gedrukt), qPrintable(inhoud));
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

        AppProces app;
        app.volgVensters();
        QVERIFY(app.start());
        const QRegularExpression ringing(QString::fromLatin1(
            R"re(^\[elevate\] ringing\(callID: "(xelion-[0-9A-F]{8})", number: "\+31612345678", displayName: nil, huntGroup: nil\)$)re"));
        QString id;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         for (const QString& r : app.regels())
                             if (const auto m = ringing.match(r); m.hasMatch())
                                 id = m.captured(1);
                         return !id.isEmpty();
                     },
                     limiet),
                 qPrintable(app.regels().join(QLatin1Char('\n'))));
        QVERIFY(app.gelogd(QStringLiteral("[xelion] gesprek in beeld")));

        QVERIFY(xelion.stuur(QStringLiteral("timer 0:01")));
        QVERIFY(app.wachtOp(QStringLiteral("[elevate] answered(callID: \"%1\")").arg(id)));
        QVERIFY(xelion.stuur(QStringLiteral("venster uit")));
        QVERIFY(app.wachtOp(QStringLiteral("[elevate] ended(callID: \"%1\")").arg(id)));
        QCOMPARE(app.regels().filter(QStringLiteral("[xelion] gesprek in beeld")).size(), 1);
        QVERIFY(!xelion.uitvoer().contains(QStringLiteral("GetAll ontvangen")));
    }

    void demoMetTips()
    {
        AppProces app;
        QVERIFY(app.start({QStringLiteral("--demo"), QStringLiteral("tips")}));
        QVERIFY(QTest::qWaitFor([&] { return app.regels().filter(QStringLiteral("[tips]")).size() == 3; }, limiet));
        const QStringList al = app.regels();
        QVERIFY2(QRegularExpression(QStringLiteral("^\\[panel\\] toon demo-[0-9A-F]{6}$")).match(al.first()).hasMatch(),
                 qPrintable(al.first()));
        const QString id = al.first().mid(QStringLiteral("[panel] toon ").size());
        QCOMPARE(al.filter(QStringLiteral("[tips]")), QStringList(3, QStringLiteral("[tips] 1 nieuw voor ") + id));
    }
};

QTEST_GUILESS_MAIN(TestAppOproepen)
#include "tst_app_oproepen.moc"
