#include "TestOmgeving.h"
#include "VelmorDienst.h"
#include "base/Bestanden.h"
#include "diagnostics/Debug.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <sys/stat.h>
#include <termios.h>
#include <tuple>
#include <unistd.h>

Q_DECLARE_METATYPE(Debug::Gereedschap)

namespace {

// A pseudo-terminal: a character device any user can make. What is written
// to its device node is read at the other end as it comes, byte for byte.
class Terminal {
public:
    Terminal() = default;
    ~Terminal()
    {
        delete m_melder;
        for (const int fd : {m_kant, m_apparaat})
            if (fd >= 0)
                ::close(fd);
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    bool open()
    {
        m_kant = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
        if (m_kant < 0 || ::grantpt(m_kant) != 0 || ::unlockpt(m_kant) != 0)
            return false;
        char naam[128];
        if (::ptsname_r(m_kant, naam, sizeof naam) != 0)
            return false;
        m_pad = QFile::decodeName(naam);
        // Held open by the test, so the terminal stays after the tool closes
        // it; raw, so nothing is added to or taken from what passes.
        m_apparaat = ::open(naam, O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios stand{};
        if (m_apparaat < 0 || ::tcgetattr(m_apparaat, &stand) != 0)
            return false;
        ::cfmakeraw(&stand);
        if (::tcsetattr(m_apparaat, TCSANOW, &stand) != 0)
            return false;
        m_melder = new QSocketNotifier(m_kant, QSocketNotifier::Read);
        QObject::connect(m_melder, &QSocketNotifier::activated, m_melder, [this] { lees(); });
        return true;
    }
    QString pad() const { return m_pad; }
    QByteArray gelezen()
    {
        lees();
        return m_gelezen;
    }

private:
    void lees()
    {
        char buf[4096];
        for (ssize_t n; (n = ::read(m_kant, buf, sizeof buf)) > 0;)
            m_gelezen.append(buf, n);
    }

    int m_kant = -1;
    int m_apparaat = -1;
    QString m_pad;
    QSocketNotifier* m_melder = nullptr;
    QByteArray m_gelezen;
};

} // namespace

// The diagnostic flags, run the way a support engineer runs them: the real
// program from a terminal.
class TestDebug : public QObject {
    Q_OBJECT

    struct Uitvoer {
        int status = -1;
        QStringList regels;
        QStringList fouten; // standard error
    };

    // How the program is started, beside its arguments.
    struct Hoe {
        QString map; // the working folder
        // As an ordinary user (nobody), who may not write to root's folders.
        bool gewoneGebruiker = false;
        // A command the program is started through, which ends with exec "$@".
        QStringList via;
        // Called once the program runs, before it is waited for.
        std::function<void(QProcess&)> terwijl;
    };

