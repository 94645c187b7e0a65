#include "base/Klok.h"
#include "platform/linux/DesktopBestand.h"
#include "platform/linux/Processen.h"
#include "platform/linux/XdgWorkspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

using namespace std::chrono_literals;

namespace {

void schrijf(const QString& pad, const QByteArray& inhoud)
{
    QDir().mkpath(QFileInfo(pad).absolutePath());
    QFile f(pad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(inhoud);
}

// A process folder as /proc has it: the link to the executable; or, with a
// command line, an "exe" that cannot be read as a link (root reads every
// link, so a folder stands in for one that may not be read); or neither, as
// a kernel thread.
void proces(const QString& proc, const QString& pid, const QString& exe, const QByteArray& cmdline = {})
{
    const QString map = proc + QLatin1Char('/') + pid;
    QDir().mkpath(map);
    if (!exe.isEmpty())
        QVERIFY(QFile::link(exe, map + QStringLiteral("/exe")));
    if (!cmdline.isEmpty()) {
        QVERIFY(QDir().mkpath(map + QStringLiteral("/exe")));
        schrijf(map + QStringLiteral("/cmdline"), cmdline);
    }
}

const AppIdentiteit testApp{QStringLiteral("nl.test.app"),
                            {QStringLiteral("test-app.desktop"), QStringLiteral("nl.test.app.desktop")},
                            {QStringLiteral("test-app"), QStringLiteral("Test App")}};

} // namespace

class TestWorkspace : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // An Exec value (after the string escapes) as program and arguments.
    void execArgumenten_data()
    {
        QTest::addColumn<QString>("exec");
        QTest::addColumn<QStringList>("argumenten"); // empty: not usable

        QTest::newRow("plain") << "elevate-uc" << QStringList{"elevate-uc"};
        QTest::newRow("blanks and tabs separate") << "app   -a\t-b " << QStringList{"app", "-a", "-b"};
        QTest::newRow("a quoted program with a blank, file code dropped")
            << "\"/opt/Elevate UC/elevate-uc\" %U" << QStringList{"/opt/Elevate UC/elevate-uc"};
        QTest::newRow("every field code dropped") << "app %f %F %u %U %d %D %n %N %i %c %k %v %m" << QStringList{"app"};
        QTest::newRow("a code inside a word leaves the rest")
            << "app --url=%u -x" << QStringList{"app", "--url=", "-x"};
        QTest::newRow("escapes inside quotes")
            << "app \"a \\\"b\\\" \\$HOME \\\\ \\`x\\`\"" << QStringList{"app", "a \"b\" $HOME \\ `x`"};
        QTest::newRow("a backslash before anything else stays")
            << "app \"a\\b\" c\\d" << QStringList{"app", "a\\b", "c\\d"};
        QTest::newRow("percent signs") << "app %% 100%% \"50% af\" 50% %z"
                                       << QStringList{"app", "%", "100%", "50% af", "50%", "%z"};
        QTest::newRow("an empty quoted argument stays") << "app \"\" x" << QStringList{"app", "", "x"};
        QTest::newRow("quotes inside a word") << "app --naam=\"a b\"" << QStringList{"app", "--naam=a b"};
        QTest::newRow("shell syntax is only text")
            << "app ; rm -rf x | y" << QStringList{"app", ";", "rm", "-rf", "x", "|", "y"};
        QTest::newRow("unclosed quote") << "app \"open" << QStringList{};
        QTest::newRow("empty") << "  " << QStringList{};
        QTest::newRow("only a field code") << "%U" << QStringList{};
    }
    void execArgumenten()
    {
        QFETCH(QString, exec);
        QFETCH(QStringList, argumenten);
        const auto uit = DesktopBestand::execArgumenten(exec);
        QCOMPARE(uit.value_or(QStringList{}), argumenten);
        QCOMPARE(uit.has_value(), !argumenten.isEmpty());
    }

