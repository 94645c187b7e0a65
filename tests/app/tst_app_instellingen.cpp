#include "AppProces.h"
#include "PriveScherm.h"
#include "TestOmgeving.h"
#include "VelmorDienst.h"
#include "platform/SecretStore.h"
#include "service/Kluis.h"

#include <QScopeGuard>
#include <QSettings>
#include <QTest>

// The settings window of the built app on an X display of the test's own,
// with a tray, driven from the keyboard as a person would.
class TestAppInstellingen : public QObject {
    Q_OBJECT

    static constexpr int limiet = AppProces::limietMs;
    static inline const QString titel = QStringLiteral("Velmor Call");

    static QString opgeslagen(AppProces& app)
    {
        return QSettings(app.thuis() + QStringLiteral("/config/Velmor/Velmor Call.conf"), QSettings::IniFormat)
            .value(QStringLiteral("velmorBase"))
            .toString();
    }

private Q_SLOTS:
    // An address typed into "API-adres" is in the settings file however the
    // field is left: by Tab, by a click on another section, by closing the
    // window.
    void adresBewaardHoeHetVeldOokWordtVerlaten()
    {
        VEREIS_DIENST(Sleutelbos);
        VelmorDienst dienst;
        QVERIFY(dienst.laadVoorbeeld(QStringLiteral(VELMOR_FIXTURES "/velmor-dienst.json")));
        QVERIFY(dienst.start());
        Kluis kluis(SecretStore::systeem());
        const QString mcp = QStringLiteral("velmor-mcp");
        const std::optional<QString> vorige = QCoro::waitFor(kluis.getAsync(mcp));
        QVERIFY(QCoro::waitFor(kluis.setAsync(VelmorDienst::testSleutel, mcp)));
        const auto terug = qScopeGuard([&] { QCoro::waitFor(kluis.setAsync(vorige, mcp)); });

        PriveScherm scherm;
        AppProces app(QStringLiteral("xcb"));
        app.zetOmgeving(QStringLiteral("DISPLAY"), scherm.display());
        QVERIFY(app.metSysteemvak());
        app.zetInstellingen("[General]\nonboardingKlaar=true\nvelmorHeeftMcpSleutel=true\n"
                            "velmorBase=https://oud.velmor.test\n");
        QVERIFY(app.start({QStringLiteral("--instellingen")}));
        QVERIFY(app.wachtTotGevolgd());
        const qint64 pid = app.proces().processId();
        QVERIFY(QTest::qWaitFor([&] { return scherm.vensters(pid, titel).size() == 1; }, limiet));
        const QString id = scherm.vensters(pid, titel).front();
        const auto toetsen = [&](const QStringList& reeks) {
            scherm.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), id});
            for (const QString& toets : reeks)
                scherm.xdotool({QStringLiteral("key"), toets});
        };
        const auto typ = [&](const QString& tekst) {
            toetsen({QStringLiteral("ctrl+a")});
            scherm.xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), tekst});
        };
        const auto klik = [&](int x, int y) {
            scherm.xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), id, QString::number(x),
                            QString::number(y), QStringLiteral("click"), QStringLiteral("1")});
        };
        const auto bewaard = [&](const QString& adres) {
            return QTest::qWaitFor([&] { return opgeslagen(app) == adres; }, limiet);
        };
        // A section chosen fades in over 0.15 s before its controls take
        // the keyboard: half a second later on the app's own clock.
        const auto sectieGetoond = [&] {
            const auto nu = app.peil();
            return nu && app.wachtTotAppTijd(nu->addMSecs(500));
        };

        // The sixth row, "Algemeen", then past the launch switch to the field.
        const QString tab = QStringLiteral("Tab");
        toetsen({tab, tab, tab, tab, tab, tab, QStringLiteral("space")});
        QVERIFY(sectieGetoond());
        toetsen({tab, tab});
        typ(QStringLiteral("https://a.velmor.test"));
        toetsen({tab});
        QVERIFY2(bewaard(QStringLiteral("https://a.velmor.test")), qPrintable(opgeslagen(app)));

        toetsen({QStringLiteral("shift+Tab")});
        typ(QStringLiteral("https://b.velmor.test"));
        // The fourth row, "Popup".
        klik(100, 259);
        QVERIFY2(bewaard(QStringLiteral("https://b.velmor.test")), qPrintable(opgeslagen(app)));

        // Back to "Algemeen"; from the view's focus Shift+Tab goes from the
        // last control up to the field.
        klik(100, 331);
        QVERIFY(sectieGetoond());
        const QString terugTab = QStringLiteral("shift+Tab");
        toetsen({terugTab, terugTab, terugTab, terugTab});
        typ(dienst.adres());
        toetsen({QStringLiteral("ctrl+w")});
        QVERIFY(QTest::qWaitFor([&] { return scherm.vensters(pid, titel).isEmpty(); }, limiet));
        QVERIFY2(bewaard(dienst.adres()), qPrintable(opgeslagen(app)));
    }
};

QTEST_GUILESS_MAIN(TestAppInstellingen)
#include "tst_app_instellingen.moc"
