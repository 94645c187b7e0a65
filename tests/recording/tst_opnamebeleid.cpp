#include "Opnamebestand.h"
#include "Speler.h"
#include "TestOmgeving.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

#include <unistd.h>

namespace {

// The app around its recording (tests/support/programs/opnamebeleid), fed
// call events as a softphone would send them; its lines without time stamps.
class Beleid {
public:
    // `via`: a command it is started through, which ends with exec "$@".
    Beleid(qint32 teams, const QString& map, const QString& instellingen, const QStringList& via = {})
    {
        const QStringList args{QCoreApplication::applicationDirPath() + QStringLiteral("/opnamebeleid"),
                               QString::number(teams), map, instellingen};
        const QStringList alles = via + args;
        m_proces.start(alles.front(), alles.mid(1));
        m_proces.waitForStarted();
    }
    ~Beleid()
    {
        m_proces.kill();
        m_proces.waitForFinished();
    }
    void zeg(const QString& regel) { m_proces.write((regel + QLatin1Char('\n')).toUtf8()); }
    // The first line from `vanaf` on that starts with `begin`, waiting for it.
    std::optional<QString> wachtOp(const QString& begin, int vanaf = 0)
    {
        QDeadlineTimer limiet(20000);
        while (!limiet.hasExpired()) {
            const QStringList r = regels();
            for (qsizetype i = vanaf; i < r.size(); ++i)
                if (r[i].startsWith(begin))
                    return r[i];
            m_proces.waitForReadyRead(100);
        }
        return std::nullopt;
    }
    QStringList regels()
    {
        m_uit += QString::fromUtf8(m_proces.readAllStandardOutput());
        QStringList uit;
        for (const QString& regel : m_uit.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            uit.append(regel.mid(regel.indexOf(QLatin1Char(' ')) + 1));
        return uit;
    }
    // The exit status, -1 after a crash or a kill, -2 when it does not end.
    // A process that has ended already counts as ended.
    int wacht()
    {
        if (m_proces.state() != QProcess::NotRunning && !m_proces.waitForFinished(30000))
            return -2;
        regels();
        return m_proces.exitStatus() == QProcess::NormalExit ? m_proces.exitCode() : -1;
    }
    QProcess& proces() { return m_proces; }
    // The libraries the process has loaded now.
    QByteArray geladen() const
    {
        QFile f(QStringLiteral("/proc/%1/maps").arg(m_proces.processId()));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QProcess m_proces;
    QString m_uit;
};

const QString gestart =
    QStringLiteral("[opname] gestart voor teams-%1 (1 processen, kanalen per buffer [1, 2], 48000 Hz, microfoon \"");
const QRegularExpression klaar(
    QStringLiteral(R"(^\[opname\] klaar: (\d+) s, piek microfoon 0\.(\d\d), piek beller 0\.(\d\d)$)"));

} // namespace

// On the test environment's sound server: a 440 Hz tone at 0.25 on
// "callsink" stands in for Teams, a 1 kHz tone at 0.5 into "micsink" for the
// user's voice.
class TestOpnameBeleid : public QObject {
    Q_OBJECT

    QTemporaryDir m_tijdelijk;
    QString m_map;

    QString instellingen() const { return m_tijdelijk.filePath(QStringLiteral("velmor.conf")); }
    QStringList bestanden() const { return QDir(m_map).entryList(QDir::Files, QDir::Name); }

private Q_SLOTS:
    void init()
    {
        VEREIS_DIENST(Geluid);
        m_map = m_tijdelijk.filePath(
            QStringLiteral("opnames %1 %2").arg(QTest::currentTestFunction(), QTest::currentDataTag()));
    }