    // Which keys of a desktop file count, and their string escapes.
    void desktopBestand_data()
    {
        QTest::addColumn<QString>("tekst");
        QTest::addColumn<bool>("entry");
        QTest::addColumn<bool>("verborgen");
        QTest::addColumn<QStringList>("opdracht");
        QTest::addColumn<QString>("werkmap");

        QTest::newRow("the entry's group, not its actions")
            << "# app\n[Desktop Entry]\nName=X\nExec = app --nieuw\nPath=/tmp/werk\n\n"
               "[Desktop Action ander]\nExec=app --ander\n"
            << true << false << QStringList{"app", "--nieuw"} << "/tmp/werk";
        QTest::newRow("string escapes come before the quoting")
            << "[Desktop Entry]\nExec=app \"a\\\\\\\\b\" x\\sy \"c\\\\\"d\"\n"
            << true << false << QStringList{"app", "a\\b", "x", "y", "c\"d"} << "";
        QTest::newRow("hidden") << "[Desktop Entry]\nHidden=true\nExec=app\n"
                                << true << true << QStringList{"app"} << "";
        QTest::newRow("keys before any group do not count") << "Exec=kwaad\n[Desktop Entry]\nName=X\n"
                                                            << true << false << QStringList{} << "";
        QTest::newRow("another group first") << "[Iets]\nExec=x\n[Desktop Entry]\nExec=app\n"
                                             << true << false << QStringList{"app"} << "";
        QTest::newRow("no entry at all") << "[Desktop Action a]\nExec=app\n" << false << false << QStringList{} << "";
    }
    void desktopBestand()
    {
        QFETCH(QString, tekst);
        QFETCH(bool, entry);
        QFETCH(bool, verborgen);
        QFETCH(QStringList, opdracht);
        QFETCH(QString, werkmap);
        const auto d = DesktopBestand::uitTekst(tekst);
        QCOMPARE(d.has_value(), entry);
        if (!d)
            return;
        QCOMPARE(d->verborgen, verborgen);
        QCOMPARE(d->opdracht.value_or(QStringList{}), opdracht);
        QCOMPARE(d->werkmap, werkmap);
    }

    // Installed: a desktop file of the app's row in applications/ of a data
    // folder; the first folder that holds an id decides for that id.
    void geinstalleerd_data()
    {
        QTest::addColumn<QStringList>("bestanden"); // folder/id, "!" = Hidden=true
        QTest::addColumn<QString>("gevonden");      // folder/id; empty: not installed

        QTest::newRow("in the user's folder") << QStringList{"eigen/test-app.desktop"} << "eigen/test-app.desktop";
        QTest::newRow("in a system folder") << QStringList{"usr/test-app.desktop"} << "usr/test-app.desktop";
        QTest::newRow("the user's copy first")
            << QStringList{"usr/test-app.desktop", "eigen/test-app.desktop"} << "eigen/test-app.desktop";
        QTest::newRow("the other id") << QStringList{"lokaal/nl.test.app.desktop"} << "lokaal/nl.test.app.desktop";
        QTest::newRow("the preferred id over the folder order")
            << QStringList{"eigen/nl.test.app.desktop", "usr/test-app.desktop"} << "usr/test-app.desktop";
        QTest::newRow("hidden by the user, also below")
            << QStringList{"eigen/test-app.desktop!", "usr/test-app.desktop"} << "";
        QTest::newRow("one id hidden, the other there")
            << QStringList{"eigen/test-app.desktop!", "usr/nl.test.app.desktop"} << "usr/nl.test.app.desktop";
        QTest::newRow("another app's file") << QStringList{"usr/ander.desktop"} << "";
        QTest::newRow("nothing") << QStringList{} << "";
    }
    void geinstalleerd()
    {
        QFETCH(QStringList, bestanden);
        QFETCH(QString, gevonden);
        QTemporaryDir d;
        const QStringList mappen{d.filePath("eigen"), d.filePath("lokaal"), d.filePath("usr")};
        for (QString b : bestanden) {
            const bool verborgen = b.endsWith(QLatin1Char('!'));
            b.remove(QLatin1Char('!'));
            const QString map = b.section(QLatin1Char('/'), 0, 0), id = b.section(QLatin1Char('/'), 1);
            schrijf(d.filePath(map + QStringLiteral("/applications/") + id),
                    QByteArray("[Desktop Entry]\nExec=test-app\n") + (verborgen ? "Hidden=true\n" : ""));
        }
        VirtueleKlok klok;
        Processen processen(d.filePath("proc"), klok);
        XdgWorkspace ws(mappen, processen, {testApp});

        const QString verwacht = gevonden.isEmpty()
            ? QString()
            : d.filePath(gevonden.section(QLatin1Char('/'), 0, 0) + QStringLiteral("/applications/")
                         + gevonden.section(QLatin1Char('/'), 1));
        QCOMPARE(ws.desktopBestand(testApp.bundleID).value_or(QString()), verwacht);
        QCOMPARE(ws.isGeinstalleerd(testApp.bundleID), !gevonden.isEmpty());
        QVERIFY(!ws.isGeinstalleerd(QStringLiteral("nl.onbekend")));
    }

