#include "NepSysteemvak.h"
#include "app/StatusMenu.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using Actie = StatusMenu::Actie;
using Status = VensterBron::Status;

Q_DECLARE_METATYPE(StatusMenu::Stand)

namespace {

// An item as "title", with " [action]" for an item that does something and
// " (uit)" when it cannot be chosen now; a separator as "-".
QStringList alsTekst(const QList<StatusMenu::Regel>& regels)
{
    QStringList uit;
    for (const auto& r : regels) {
        if (r.titel.isEmpty()) {
            uit << QStringLiteral("-");
            continue;
        }
        QString t = r.titel;
        if (r.actie != Actie::geen)
            t += QStringLiteral(" [") + QString::fromLatin1(QMetaEnum::fromType<Actie>().valueToKey(int(r.actie)))
                + QLatin1Char(']');
        if (!r.aan)
            t += QStringLiteral(" (uit)");
        uit << t;
    }
    return uit;
}

QStringList alsTekst(const QMenu& menu)
{
    QStringList uit;
    for (const QAction* a : menu.actions())
        uit << (a->isSeparator() ? QStringLiteral("-")
                                 : a->text() + (a->isEnabled() ? QString() : QStringLiteral(" (uit)")));
    return uit;
}

StatusMenu::Stand vers()
{
    StatusMenu::Stand s;
    s.elevateNaam = QStringLiteral("Elevate UC");
    return s;
}

} // namespace

