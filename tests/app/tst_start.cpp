#include "AppProces.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// The process start, as a person sees it: the real program, started the way a
// desktop starts it (output to the null device) or from a terminal or pipe.
class TestStart : public QObject {
    Q_OBJECT

    static QProcessEnvironment omgeving(const QString& thuis)
    {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), thuis);
        env.insert(QStringLiteral("XDG_STATE_HOME"), thuis + QStringLiteral("/state"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), thuis + QStringLiteral("/config"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("JOURNAL_STREAM"));
        return env;
    }

    static QString logPad(const QString& thuis) { return thuis + QStringLiteral("/state/Velmor Call/velmor-call.log"); }

    // Starts the app with output to the null device and waits for its start line.
    static void startVanafBureaublad(const QString& thuis, QByteArray& inhoud)
    {
        QProcess app;
        app.setProcessEnvironment(omgeving(thuis));
        app.setStandardOutputFile(QProcess::nullDevice());
        app.setStandardErrorFile(QProcess::nullDevice());
        app.start(QStringLiteral(VELMOR_CALL_PROGRAMMA), {});
        QVERIFY(app.waitForStarted());
        QTRY_VERIFY2_WITH_TIMEOUT(
            [&] {
                QFile f(logPad(thuis));
                if (f.open(QIODevice::ReadOnly))
                    inhoud = f.readAll();
                return inhoud.contains("gestart\n");
            }(),
            "no start line in the log", AppProces::limietMs);
        app.kill();
        app.waitForFinished();
    }

private Q_SLOTS:
    void bureaubladStartSchrijftHetLog()
    {
        QTemporaryDir thuis;
        QByteArray inhoud;
        startVanafBureaublad(thuis.path(), inhoud);
        if (QTest::currentTestFailed())
            return;
        const QString eerste = QString::fromUtf8(inhoud).section(QLatin1Char('\n'), 0, 0);
        QVERIFY2(QRegularExpression(
                     QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z \[app\] Velmor Call \S+ gestart$)"))
                     .match(eerste)
                     .hasMatch(),
                 qPrintable(eerste));
        QFileInfo map(thuis.path() + QStringLiteral("/state/Velmor Call"));
        QCOMPARE(int(map.permissions() & 0x7777),
                 int(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser
                     | QFile::ExeUser));
        QCOMPARE(int(QFileInfo(logPad(thuis.path())).permissions() & 0x7777),
                 int(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser));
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
        QTemporaryDir thuis;
        QDir().mkpath(thuis.path() + QStringLiteral("/state/Velmor Call"));
        {
            QFile f(logPad(thuis.path()));
            QVERIFY(f.open(QIODevice::WriteOnly));
            QByteArray oud(grootte - 1, 'x');
            oud.append('\n');
            f.write(oud);
        }
        QByteArray inhoud;
        startVanafBureaublad(thuis.path(), inhoud);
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