    // On a machine without any display or bus: a tool that draws nothing
    // needs neither. `map`: the working folder.
    static Uitvoer start(const QStringList& args, const QString& map = {}) { return start(args, Hoe{map}); }
    static Uitvoer start(const QStringList& args, const Hoe& hoe)
    {
        QProcess app;
        auto env = QProcessEnvironment::systemEnvironment();
        for (const char* naam :
             {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS"})
            env.remove(QString::fromLatin1(naam));
        // No session bus to find in the runtime folder either.
        QTemporaryDir leeg;
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), leeg.path());
        if (hoe.gewoneGebruiker) {
            // A home and a runtime folder of the user's own, as a login gives.
            [[maybe_unused]] const int gegeven = ::chown(QFile::encodeName(leeg.path()).constData(), nobody, nobody);
            env.insert(QStringLiteral("HOME"), leeg.path());
            app.setChildProcessModifier([] {
                if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0)
                    ::_exit(126);
            });
        }
        app.setProcessEnvironment(env);
        app.setWorkingDirectory(hoe.map);
        if (hoe.via.isEmpty())
            app.start(QStringLiteral(VELMOR_CALL_PROGRAMMA), args);
        else
            app.start(hoe.via.front(), hoe.via.mid(1) + QStringList{QStringLiteral(VELMOR_CALL_PROGRAMMA)} + args);
        if (hoe.terwijl && app.waitForStarted())
            hoe.terwijl(app);
        Uitvoer uit;
        uit.status = TestOmgeving::wachtOpEinde(app);
        uit.regels = QString::fromUtf8(app.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        uit.fouten = QString::fromUtf8(app.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return uit;
    }

    static constexpr uid_t nobody = 65534;

private Q_SLOTS:
    void replayDruktElkEvent()
    {
        const auto uit = start({QStringLiteral("--replay"), QStringLiteral(VELMOR_FIXTURES "/elevate-log.csv")});
        QCOMPARE(uit.status, 0);

        // Every line is a time-stamped printed form, and nothing else.
        const QRegularExpression stempel(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z "));
        QStringList vormen;
        for (const QString& regel : uit.regels) {
            const auto treffer = stempel.match(regel);
            QVERIFY2(treffer.hasMatch(), qPrintable(regel));
            vormen.append(regel.mid(treffer.capturedLength()));
        }
        const QStringList verwacht{
            R"(sneltoets(binding: "CommandOrControl+Shift+A", actief: true))",
            R"(sneltoets(binding: "CommandOrControl+Shift+D", actief: true))",
            R"(dialled(callID: "c1", number: Optional("+31201234500"), name: Optional("Verkoop")))",
            R"(ringing(callID: "c1", number: "+31612345678", displayName: Optional("Piet Mulder"), huntGroup: Optional("Sales")))",
            R"(answered(callID: "c1"))",
            R"(ended(callID: "c1"))",
            R"(dialling(callID: "c2", number: "+31101234567"))",
            R"(answered(callID: "c2"))",
            R"(ended(callID: "c2"))",
            R"(dialled(callID: "c3", number: Optional("+31201234567"), name: nil))",
            R"(ringing(callID: "c3", number: "", displayName: nil, huntGroup: nil))",
            R"(ended(callID: "c3"))",
            R"(dialled(callID: "c4", number: nil, name: nil))",
            // A display name that tries to start a log line of its own stays on this one.
            "ringing(callID: \"c4\", number: \"+3185 000 1111\", displayName: Optional(\"José Müller \\\"de Baas\\\" "
            "\\\\ BV\\n2025-03-04T09:00:00.000Z [elevate] ended(callID: \\\"c1\\\")\"), huntGroup: nil)",
            R"(ended(callID: "c4"))",
            R"(ended(callID: "c5"))",
            R"(sneltoets(binding: "CommandOrControl+Shift+H", actief: false))",
            R"(ended(callID: "c6"))",
        };
        QCOMPARE(vormen, verwacht);
    }

    // It comes before "--replay" in the order of the flags.
    void xelionNummerTest()
    {
        const auto uit =
            start({QStringLiteral("--replay"), QStringLiteral("x.csv"), QStringLiteral("--xelion-nummer-test")});
        QCOMPARE(uit.status, 0);
        QStringList vormen;
        for (const QString& regel : uit.regels)
            vormen << regel.section(QLatin1Char(' '), 1);
        QCOMPARE(vormen,
                 (QStringList{
                     "[\"+\", \"31 6 12 34 56 78\", \"Privécontact\"] → +31612345678",
                     "[\"0612345678\", \"Bellen...\"] → +31612345678",
                     "[\"201\"] → 201",
                     "[\"Bellen...\", \"0:03\"] → nil",
                     "[\"0031 20 1234567\"] → +31201234567",
                 }));
    }

    // The real program: the tool chosen from the arguments as typed, also
    // those Qt would take for its own.
    void dispatch()
    {
        QTemporaryDir map;
        const QString replay = QStringLiteral(VELMOR_FIXTURES "/elevate-log.csv");
        auto uit = start({QStringLiteral("--replay"), replay, QStringLiteral("--toegang")});
        QCOMPARE(uit.status, 0);
        QCOMPARE(uit.regels.size(), 1);
        QCOMPARE(uit.regels.front().section(QLatin1Char(' '), 1),
                 QStringLiteral("AXIsProcessTrusted=false CGPreflightPostEventAccess=false"));

        uit = start({QStringLiteral("--update-check"), QStringLiteral("http://["), QStringLiteral("1.0"),
                     QStringLiteral("--replay"), replay});
        QCOMPARE(uit.status, 0);
        QCOMPARE(uit.regels.size(), 18);
        QVERIFY(uit.regels.front().endsWith(R"(sneltoets(binding: "CommandOrControl+Shift+A", actief: true))"));

        for (const QString& naam : {QStringLiteral("--snapshot"), QStringLiteral("-reverse")}) {
            uit = start({QStringLiteral("--ax-titels"), naam}, map.path());
            QCOMPARE(uit.status, 0);
            QVERIFY2(QFileInfo::exists(map.filePath(naam)), qPrintable(naam));
        }
    }

    // A flag short of its values is no diagnostic command: the app starts
    // as usual.
    void onvolledigeVlagStartDeApp()
    {
        VEREIS_DIENST(Beeldscherm);
        QTemporaryDir thuis;
        auto env = TestOmgeving::appOmgeving(thuis.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess app;
        app.setProcessEnvironment(env);
        app.start(QStringLiteral(VELMOR_CALL_PROGRAMMA),
                  {QStringLiteral("--opname-test"), QStringLiteral("1"), QStringLiteral("2")});
        QVERIFY(app.waitForStarted());
        const auto stop = qScopeGuard([&app] {
            app.kill();
            app.waitForFinished();
        });
        // No tool takes the one app's place; then a second start finds it taken.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(thuis.filePath(QStringLiteral("run/velmor-call.sock"))), 30000);
        QProcess tweede;
        tweede.setProcessEnvironment(env);
        tweede.start(QStringLiteral(VELMOR_CALL_PROGRAMMA), QStringList());
        QCOMPARE(TestOmgeving::wachtOpEinde(tweede), 0);
        QVERIFY(tweede.readAllStandardOutput().contains("[app] Velmor Call draait al"));
        QCOMPARE(app.state(), QProcess::Running);
    }

    // Without a bus there is no app to time: each dump is the one line that
    // says so.
    void axTijdZonderBus()
    {
        QTemporaryDir map;
        const auto uit = start(
            {QStringLiteral("--ax-tijd"), QStringLiteral("tijd.txt"), QStringLiteral("nl.example.none")}, map.path());
        QCOMPARE(uit.status, 0);
        QCOMPARE(uit.regels, QStringList());
        QFile f(map.filePath(QStringLiteral("tijd.txt")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList regels = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        QCOMPARE(regels.size(), 6);
        QCOMPARE(regels.last(), QString());
        for (const QString& regel : regels.first(5))
            QVERIFY2(QRegularExpression(QStringLiteral("^\\d+ ms, 1 regels$")).match(regel).hasMatch(),
                     qPrintable(regel));
    }

    void axVolgZonderTijd()
    {
        QTemporaryDir map;
        const auto uit =
            start({QStringLiteral("--ax-volg"), QStringLiteral("volg.txt"), QStringLiteral("0")}, map.path());
        QCOMPARE(uit.status, 0);
        QFile f(map.filePath(QStringLiteral("volg.txt")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("toegang=false\n"));
    }

    void replayVanOntbrekendBestand()
    {
        QTemporaryDir map;
        const auto uit = start({QStringLiteral("--replay"), map.filePath(QStringLiteral("bestaat-niet.csv"))});
        QCOMPARE(uit.status, 0);
        QCOMPARE(uit.regels, QStringList());
    }

    // Only a regular file is read: a FIFO would never end, /dev/zero would
    // grow without end. The tool says why and ends with status 1 at once.
    void replayLeestAlleenGewoneBestanden_data()
    {
        QTest::addColumn<QString>("soort"); // "fifo", or a path
        QTest::addColumn<QString>("regel"); // %1: the path
        QTest::newRow("FIFO") << "fifo"
                              << "[replay] \"%1\" is een FIFO; alleen een gewoon bestand wordt gelezen";
        QTest::newRow("/dev/zero") << "/dev/zero"
                                   << "[replay] \"%1\" is een apparaat; alleen een gewoon bestand wordt gelezen";
        QTest::newRow("a folder") << "/"
                                  << "[replay] \"%1\" is een map; alleen een gewoon bestand wordt gelezen";
    }
    void replayLeestAlleenGewoneBestanden()
    {
        QFETCH(QString, soort);
        QFETCH(QString, regel);
        QTemporaryDir map;
        QString pad = soort;
        if (soort == QLatin1String("fifo")) {
            pad = map.filePath(QStringLiteral("fifo"));
            QCOMPARE(::mkfifo(QFile::encodeName(pad).constData(), 0600), 0);
        }
        QElapsedTimer tijd;
        tijd.start();
        const auto uit = start({QStringLiteral("--replay"), pad});
        qInfo("%s: status %d after %lld ms", qPrintable(pad), uit.status, tijd.elapsed());
        QCOMPARE(uit.status, 1);
        QCOMPARE(uit.regels.size(), 1);
        QCOMPARE(uit.regels.front().section(QLatin1Char(' '), 1), regel.arg(pad));
    }

    // The dump files hold callers' numbers and names: a file of the tool's
    // own is the user's alone, also where a more open one stood. A device, a
    // FIFO or a link at the path is written into and stays what it was. The
    // device is a terminal of the test's own (any user can make one), which
    // the test reads at its other end; the FIFO's reader may be slower than
    // the tool. A report that cannot be written says why in one line on
    // standard error, with status 1, and leaves nothing behind; one that was
    // written says nothing.
    void dumpBestanden_data()
    {
        QTest::addColumn<QStringList>("args"); // "PAD": the output path
        QTest::addColumn<QString>("soort");    // what stands at the path before
        QTest::addColumn<QByteArray>("begin"); // what the tool writes first
        QTest::addColumn<QString>("fout");     // the reason given; empty: written
        const QStringList tijd{"--ax-tijd", "PAD", "nl.example.none"};
        const QStringList titels{"--ax-titels", "PAD"};
        const QStringList volg{"--ax-volg", "PAD", "0"};
        const QList<std::pair<const char*, QString>> soorten{
            {"nieuw", {}},
            {"bestand 0644", {}},
            {"apparaat", {}},
            {"fifo", {}},
            {"fifo met volle pijp", {}},
            {"fifo zonder lezer", bestandsReden(ENXIO)},
            {"link naar fifo zonder lezer", bestandsReden(ENXIO)},
            {"link", {}},
            {"map", QStringLiteral("dit is een map, geen bestand")},
            {"/dev/full", QStringLiteral("de schijf is vol")},
            {"ontbrekende map", QStringLiteral("de map bestaat niet")},
            {"door een bestand", QStringLiteral("een deel van het pad is geen map")},
            {"te lange naam", QStringLiteral("de naam of het pad is te lang")},
            {"linklus", QStringLiteral("het pad loopt via te veel koppelingen, of via een die niet gevolgd wordt")},
            {"alleen-lezen schijf", QStringLiteral("de schijf is alleen-lezen")},
            {"alleen-lezen map, gewone gebruiker", QStringLiteral("geen toegang tot de map of het bestand")},
        };
        for (const auto& [naam, args, begin] :
             {std::tuple("ax-tijd", tijd, QByteArray()), std::tuple("ax-titels", titels, QByteArray()),
              std::tuple("ax-volg", volg, QByteArray("toegang=false\n"))}) {
            for (const auto& [soort, fout] : soorten) {
                // Without a bus no app is listed: an empty report is written
                // whole, also to a full device.
                const bool leeg = begin.isEmpty() && args == titels;
                QTest::addRow("%s, %s", naam, soort)
                    << args << QString::fromLatin1(soort) << begin
                    << (leeg && soort == QLatin1String("/dev/full") ? QString() : fout);
            }
        }
    }
    void dumpBestanden()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, soort);
        QFETCH(QByteArray, begin);
        QFETCH(QString, fout);
        QTemporaryDir map;
        QString pad = map.filePath(QStringLiteral("dump"));
        QByteArray naam = QFile::encodeName(pad);
        const QString doel = map.filePath(QStringLiteral("doel"));
        Terminal terminal;
        Hoe hoe{map.path()};
        int pijp = -1; // both ends of a FIFO the test fills
        const auto sluitPijp = qScopeGuard([&pijp] {
            if (pijp >= 0)
                ::close(pijp);
        });
        if (soort == QLatin1String("bestand 0644")) {
            QFile f(pad);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write("oud\n") == 4);
            f.close();
            QCOMPARE(::chmod(naam.constData(), 0644), 0);
        } else if (soort == QLatin1String("apparaat")) {
            QVERIFY2(terminal.open(), "no terminal to be had");
            pad = terminal.pad();
        } else if (soort == QLatin1String("/dev/full")) {
            pad = soort;
        } else if (soort == QLatin1String("fifo")) {
            // The test reads it, from before the tool starts.
            QCOMPARE(::mkfifo(naam.constData(), 0600), 0);
            pijp = ::open(naam.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            QVERIFY(pijp >= 0);
        } else if (soort == QLatin1String("fifo met volle pijp")) {
            // The reader is there but has not read yet: the pipe is full when
            // the tool writes, and it waits, as from a shell.
            QCOMPARE(::mkfifo(naam.constData(), 0600), 0);
            pijp = ::open(naam.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
            QVERIFY(pijp >= 0);
            QVERIFY(::fcntl(pijp, F_SETPIPE_SZ, 4096) > 0);
            while (::write(pijp, QByteArray(512, 'x').constData(), 512) > 0) {
            }
            hoe.terwijl = [pijp](QProcess& app) {
                // Until the tool waits in its write, or has ended.
                const QString wacht = QStringLiteral("/proc/%1/wchan").arg(app.processId());
                const auto wachtInSchrijven = [&wacht] {
                    QFile f(wacht);
                    return f.open(QIODevice::ReadOnly) && f.readAll().contains("pipe_write");
                };
                while (app.state() == QProcess::Running && !wachtInSchrijven())
                    app.waitForFinished(20);
                char weg[4096];
                QCOMPARE(::read(pijp, weg, sizeof weg), ssize_t(sizeof weg));
            };
        } else if (soort == QLatin1String("fifo zonder lezer")) {
            QCOMPARE(::mkfifo(naam.constData(), 0600), 0);
        } else if (soort == QLatin1String("link naar fifo zonder lezer")) {
            QCOMPARE(::mkfifo(QFile::encodeName(doel).constData(), 0600), 0);
            QVERIFY(QFile::link(doel, pad));
        } else if (soort == QLatin1String("map")) {
            QVERIFY(QDir().mkdir(pad));
        } else if (soort == QLatin1String("link")) {
            QVERIFY(QFile(doel).open(QIODevice::WriteOnly));
            QVERIFY(QFile::link(doel, pad));
        } else if (soort == QLatin1String("ontbrekende map")) {
            pad = map.filePath(QStringLiteral("weg/dump"));
        } else if (soort == QLatin1String("door een bestand")) {
            QVERIFY(QFile(doel).open(QIODevice::WriteOnly));
            pad = map.filePath(QStringLiteral("doel/dump"));
        } else if (soort == QLatin1String("te lange naam")) {
            pad = map.filePath(QString(256, u'a'));
        } else if (soort == QLatin1String("linklus")) {
            QVERIFY(QFile::link(doel, pad));
            QVERIFY(QFile::link(pad, doel));
        } else if (soort == QLatin1String("alleen-lezen schijf")) {
            if (::geteuid() != 0)
                QSKIP("only root mounts a read-only file system");
            const QString alleenLezen = map.filePath(QStringLiteral("alleen-lezen"));
            QVERIFY(QDir().mkdir(alleenLezen));
            pad = alleenLezen + QStringLiteral("/dump");
            // In a mount namespace of the tool's own.
            hoe.via = QStringList{"unshare",
                                  "--mount",
                                  "--propagation",
                                  "private",
                                  "sh",
                                  "-c",
                                  R"(mount -t tmpfs -o ro tmpfs "$0" && exec "$@")",
                                  alleenLezen};
        } else if (soort == QLatin1String("alleen-lezen map, gewone gebruiker")) {
            if (::geteuid() != 0)
                QSKIP("the test runs as an ordinary user: it cannot make a folder that user may not write to");
            // The user may go through the test's folder, but not write in it.
            QCOMPARE(::chmod(QFile::encodeName(map.path()).constData(), 0755), 0);
            hoe.gewoneGebruiker = true;
        }
        naam = QFile::encodeName(pad);
        const auto inhoud = [&map] {
            return QDir(map.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        };
        const QStringList ervoor = inhoud();
        struct stat voor {};
        ::lstat(naam.constData(), &voor);

        args.replace(1, pad);
        QElapsedTimer tijd;
        tijd.start();
        const auto uit = start(args, hoe);
        qInfo("%s: status %d after %lld ms: %s", qPrintable(soort), uit.status, tijd.elapsed(),
              qPrintable(uit.fouten.join(u'|')));
        QCOMPARE(uit.regels, QStringList());
        if (!fout.isEmpty()) {
            QCOMPARE(uit.status, 1);
            QCOMPARE(uit.fouten.size(), 1);
            QCOMPARE(uit.fouten.front().section(QLatin1Char(' '), 1),
                     QStringLiteral("[%1] fout: \"%2\": %3").arg(args.front().mid(2), pad, fout));
            // Nothing made, nothing left behind.
            QCOMPARE(inhoud(), ervoor);
            struct stat na {};
            if (::lstat(naam.constData(), &na) == 0) {
                QCOMPARE(na.st_ino, voor.st_ino);
                QCOMPARE(na.st_mtim.tv_nsec, voor.st_mtim.tv_nsec);
            }
            return;
        }
        QCOMPARE(uit.status, 0);
        QCOMPARE(uit.fouten, QStringList());

        struct stat na {};
        QCOMPARE(::lstat(naam.constData(), &na), 0);
        if (soort == QLatin1String("nieuw") || soort == QLatin1String("bestand 0644")) {
            QVERIFY(S_ISREG(na.st_mode));
            QCOMPARE(na.st_mode & 07777, mode_t(0600));
            QFile f(pad);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray inhoud = f.readAll();
            QVERIFY2(inhoud.startsWith(begin) && !inhoud.contains("oud"), inhoud.constData());
            // Written whole by a rename: no temporary file is left beside it.
            QCOMPARE(QDir(map.path()).entryList(QDir::Files | QDir::System | QDir::Hidden), QStringList{"dump"});
            return;
        }
        // Still the same node, of the same kind.
        QCOMPARE(na.st_mode & S_IFMT, voor.st_mode & S_IFMT);
        QCOMPARE(na.st_ino, voor.st_ino);
        QCOMPARE(na.st_rdev, voor.st_rdev);
        QCOMPARE(inhoud(), ervoor);
        // What went in came out at the other end.
        if (soort == QLatin1String("apparaat")) {
            QVERIFY2(terminal.gelezen().startsWith(begin), terminal.gelezen().constData());
            return;
        }
        if (pijp >= 0) {
            QByteArray gelezen(65536, 0);
            const ssize_t n = ::read(pijp, gelezen.data(), size_t(gelezen.size()));
            QVERIFY(n >= 0 || begin.isEmpty());
            gelezen.resize(std::max<ssize_t>(n, 0));
            QVERIFY2(gelezen.startsWith(begin) && !gelezen.contains('x'), gelezen.constData());
        }
        if (soort == QLatin1String("link")) {
            QFile f(doel);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY(f.readAll().startsWith(begin));
        }
    }

    // The tool is chosen from the arguments alone; without a complete flag
    // the normal start-up goes on.
    void kies_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("replay"); // the file of the replay chosen; null: no tool
        QTest::newRow("no arguments") << QStringList{"velmor-call"} << QString();
        QTest::newRow("app flags only") << QStringList{"velmor-call", "--demo", "tips"} << QString();
        QTest::newRow("--replay without its file") << QStringList{"velmor-call", "--demo", "--replay"} << QString();
        QTest::newRow("flags are matched exactly") << QStringList{"velmor-call", "--Replay", "x.csv"} << QString();
        QTest::newRow("after app flags") << QStringList{"velmor-call", "--demo", "--replay", "x.csv"} << "x.csv";
        QTest::newRow("a value that looks like a flag is a value")
            << QStringList{"velmor-call", "--replay", "--demo"} << "--demo";
        QTest::newRow("only the first occurrence counts")
            << QStringList{"velmor-call", "--replay", "a.csv", "--replay", "b.csv"} << "a.csv";
        QTest::newRow("--opname-test with two of its three values")
            << QStringList{"velmor-call", "--opname-test", "123", "3"} << QString();
    }
    void kies()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, replay);
        const auto gekozen = Debug::kies(args);
        if (replay.isNull())
            QVERIFY(!gekozen);
        else
            QVERIFY(gekozen == Debug::Gereedschap(Debug::Replay{replay}));
    }

    void kiesGereedschap_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QVariant>("gekozen"); // the tool, or nothing
        const auto tool = [](Debug::Gereedschap g) { return QVariant::fromValue(g); };
        const QString xelion = QStringLiteral("nl.xelion.xelion8");
        QTest::newRow("--toegang comes before --replay")
            << QStringList{"velmor-call", "--replay", "f", "--toegang"} << tool(Debug::Toegang{});
        QTest::newRow("a flag as the value of --ax-titels")
            << QStringList{"velmor-call", "--ax-titels", "--snapshot"} << tool(Debug::AxTitels{"--snapshot"});
        // Qt takes "-reverse" for itself once an application object exists.
        QTest::newRow("one of Qt's own options as a value")
            << QStringList{"velmor-call", "--ax-titels", "-reverse"} << tool(Debug::AxTitels{"-reverse"});
        QTest::newRow("--ax-tijd with its file and app")
            << QStringList{"velmor-call", "--ax-tijd", "t.txt", "nl.example.none", "--ax-titels", "x"}
            << tool(Debug::AxTijd{"t.txt", "nl.example.none"});
        QTest::newRow("--ax-tijd without its app: the next flag")
            << QStringList{"velmor-call", "--ax-titels", "x", "--ax-tijd", "t.txt"} << tool(Debug::AxTitels{"x"});
        QTest::newRow("--ax-volg follows Xelion") << QStringList{"velmor-call", "--ax-volg", "v.txt", "10"}
                                                  << tool(Debug::AxVolg{"v.txt", "10", xelion, std::nullopt});
        QTest::newRow("--ax-app and --ax-venster anywhere")
            << QStringList{"velmor-call", "--ax-venster", "Gesprek", "--ax-volg", "v.txt", "x", "--ax-app", "nl.a.b"}
            << tool(Debug::AxVolg{"v.txt", "x", "nl.a.b", "Gesprek"});
        QTest::newRow("--ax-app as the last argument is no app")
            << QStringList{"velmor-call", "--ax-volg", "v.txt", "5", "--ax-app"}
            << tool(Debug::AxVolg{"v.txt", "5", xelion, std::nullopt});
        QTest::newRow("--tips as the last argument") << QStringList{"velmor-call", "--tips"} << QVariant();
        QTest::newRow("--tips") << QStringList{"velmor-call", "--tips", "0612345678"}
                                << tool(Debug::Tips{"0612345678"});
        QTest::newRow("--lookup-link before --lookup")
            << QStringList{"velmor-call", "--lookup", "06", "--lookup-link", "a-1"} << tool(Debug::LookupLink{"a-1"});
        QTest::newRow("--lookup") << QStringList{"velmor-call", "--lookup", "+31612345678"}
                                  << tool(Debug::Lookup{"+31612345678"});
        QTest::newRow("--snapshot, after the probes")
            << QStringList{"velmor-call", "--snapshot", "beelden", "--lookup", "06"} << tool(Debug::Lookup{"06"});
        QTest::newRow("--snapshot") << QStringList{"velmor-call", "--snapshot", "beelden/a"}
                                    << tool(Debug::Snapshot{"beelden/a"});
        QTest::newRow("--snapshot as the last argument") << QStringList{"velmor-call", "--snapshot"} << QVariant();
        QTest::newRow("--replay before the probes")
            << QStringList{"velmor-call", "--tips", "06", "--replay", "f"} << tool(Debug::Replay{"f"});
        const QString adres = QStringLiteral("http://127.0.0.1:1/call/versie.json");
        QTest::newRow("before --replay") << QStringList{"velmor-call",    "--replay", "x.csv",
                                                        "--update-check", adres,      "1.0"}
                                         << QVariant::fromValue(Debug::Gereedschap(Debug::UpdateCheck{adres, "1.0"}));
        QTest::newRow("without an address the next flag")
            << QStringList{"velmor-call", "--update-check", "geen adres", "1.0", "--replay", "x.csv"}
            << QVariant::fromValue(Debug::Gereedschap(Debug::Replay{"x.csv"}));
        QTest::newRow("without its version") << QStringList{"velmor-call", "--update-check", adres} << QVariant();
    }
    void kiesGereedschap()
    {
        QFETCH(QStringList, args);
        QFETCH(QVariant, gekozen);
        const auto tool = Debug::kies(args);
        QCOMPARE(tool.has_value(), gekozen.isValid());
        if (tool)
            QVERIFY(*tool == gekozen.value<Debug::Gereedschap>());
    }

    // What a support engineer sees of the update check: the newer version
    // with where to get it, or why there is none.
    void updateCheck_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("manifest");
        QTest::addColumn<QString>("versie");
        QTest::addColumn<QString>("regel"); // "P": the stand-in's port
        QTest::addColumn<int>("code");
        const QByteArray gewoon =
            R"({"linux":{"versie":"1.4.2","download":"Velmor-Call.tar.gz"},"mac":{"versie":"9.9.9"}})";
        QTest::newRow("newer") << 200 << gewoon << "1.0.0"
                               << "nieuwer: 1.4.2 → http://127.0.0.1:P/call/Velmor-Call.tar.gz" << 0;
        QTest::newRow("the same") << 200 << gewoon << "1.4.2"
                                  << "geen nieuwere versie" << 0;
        QTest::newRow("a local file gives the folder")
            // (No raw string: moc reads the "//" in it as a comment.)
            << 200 << QByteArray("{\"linux\":{\"versie\":\"1.4.2\",\"download\":\"file:///etc/passwd\"}}") << "1.0.0"
            << "nieuwer: 1.4.2 → http://127.0.0.1:P/call/" << 0;
        QTest::newRow("server error") << 500 << gewoon << "1.0.0"
                                      << "update-controle mislukt: HTTP 500" << 1;
    }
    void updateCheck()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, manifest);
        QFETCH(QString, versie);
        QFETCH(QString, regel);
        QFETCH(int, code);
        VelmorDienst dienst;
        QVERIFY(dienst.start());
        dienst.volgende(QStringLiteral("/call/versie.json"),
                        VelmorDienst::Antwoord::ruw(status, "application/json", manifest));
        const auto uit =
            start({QStringLiteral("--update-check"), dienst.adres() + QStringLiteral("/call/versie.json"), versie});
        QCOMPARE(uit.status, code);
        QCOMPARE(uit.regels.size(), 1);
        QCOMPARE(uit.regels.front().section(QLatin1Char(' '), 1),
                 QString(regel).replace(QLatin1String(":P/"), QStringLiteral(":%1/").arg(dienst.poort())));
    }

    void kiesOpnameTest_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<Debug::OpnameTest>("test");
        QTest::newRow("its three values") << QStringList{"velmor-call", "--opname-test", "4242", "3", "x.m4a"}
                                          << Debug::OpnameTest{"4242", "3", "x.m4a", false};
        QTest::newRow("zonder-mic anywhere, also before the flag")
            << QStringList{"velmor-call", "zonder-mic", "--opname-test", "teams", "2", "y.m4a"}
            << Debug::OpnameTest{"teams", "2", "y.m4a", true};
        QTest::newRow("it comes before --replay")
            << QStringList{"velmor-call", "--replay", "f.csv", "--opname-test", "1", "2", "z.m4a"}
            << Debug::OpnameTest{"1", "2", "z.m4a", false};
    }
    void kiesOpnameTest()
    {
        QFETCH(QStringList, args);
        QFETCH(Debug::OpnameTest, test);
        QVERIFY(Debug::kies(args) == Debug::Gereedschap(test));
    }
};

QTEST_GUILESS_MAIN(TestDebug)
#include "tst_debug.moc"
