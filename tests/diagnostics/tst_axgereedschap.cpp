#include "NepAccessibility.h"
#include "TestOmgeving.h"
#include "VensterProgramma.h"
#include "diagnostics/AxGereedschap.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// The accessibility tools of the real program on the test desktop, against
// the fixture call window: what a support engineer sees in the files they
// write.
class TestAxGereedschap : public QObject {
    Q_OBJECT

    QTemporaryDir m_map;

    QString pad(const QString& naam) const { return m_map.filePath(naam); }

    static QString lees(const QString& pad)
    {
        QFile f(pad);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // Started in the test's folder, with the desktop the tests run on.
    void start(QProcess& app, const QStringList& args, const QProcessEnvironment& env = {})
    {
        app.setWorkingDirectory(m_map.path());
        app.setProcessEnvironment(env.isEmpty() ? QProcessEnvironment::systemEnvironment() : env);
        app.start(QStringLiteral(VELMOR_CALL_PROGRAMMA), args);
    }

    static bool klaar(QProcess& app) { return TestOmgeving::wachtOpEinde(app) == 0; }

private Q_SLOTS:
    void initTestCase()
    {
        VEREIS_DIENST(Beeldscherm);
        VEREIS_DIENST(ToegankelijkheidsBus);
    }

    void toegang()
    {
        QProcess app;
        start(app, {QStringLiteral("--toegang")});
        QVERIFY(klaar(app));
        QCOMPARE(QString::fromUtf8(app.readAllStandardOutput()).section(QLatin1Char(' '), 1),
                 QStringLiteral("AXIsProcessTrusted=true CGPreflightPostEventAccess=true\n"));
    }

    // One block per state of the window, the password field's text in none.
    void axVolgSchrijftElkeWijziging()
    {
        VensterProgramma xelion(QStringLiteral("xelion8"));
        QVERIFY2(xelion.start(), qPrintable(xelion.fout()));

        QProcess app;
        start(app, {QStringLiteral("--ax-volg"), QStringLiteral("volg.txt"), QStringLiteral("6")});
        QTRY_VERIFY_WITH_TIMEOUT(lees(pad(QStringLiteral("volg.txt"))).contains(QLatin1String("0612345678")), 20000);
        QVERIFY(xelion.stuur(QStringLiteral("nummer 0687654321")));
        QTRY_VERIFY_WITH_TIMEOUT(lees(pad(QStringLiteral("volg.txt"))).contains(QLatin1String("0687654321")), 20000);
        QVERIFY(klaar(app));
        QCOMPARE(app.readAllStandardOutput(), QByteArray());

        const QString inhoud = lees(pad(QStringLiteral("volg.txt")));
        QVERIFY(!inhoud.contains(QLatin1String("geheim123")));
        const QStringList blokken =
            inhoud.split(QRegularExpression(QStringLiteral("\n\n===== \\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ\n")));
        QCOMPARE(blokken.first(), QStringLiteral("toegang=true"));
        // The window changed once while it was followed.
        QCOMPARE(blokken.size(), 3);
        QVERIFY(blokken[1].contains(QLatin1String("0612345678")));
        QVERIFY(blokken[2].contains(QLatin1String("0687654321")));
        // Nothing else changed; the file ends with a line feed.
        QCOMPARE(QString(blokken[1]).replace(QLatin1String("0612345678"), QLatin1String("0687654321")) + '\n',
                 blokken[2]);
    }

    // Only the windows whose title holds the filter.
    void axVolgMetVensterFilter()
    {
        VensterProgramma xelion(QStringLiteral("xelion8"));
        QVERIFY2(xelion.start(), qPrintable(xelion.fout()));
        QProcess app;
        start(app,
              {QStringLiteral("--ax-volg"), QStringLiteral("gesprek.txt"), QStringLiteral("1"),
               QStringLiteral("--ax-venster"), QStringLiteral("GESPREK"), QStringLiteral("--ax-app"),
               QStringLiteral("nl.xelion.xelion8")});
        QVERIFY(klaar(app));
        const QString inhoud = lees(pad(QStringLiteral("gesprek.txt")));
        QVERIFY2(inhoud.contains(QLatin1String("activeCall")), qPrintable(inhoud));
        QVERIFY(!inhoud.contains(QLatin1String("hoofdvenster")));
    }

    void axTijdMeetElkeDump()
    {
        VensterProgramma xelion(QStringLiteral("xelion8"));
        QVERIFY2(xelion.start(), qPrintable(xelion.fout()));
        QProcess app;
        start(app, {QStringLiteral("--ax-tijd"), QStringLiteral("tijd.txt"), QStringLiteral("nl.xelion.xelion8")});
        QVERIFY(klaar(app));
        const QStringList regels = lees(pad(QStringLiteral("tijd.txt"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(regels.size(), 5);
        const QRegularExpression vorm(QStringLiteral("^\\d+ ms, (\\d+) regels$"));
        for (const QString& regel : regels) {
            const auto treffer = vorm.match(regel);
            QVERIFY2(treffer.hasMatch(), qPrintable(regel));
            // Both windows with what they hold, not the line for an app that does not run.
            QVERIFY2(treffer.captured(1).toInt() > 5, qPrintable(regel));
        }
    }

    // Each window's title as the app gives it: a text as it is, a number as
    // digits, anything else as "?"; the label's words in any case.
    void axTitelsVanElkeSoortTitel()
    {
        NepAccessibility ax;
        ax.laadJson(QJsonDocument::fromJson(R"({"apps": [
            {"bundleID": "com.google.Chrome", "AXTitle": "Google Chrome", "pid": 41,
             "AXWindows": [{"AXTitle": "3CX - Webclient"}, {"AXTitle": 7}, {"AXRole": "AXWindow"}]},
            {"AXTitle": "Microsoft EDGE", "pid": 42, "AXWindows": []},
            {"bundleID": "nl.xelion.xelion8", "AXTitle": "Xelion", "pid": 43, "AXWindows": [{"AXTitle": "Chrome"}]},
            {"bundleID": "org.chromium.Chromium", "AXTitle": "Chromium", "pid": 44,
             "AXWindows": [{"AXTitle": "Chat | Microsoft Teams - Chromium"}]},
            {"bundleID": "com.brave.Browser", "AXTitle": "Brave", "pid": 45, "AXWindows": []}
        ]})")
                        .object());
        Debug::Verslag verslag(pad(QStringLiteral("nep.txt")));
        Debug::axTitels(ax, verslag);
        QCOMPARE(lees(pad(QStringLiteral("nep.txt"))),
                 QStringLiteral("41 com.google.Chrome Google Chrome: [\"3CX - Webclient\", \"7\", \"?\"]\n"
                                "42 - Microsoft EDGE: []\n"
                                "44 org.chromium.Chromium Chromium: [\"Chat | Microsoft Teams - Chromium\"]\n"
                                "45 com.brave.Browser Brave: []\n"));
    }

    // An app the identity table does not know is named by the desktop file
    // that starts it; only browsers and 3CX are listed.
    void axTitelsVanBrowsersEn3cx()
    {
        VensterProgramma driecx(QStringLiteral("proef3cx"));
        QVERIFY2(driecx.start(), qPrintable(driecx.fout()));
        VensterProgramma ander(QStringLiteral("proef-ander"));
        QVERIFY2(ander.start(), qPrintable(ander.fout()));

        QTemporaryDir data;
        QVERIFY(QDir().mkpath(data.filePath(QStringLiteral("applications"))));
        QFile desktop(data.filePath(QStringLiteral("applications/nl.proef.3cx.desktop")));
        QVERIFY(desktop.open(QIODevice::WriteOnly));
        desktop.write("[Desktop Entry]\nType=Application\nName=Proef\nExec=proef3cx %U\n");
        desktop.close();

        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
        QProcess app;
        start(app, {QStringLiteral("--ax-titels"), QStringLiteral("titels.txt")}, env);
        QVERIFY(klaar(app));
        const QString inhoud = lees(pad(QStringLiteral("titels.txt")));
        QVERIFY2(inhoud.contains(
                     QStringLiteral("%1 nl.proef.3cx nepvenster: [\"Xelion\", \"Gesprek\"]\n").arg(driecx.pid())),
                 qPrintable(inhoud));
        QVERIFY(!inhoud.contains(QStringLiteral("%1 ").arg(ander.pid())));
    }
};

QTEST_GUILESS_MAIN(TestAxGereedschap)
#include "tst_axgereedschap.moc"