    // Pages installed as apps from a browser: desktop files with the
    // browser's prefix that start it for an app id; read again once a folder
    // of desktop files changes.
    void webApps()
    {
        QTemporaryDir d;
        const QStringList mappen{d.filePath("eigen"), d.filePath("usr")};
        auto bestand = [&](const QString& pad, const QByteArray& naam, const QByteArray& exec,
                           const QByteArray& meer = {}) {
            schrijf(d.filePath(pad),
                    "[Desktop Entry]\nType=Application\nName=" + naam + "\nExec=" + exec + "\n" + meer);
        };
        const QByteArray chrome = "/opt/google/chrome/google-chrome --profile-directory=Default --app-id=";
        bestand("eigen/applications/chrome-aaa-Default.desktop", "3CX Telefoon", chrome + "aaa");
        bestand("eigen/applications/chrome-bbb-Default.desktop", "Teams", chrome + "bbb", "Hidden=true\n");
        bestand("eigen/applications/chrome-ccc-Default.desktop", "Geen app", "/opt/google/chrome/google-chrome %U");
        bestand("eigen/applications/msedge-ddd-Default.desktop", "Edge-app", "microsoft-edge --app-id=ddd");
        bestand("usr/applications/chrome-aaa-Default.desktop", "Oud", chrome + "aaa");
        bestand("usr/applications/chrome-eee-Profile_1.desktop", "Microsoft Teams",
                "\"/opt/google/chrome/google-chrome\" \"--app-id=eee\" --profile-directory=Profile\\s1");
        bestand("usr/applications/google-chrome.desktop", "Google Chrome", "/usr/bin/google-chrome-stable %U");

        const AppIdentiteit browser{QStringLiteral("com.google.Chrome"), {}, {}, QStringLiteral("chrome-")};
        VirtueleKlok klok;
        Processen processen(d.filePath("proc"), klok);
        XdgWorkspace ws(mappen, processen, {browser, testApp});
        using W = Workspace::WebApp;
        QCOMPARE(ws.webApps(browser.bundleID),
                 (QList<W>{{"com.google.Chrome.app.aaa", "3CX Telefoon"},
                           {"com.google.Chrome.app.eee", "Microsoft Teams"}}));
        QVERIFY(ws.webApps(testApp.bundleID).isEmpty());

        // A new one, and the folder's time moved on as the file system does.
        bestand("eigen/applications/chrome-fff-Default.desktop", "Nieuw", chrome + "fff");
        const QString map = d.filePath("eigen/applications");
        const timespec tijden[2] = {{0, UTIME_OMIT}, {QDateTime::currentSecsSinceEpoch() + 60, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(map).constData(), tijden, 0), 0);
        QCOMPARE(ws.webApps(browser.bundleID).size(), 3);
    }