class TestStatusMenu : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void regels_data()
    {
        QTest::addColumn<StatusMenu::Stand>("stand");
        QTest::addColumn<QStringList>("verwacht");

        QTest::newRow("fresh start, nothing found") << vers()
                                                    << QStringList{
                                                           "Elevate UC: niet gevonden",
                                                           "Velmor: niet gekoppeld",
                                                           "-",
                                                           "Laatste beller tonen [toonLaatste] (uit)",
                                                           "Demo-gesprek [demo]",
                                                           "-",
                                                           "Instellingen… [instellingen]",
                                                           "Stop Velmor Call [stop]",
                                                       };

        auto alles = vers();
        alles.nieuweVersie = QStringLiteral("1.4.2");
        alles.elevateNaam = QStringLiteral("Elevate UC en Ascend");
        alles.elevateVolgt = true;
        alles.gekoppeld = true;
        alles.heeftLaatste = true;
        alles.paneelZichtbaar = true;
        QTest::newRow("newer version, linked, panel open") << alles
                                                           << QStringList{
                                                                  "Nieuwe versie 1.4.2 downloaden… [download]",
                                                                  "-",
                                                                  "Elevate UC en Ascend: luistert mee",
                                                                  "Velmor: gekoppeld",
                                                                  "-",
                                                                  "Laatste beller tonen [toonLaatste]",
                                                                  "Paneel sluiten [sluitPaneel]",
                                                                  "Demo-gesprek [demo]",
                                                                  "-",
                                                                  "Instellingen… [instellingen]",
                                                                  "Stop Velmor Call [stop]",
                                                              };

        // 3CX has a line only while it listens; the others also say when
        // they need access, and say nothing without their app.
        auto zonderToegang = vers();
        zonderToegang.vensters = {{QStringLiteral("Xelion"), Status::geenToegang, true},
                                  {QStringLiteral("3CX"), Status::geenToegang, false},
                                  {QStringLiteral("Microsoft Teams"), Status::luistert, true}};
        QTest::newRow("windowed sources without access") << zonderToegang
                                                         << QStringList{
                                                                "Elevate UC: niet gevonden",
                                                                "Xelion: geef toegang in Instellingen",
                                                                "Microsoft Teams: luistert mee",
                                                                "Velmor: niet gekoppeld",
                                                                "-",
                                                                "Laatste beller tonen [toonLaatste] (uit)",
                                                                "Demo-gesprek [demo]",
                                                                "-",
                                                                "Instellingen… [instellingen]",
                                                                "Stop Velmor Call [stop]",
                                                            };
        auto zonderApp = vers();
        zonderApp.vensters = {{QStringLiteral("Xelion"), Status::geenApp, true},
                              {QStringLiteral("3CX"), Status::luistert, false},
                              {QStringLiteral("Microsoft Teams"), Status::geenApp, true}};
        QTest::newRow("windowed sources without their apps") << zonderApp
                                                             << QStringList{
                                                                    "Elevate UC: niet gevonden",
                                                                    "3CX: luistert mee",
                                                                    "Velmor: niet gekoppeld",
                                                                    "-",
                                                                    "Laatste beller tonen [toonLaatste] (uit)",
                                                                    "Demo-gesprek [demo]",
                                                                    "-",
                                                                    "Instellingen… [instellingen]",
                                                                    "Stop Velmor Call [stop]",
                                                                };
    }
    void regels()
    {
        QFETCH(StatusMenu::Stand, stand);
        QFETCH(QStringList, verwacht);
        QCOMPARE(alsTekst(StatusMenu::regels(stand)), verwacht);
    }

    // The menu is rebuilt from the state of the moment it opens; its items
    // report what was chosen, its status lines choose nothing.
    void menuVolgtDeStandBijOpenen()
    {
        VirtueleKlok klok;
        NepSysteemvak vak;
        StatusMenu::Stand stand = vers();
        StatusMenu menu(vak, klok, [&] { return stand; });
        QSignalSpy gekozen(&menu, &StatusMenu::gekozen);

        stand.heeftLaatste = true;
        stand.paneelZichtbaar = true;
        QCOMPARE(alsTekst(menu.menu()).first(), QStringLiteral("Elevate UC: niet gevonden (uit)"));
        QVERIFY(!alsTekst(menu.menu()).contains(QStringLiteral("Paneel sluiten")));
        Q_EMIT menu.menu().aboutToShow();
        QCOMPARE(
            alsTekst(menu.menu()),
            (QStringList{"Elevate UC: niet gevonden (uit)", "Velmor: niet gekoppeld (uit)", "-", "Laatste beller tonen",
                         "Paneel sluiten", "Demo-gesprek", "-", "Instellingen…", "Stop Velmor Call"}));

        for (QAction* a : menu.menu().actions())
            if (a->text() == QLatin1String("Paneel sluiten"))
                a->trigger();
        QCOMPARE(gekozen.size(), 1);
        QCOMPARE(gekozen.front().front().value<Actie>(), Actie::sluitPaneel);
    }

    // The icon appears once there is a tray host; without one after 10 s the
    // app hears of it once, and a host that comes later still gets the icon.
    void icoonNaSysteemvak_data()
    {
        QTest::addColumn<int>("hostNaMs"); // -1: never
        QTest::addColumn<bool>("gemeld");
        QTest::newRow("host at start") << 0 << false;
        QTest::newRow("host after 2 s") << 2000 << false;
        QTest::newRow("host after 12 s") << 12000 << true;
        QTest::newRow("no host") << -1 << true;
    }
    void icoonNaSysteemvak()
    {
        QFETCH(int, hostNaMs);
        QFETCH(bool, gemeld);
        VirtueleKlok klok;
        NepSysteemvak vak;
        StatusMenu menu(vak, klok, [] { return vers(); });
        QSignalSpy geen(&menu, &StatusMenu::geenSysteemvak);
        if (hostNaMs == 0)
            vak.zet(true);
        menu.start();
        QCOMPARE(menu.heeftIcoon(), hostNaMs == 0);

        for (int ms = 500; ms <= 20000; ms += 500) {
            klok.vooruit(500ms);
            if (ms == hostNaMs)
                vak.zet(true);
            QCOMPARE(menu.heeftIcoon(), hostNaMs >= 0 && ms >= hostNaMs);
            QCOMPARE(geen.size(), gemeld && ms >= 10000 ? 1 : 0);
        }
    }
};

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestStatusMenu test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_statusmenu.moc"