    // Two calls of one number in one minute, one after the other.
    void tweeGesprekken()
    {
        Speler teams({440, 0.25}, QStringLiteral("callsink"));
        Speler stem({1000, 0.5}, QStringLiteral("micsink"));
        QVERIFY(teams.speelt() && stem.speelt());
        // Both answers fall in one minute.
        QTRY_VERIFY_WITH_TIMEOUT(QTime::currentTime().second() < 45, 20000);

        Beleid app(teams.pid(), m_map, instellingen());
        // Each call from its answer to its hang-up, as the test saw it.
        QList<double> gesprekken;
        for (const QString& id : {QStringLiteral("1"), QStringLiteral("2")}) {
            const int vanaf = int(app.regels().size());
            app.zeg(QStringLiteral("overgaan teams-%1 +31612345678").arg(id));
            QElapsedTimer gesprek;
            gesprek.start();
            app.zeg(QStringLiteral("opgenomen teams-%1").arg(id));
            QVERIFY2(app.wachtOp(gestart.arg(id), vanaf), qPrintable(app.regels().join(u'\n')));
            // A call of 3.2 s, longer on a busy machine: what is checked below
            // is what the clock gave.
            QTest::qWait(3200);
            app.zeg(QStringLiteral("beeindigd teams-%1").arg(id));
            gesprekken.prepend(double(gesprek.elapsed()) / 1000);
            const auto regel = app.wachtOp(QStringLiteral("[opname] klaar:"), vanaf);
            QVERIFY2(regel, qPrintable(app.regels().join(u'\n')));
            const auto treffer = klaar.match(*regel);
            QVERIFY2(treffer.hasMatch(), qPrintable(*regel));
            // Whole seconds recorded.
            QVERIFY2(treffer.captured(1).toInt() >= 3 && treffer.captured(1).toInt() <= gesprekken.first(),
                     qPrintable(QStringLiteral("%1 of a %2 s call").arg(*regel).arg(gesprekken.first())));
            QVERIFY2(std::abs(treffer.captured(2).toInt() - 50) <= 1, qPrintable(*regel));
            QVERIFY2(std::abs(treffer.captured(3).toInt() - 25) <= 1, qPrintable(*regel));
        }

        const QStringList namen = bestanden();
        QCOMPARE(namen.size(), 2);
        static const QRegularExpression vorm(
            QStringLiteral(R"(^Gesprek \d{4}-\d\d-\d\d \d\d\.\d\d inkomend \+31612345678( 2)?\.m4a$)"));
        QVERIFY2(vorm.match(namen[0]).hasMatch() && namen[0].endsWith(u" 2.m4a"), qPrintable(namen[0]));
        QCOMPARE(namen[1], namen[0].chopped(6) + QStringLiteral(".m4a"));
        // Only the user may read them, in a folder only the user may open.
        QCOMPARE(QFileInfo(m_map).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        for (const QString& naam : namen) {
            const QString pad = QDir(m_map).filePath(naam);
            QCOMPARE(QFileInfo(pad).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
                     QFile::ReadOwner | QFile::WriteOwner);
            // The second call's file has the " 2".
            const double gesprek = gesprekken[naam == namen[0] ? 0 : 1];
            const auto stroom = Opnamebestand::lees(pad);
            QVERIFY2(stroom, qPrintable(naam));
            QCOMPARE(stroom->codec, QStringLiteral("aac"));
            QCOMPARE(stroom->kanalen, 2);
            QCOMPARE(stroom->rate, 48000);
            QVERIFY2(stroom->duur >= 3.2 - 0.2 && stroom->duur <= gesprek + 0.2,
                     qPrintable(QStringLiteral("%1 s of a %2 s call").arg(stroom->duur).arg(gesprek)));
            QVERIFY2(std::fabs(Opnamebestand::leesbaar(pad) - stroom->duur) <= 0.1,
                     qPrintable(QString::number(Opnamebestand::leesbaar(pad))));
        }
        app.zeg(QStringLiteral("stop"));
        QCOMPARE(app.wacht(), 0);
        qInfo().noquote() << app.regels().join(u'\n');
    }

    // FFmpeg missing at the first calls and installed before the next,
    // without a restart: each failed call's message names the library, the
    // log says why once, and the next call records. The library is hidden in
    // a mount namespace of the app's own, under an overlay of its folder from
    // which it is deleted; lifting the overlay there installs it again.
    void ffmpegKomtLater()
    {
        if (::geteuid() != 0)
            QSKIP("only root hides a library in a mount namespace of its own");
        QProcess ldconfig;
        ldconfig.start(QStringLiteral("/sbin/ldconfig"), {QStringLiteral("-p")});
        QVERIFY(ldconfig.waitForFinished());
        const auto gevonden = QRegularExpression(QStringLiteral(R"((libavcodec\.so\.\d+) \(.*\) => (\S+))"))
                                  .match(QString::fromUtf8(ldconfig.readAllStandardOutput()));
        QVERIFY(gevonden.hasMatch());
        const QString bibliotheek = gevonden.captured(1);
        const QString map = QFileInfo(gevonden.captured(2)).canonicalPath();
        QTemporaryDir overlay;
        const QString verberg =
            QStringLiteral(R"(set -e; mount -t tmpfs tmpfs "$2"; mkdir "$2/boven" "$2/werk"; )"
                           R"(mount -t overlay overlay -o lowerdir="$0",upperdir="$2/boven",workdir="$2/werk" "$0"; )"
                           R"(rm -f "$0/$1"*; shift 2; exec "$@")");

        Speler teams({440, 0.25}, QStringLiteral("callsink"));
        QVERIFY(teams.speelt());
        Beleid app(
            teams.pid(), m_map, instellingen(),
            {"unshare", "--mount", "--propagation", "private", "sh", "-c", verberg, map, bibliotheek, overlay.path()});
        const QString ontbreekt = bibliotheek + QStringLiteral(" van FFmpeg is niet te vinden of te laden");
        for (const QString& id : {QStringLiteral("1"), QStringLiteral("2")}) {
            const int vanaf = int(app.regels().size());
            app.zeg(QStringLiteral("overgaan teams-%1 +31612345678").arg(id));
            app.zeg(QStringLiteral("opgenomen teams-%1").arg(id));
            const auto fout = app.wachtOp(QStringLiteral("[opname] fout:"), vanaf);
            QVERIFY2(fout, qPrintable(app.regels().join(u'\n')));
            QCOMPARE(*fout, QStringLiteral("[opname] fout: bestand: geen AAC-encoder: ") + ontbreekt);
            app.zeg(QStringLiteral("beeindigd teams-%1").arg(id));
        }
        const QStringList waarom = app.regels().filter(QStringLiteral("[opname] FFmpeg niet te laden: ") + ontbreekt);
        QCOMPARE(waarom.size(), 1);
        QVERIFY2(waarom.front().contains(bibliotheek + QStringLiteral(": ")), qPrintable(waarom.front()));
        QVERIFY(!app.geladen().contains("libavcodec"));
        QCOMPARE(bestanden(), QStringList());

        QProcess nsenter;
        nsenter.start(QStringLiteral("nsenter"),
                      {QStringLiteral("--target"), QString::number(app.proces().processId()), QStringLiteral("--mount"),
                       QStringLiteral("umount"), QStringLiteral("--lazy"), map});
        QCOMPARE(TestOmgeving::wachtOpEinde(nsenter), 0);

        const int vanaf = int(app.regels().size());
        app.zeg(QStringLiteral("overgaan teams-3 +31612345678"));
        app.zeg(QStringLiteral("opgenomen teams-3"));
        QVERIFY2(app.wachtOp(gestart.arg(3), vanaf), qPrintable(app.regels().join(u'\n')));
        QVERIFY(app.regels().contains(QStringLiteral("[opname] FFmpeg is nu geladen")));
        QVERIFY(app.geladen().contains("libavcodec"));
        QTest::qWait(1500);
        app.zeg(QStringLiteral("beeindigd teams-3"));
        QVERIFY2(app.wachtOp(QStringLiteral("[opname] klaar:"), vanaf), qPrintable(app.regels().join(u'\n')));
        app.zeg(QStringLiteral("stop"));
        QCOMPARE(app.wacht(), 0);
        QCOMPARE(bestanden().size(), 1);
        const auto stroom = Opnamebestand::lees(QDir(m_map).filePath(bestanden().front()));
        QVERIFY(stroom);
        QCOMPARE(stroom->codec, QStringLiteral("aac"));
        QVERIFY2(stroom->duur >= 1.0, qPrintable(QString::number(stroom->duur)));
        qInfo().noquote() << app.regels().join(u'\n');
    }

    // Ended mid-call: by SIGTERM the file is finished as at a hang-up, by
    // kill -9 it still plays up to its last second or so.
    void afgebroken_data()
    {
        QTest::addColumn<bool>("netjes");
        QTest::newRow("SIGTERM") << true;
        QTest::newRow("kill -9") << false;
    }
    void afgebroken()
    {
        QFETCH(bool, netjes);
        Speler teams({440, 0.25}, QStringLiteral("callsink"));
        QVERIFY(teams.speelt());
        Beleid app(teams.pid(), m_map, instellingen());
        app.zeg(QStringLiteral("overgaan teams-1 +3161234"));
        app.zeg(QStringLiteral("opgenomen teams-1"));
        QVERIFY2(app.wachtOp(gestart.arg(1)), qPrintable(app.regels().join(u'\n')));
        QElapsedTimer duur;
        duur.start();
        QTRY_VERIFY_WITH_TIMEOUT(
            bestanden().size() == 1 && Opnamebestand::leesbaar(QDir(m_map).filePath(bestanden()[0])) >= 3.0, 20000);
        const double gespeeld = double(duur.elapsed()) / 1000;
        if (netjes)
            app.proces().terminate();
        else
            app.proces().kill();
        QCOMPARE(app.wacht(), netjes ? 0 : -1);

        QCOMPARE(bestanden().size(), 1);
        const QString pad = QDir(m_map).filePath(bestanden()[0]);
        const auto stroom = Opnamebestand::lees(pad);
        QVERIFY(stroom);
        QCOMPARE(stroom->kanalen, 2);
        const double gelezen = Opnamebestand::leesbaar(pad);
        qInfo("%.2f s readable of %.2f s recorded", gelezen, gespeeld);
        if (netjes) {
            QVERIFY(app.wachtOp(QStringLiteral("[opname] klaar: ")));
            QVERIFY(app.wachtOp(QStringLiteral("[app] Velmor Call gestopt (SIGTERM)")));
            QVERIFY2(gelezen >= gespeeld - 0.2, qPrintable(QStringLiteral("%1 of %2").arg(gelezen).arg(gespeeld)));
            QVERIFY2(std::fabs(stroom->duur - gelezen) <= 0.1, qPrintable(QString::number(stroom->duur)));
        } else {
            QVERIFY2(gelezen >= gespeeld - 1.5, qPrintable(QStringLiteral("%1 of %2").arg(gelezen).arg(gespeeld)));
        }
    }
};

QTEST_GUILESS_MAIN(TestOpnameBeleid)
#include "tst_opnamebeleid.moc"