    // Running: the executables of the user's processes, from the link in
    // /proc, else the command line's first word.
    void draait()
    {
        QTemporaryDir d;
        const QString proc = d.filePath("proc");
        proces(proc, "100", "/opt/Test App/test-app");
        proces(proc, "101", "/usr/bin/ander (deleted)");
        proces(proc, "102", {}, QByteArray("/usr/lib/x/Test App\0--type=zygote\0", 34));
        proces(proc, "103", {});             // a kernel thread
        proces(proc, "net", "/usr/bin/nep"); // not a process
        VirtueleKlok klok;
        Processen processen(proc, klok);
        QCOMPARE(processen.programmas(), (QSet<QString>{"test-app", "ander", "Test App"}));

        const AppIdentiteit ander{QStringLiteral("nl.ander"), {}, {QStringLiteral("ander")}};
        const AppIdentiteit weg{QStringLiteral("nl.weg"), {}, {QStringLiteral("nep"), QStringLiteral("weg")}};
        XdgWorkspace ws({}, processen, {testApp, ander, weg});
        QVERIFY(ws.draait(testApp.bundleID));
        QVERIFY2(ws.draait(ander.bundleID), "an executable replaced while it runs");
        QVERIFY(!ws.draait(weg.bundleID));
        QVERIFY(!ws.draait(QStringLiteral("nl.onbekend")));
    }

    // Every caller shares one look at /proc, taken again once it is 0.5 s old.
    void eenMomentopname()
    {
        QTemporaryDir d;
        const QString proc = d.filePath("proc");
        proces(proc, "100", "/usr/bin/eerste");
        VirtueleKlok klok;
        Processen processen(proc, klok);
        XdgWorkspace a({}, processen, {{QStringLiteral("nl.nieuw"), {}, {QStringLiteral("nieuw")}}});
        XdgWorkspace b({}, processen, {{QStringLiteral("nl.nieuw"), {}, {QStringLiteral("nieuw")}}});
        QVERIFY(!a.draait(QStringLiteral("nl.nieuw")));
        proces(proc, "200", "/usr/bin/nieuw");
        klok.vooruit(499ms);
        QVERIFY(!b.draait(QStringLiteral("nl.nieuw")));
        klok.vooruit(1ms);
        QVERIFY(b.draait(QStringLiteral("nl.nieuw")));
        QVERIFY(a.draait(QStringLiteral("nl.nieuw")));
    }

    // The real /proc: this test itself runs.
    void ditProces()
    {
        const QString naam = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        QVERIFY(Processen::systeem().programmas().contains(naam));
    }

    // Opening starts the Exec line in the entry's folder, without a shell and
    // without the field codes.
    void openApp()
    {
        QTemporaryDir d;
        const QString werk = d.filePath("werk");
        QVERIFY(QDir().mkpath(werk));
        schrijf(d.filePath("data/applications/test-app.desktop"),
                "[Desktop Entry]\nType=Application\nName=Test\nPath=" + werk.toUtf8()
                    + "\nExec=touch \"met spatie\" %U $HOME\n");
        schrijf(d.filePath("data/applications/nl.ander.desktop"), "[Desktop Entry]\nName=Zonder Exec\n");
        VirtueleKlok klok;
        Processen processen(d.filePath("proc"), klok);
        XdgWorkspace ws({d.filePath("data")}, processen,
                        {testApp, {QStringLiteral("nl.ander"), {QStringLiteral("nl.ander.desktop")}, {}}});

        QVERIFY(ws.openApp(testApp.bundleID));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(werk + QStringLiteral("/met spatie")), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(werk + QStringLiteral("/$HOME")), 20000);
        QVERIFY(!QFileInfo::exists(werk + QStringLiteral("/%U")));
        QVERIFY(!ws.openApp(QStringLiteral("nl.ander")));
        QVERIFY(!ws.openApp(QStringLiteral("nl.onbekend")));
    }
};

QTEST_GUILESS_MAIN(TestWorkspace)
#include "tst_workspace.moc"
