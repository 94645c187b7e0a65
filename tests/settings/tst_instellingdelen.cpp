#include "InstellingOpstelling.h"
#include "diagnostics/Afdrukker.h"
#include "settings/AlgemeenKeuzes.h"
#include "settings/InstellingStaat.h"
#include "settings/KaartKeuzes.h"
#include "settings/OpnameKeuzes.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>

using namespace std::chrono_literals;

namespace {

// The visible texts of the settings window on `o`, `deel` chosen.
QStringList teksten(InstellingOpstelling& o, InstellingDeel::Waarde deel)
{
    Afdrukker afdrukker;
    const auto opstelling =
        afdrukker.stelOp({.type = QStringLiteral("SettingsView"),
                          .eigenschappen = {{QStringLiteral("diensten"), QVariant::fromValue(o.diensten.get())},
                                            {QStringLiteral("deel"), int(deel)}}});
    if (!opstelling->fout.isEmpty())
        return {QStringLiteral("fout: ") + opstelling->fout};
    afdrukker.vooruit(200);
    return Afdrukker::zichtbareTeksten(opstelling->item());
}

} // namespace

// The popup, recording and general sections of the settings window: their
// models on fakes, and what the window shows of them; and that no section's
// body is cut off at its pane's sides.
class TestInstellingDelen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Only a leading home folder that ends at a "/" becomes "~".
    void kortPad_data()
    {
        QTest::addColumn<QString>("pad");
        QTest::addColumn<QString>("getoond");
        QTest::newRow("in the home folder") << "/home/anna/Opnames"
                                            << "~/Opnames";
        QTest::newRow("the home folder itself") << "/home/anna"
                                                << "~";
        QTest::newRow("a longer user name") << "/home/anna2/x"
                                            << "/home/anna2/x";
        QTest::newRow("the home path further in") << "/mnt/home/anna/x"
                                                  << "/mnt/home/anna/x";
        QTest::newRow("the home path twice") << "/home/anna/home/anna"
                                             << "~/home/anna";
        QTest::newRow("elsewhere") << "/srv/opnames"
                                   << "/srv/opnames";
    }
    void kortPad()
    {
        QFETCH(QString, pad);
        QFETCH(QString, getoond);
        QCOMPARE(OpnameKeuzes::kortPad(pad, QStringLiteral("/home/anna")), getoond);
        QCOMPARE(OpnameKeuzes::kortPad(pad, QStringLiteral("/home/anna/")), getoond);
    }

    // What "API-adres" stores of a confirmed text; nothing: refused.
    void adres_data()
    {
        QTest::addColumn<QString>("tekst");
        QTest::addColumn<std::optional<QString>>("opgeslagen");
        QTest::newRow("https") << "https://api.velmor.nl" << std::optional<QString>("https://api.velmor.nl");
        QTest::newRow("blanks around") << " https://x.nl " << std::optional<QString>("https://x.nl");
        QTest::newRow("plain http") << "http://x.nl" << std::optional<QString>();
        QTest::newRow("no host") << "https://" << std::optional<QString>();
        QTest::newRow("ftp") << "ftp://x" << std::optional<QString>();
        QTest::newRow("half typed") << "https://api.vel mor" << std::optional<QString>();
        QTest::newRow("http to loopback") << "http://127.0.0.1:8080" << std::optional<QString>("http://127.0.0.1:8080");
        QTest::newRow("empty: the built-in") << "" << std::optional<QString>("");
        QTest::newRow("only blanks: the built-in") << "   " << std::optional<QString>("");
    }
    void adres()
    {
        QFETCH(QString, tekst);
        QFETCH(std::optional<QString>, opgeslagen);
        QCOMPARE(AlgemeenKeuzes::alsAdres(tekst), opgeslagen);

        // Confirmed in the section: stored, or marked and the old one kept.
        InstellingOpstelling o;
        o.instellingen.setVelmorBase(QStringLiteral("https://oud.velmor.nl"));
        InstellingStaat staat(*o.diensten);
        AlgemeenKeuzes keuzes(staat);
        QCOMPARE(keuzes.bewaarAdres(tekst), opgeslagen.has_value());
        QCOMPARE(o.instellingen.velmorBase(), opgeslagen.value_or(QStringLiteral("https://oud.velmor.nl")));
        QCOMPARE(keuzes.adresOngeldig(), !opgeslagen);
        QCOMPARE(keuzes.adresMelding().isEmpty(), opgeslagen.has_value());
        // A good one afterwards clears the mark.
        QVERIFY(keuzes.bewaarAdres(QStringLiteral("https://api.velmor.nl")));
        QVERIFY(!keuzes.adresOngeldig());
        QCOMPARE(o.client.basisURL(), QStringLiteral("https://api.velmor.nl"));
    }

    // "Na ophangen": a stored value no item has shows none; an item stores
    // its seconds.
    void naOphangen()
    {
        InstellingOpstelling o;
        o.instellingen.setSluitNaSeconden(30);
        InstellingStaat staat(*o.diensten);
        KaartKeuzes keuzes(staat);
        QCOMPARE(keuzes.sluitIndex(), -1);
        const QStringList items = keuzes.sluitItems();
        for (const QString& item : items)
            QVERIFY2(!teksten(o, InstellingDeel::kaart).contains(item), qPrintable(item));

        QCOMPARE(items.indexOf(QStringLiteral("Na 1 minuut sluiten")), 3);
        keuzes.kiesSluiten(3);
        QCOMPARE(o.instellingen.sluitNaSeconden(), 60);
        QCOMPARE(keuzes.sluitIndex(), 3);
        QVERIFY(teksten(o, InstellingDeel::kaart).contains(QStringLiteral("Na 1 minuut sluiten")));
        keuzes.kiesSluiten(0);
        QCOMPARE(o.instellingen.sluitNaSeconden(), 0);
        keuzes.kiesSluiten(4);
        QCOMPARE(o.instellingen.sluitNaSeconden(), 0);
    }

    // The checkbox works only with the incoming card on and keeps its value;
    // the line about the tray shows while either card is off.
    void kaartenEnMenuRegel()
    {
        InstellingOpstelling o;
        InstellingStaat staat(*o.diensten);
        KaartKeuzes keuzes(staat);
        const QString regel = QStringLiteral(
            "Gesprekken waarvoor de popup uit staat, vind je na het opnemen terug in het systeemvak \u203A Laatste "
            "beller tonen.");
        QVERIFY(keuzes.toonInkomend());
        QCOMPARE(keuzes.menuRegel(), QString());

        keuzes.setToonInkomend(false);
        QVERIFY(!o.instellingen.toonInkomend());
        QVERIFY(!keuzes.toonInkomend());
        keuzes.setToonBijOvergaan(false);
        QVERIFY(o.instellingen.toonBijOvergaan());
        QCOMPARE(keuzes.menuRegel(), regel);
        QVERIFY(teksten(o, InstellingDeel::kaart).contains(regel));

        keuzes.setToonUitgaand(false);
        keuzes.setToonInkomend(true);
        QCOMPARE(keuzes.menuRegel(), regel);
        keuzes.setToonUitgaand(true);
        QCOMPARE(keuzes.menuRegel(), QString());
        QVERIFY(!teksten(o, InstellingDeel::kaart).contains(regel));
        keuzes.setToonBijOvergaan(false);
        QVERIFY(!o.instellingen.toonBijOvergaan());
    }

    // A section's body scrolls in a pane that clips at its sides: what a
    // section draws there (a button at the end of a row, its shadow) lies
    // wholly inside it, or a part of it is cut off.
    void nietsAfgesneden_data()
    {
        QTest::addColumn<int>("deel");
        for (const QVariant& deel : InstellingDeel::alleDelen())
            QTest::addRow("%s", qPrintable(InstellingDeel::ruw(InstellingDeel::Waarde(deel.toInt())))) << deel.toInt();
    }
    void nietsAfgesneden()
    {
        QFETCH(int, deel);
        InstellingOpstelling o;
        Afdrukker afdrukker;
        const auto opstelling =
            afdrukker.stelOp({.type = QStringLiteral("SettingsView"),
                              .eigenschappen = {{QStringLiteral("diensten"), QVariant::fromValue(o.diensten.get())},
                                                {QStringLiteral("deel"), deel}}});
        QVERIFY2(opstelling->fout.isEmpty(), qPrintable(opstelling->fout));
        afdrukker.vooruit(200);

        QQuickItem* paneel = nullptr;
        for (QQuickItem* item : opstelling->item()->findChildren<QQuickItem*>())
            if (item->inherits("QQuickFlickable") && item->clip() && item->isVisible()
                && item->parentItem()->property("huidig").toBool())
                paneel = item;
        QVERIFY(paneel);
        QStringList afgesneden;
        int bekeken = 0;
        // What it draws: its items as the scene has them, not as their owners hold them.
        QList<QQuickItem*> open = paneel->childItems();
        while (!open.isEmpty()) {
            QQuickItem* item = open.takeLast();
            if (!item->isVisible())
                continue;
            open << item->childItems();
            if (item->width() <= 0 || item->height() <= 0)
                continue;
            ++bekeken;
            const QRectF vak = item->mapRectToItem(paneel, QRectF(0, 0, item->width(), item->height()));
            if (vak.left() < 0 || vak.right() > paneel->width())
                afgesneden << QStringLiteral("%1 \"%2\" %3..%4 of 0..%5")
                                  .arg(QString::fromLatin1(item->metaObject()->className()),
                                       item->property("title").toString() + item->property("text").toString())
                                  .arg(vak.left())
                                  .arg(vak.right())
                                  .arg(paneel->width());
        }
        QVERIFY(bekeken > 0);
        QVERIFY2(afgesneden.isEmpty(), qPrintable(afgesneden.join(u'\n')));
    }

    // Each demo button starts a new demo line in the coordinator: its state,
    // and with "Met tips" the sample tips one after another.
    void demoKnoppen_data()
    {
        QTest::addColumn<int>("knop");
        QTest::addColumn<QString>("staat");
        QTest::addColumn<int>("tips");
        QTest::newRow("In gesprek") << 0 << "inGesprek" << 0;
        QTest::newRow("Gaat over") << 1 << "overgaan" << 0;
        QTest::newRow("Met tips") << 2 << "inGesprek" << 3;
    }
    void demoKnoppen()
    {
        QFETCH(int, knop);
        QFETCH(QString, staat);
        QFETCH(int, tips);
        InstellingOpstelling o;
        InstellingStaat instellingStaat(*o.diensten);
        KaartKeuzes keuzes(instellingStaat);
        QCOMPARE(keuzes.demoKnoppen(),
                 (QStringList{QStringLiteral("In gesprek"), QStringLiteral("Gaat over"), QStringLiteral("Met tips")}));
        keuzes.demo(knop);
        keuzes.demo(knop);
        const QList<Lijn> lijnen = o.cc->lijnen().values();
        QCOMPARE(lijnen.size(), 2);
        QVERIFY(lijnen[0].id != lijnen[1].id);
        for (const Lijn& lijn : lijnen) {
            QVERIFY(lijn.isDemo());
            QCOMPARE(lijn.staatNaam(), staat);
            QVERIFY(lijn.tips.isEmpty());
        }
        // The tips come one by one.
        if (tips > 0) {
            o.klok.vooruit(1500ms);
            QCOMPARE(o.cc->lijnen().first().tips.size(), 1);
        }
        o.klok.vooruit(10s);
        QCOMPARE(o.cc->lijnen().first().tips.size(), tips);
        keuzes.demo(-1);
        keuzes.demo(3);
        QCOMPARE(o.cc->lijnen().size(), 2);
    }

    // Without a sound server the card does nothing; switched on, the rows
    // show; switched off, rows and error go while a recording runs on.
    void opnameKaart()
    {
        InstellingOpstelling o;
        o.instellingen.setOpnameMap(o.map.filePath(QStringLiteral("opnames")));
        auto& capture = o.opnameDiensten.capture;
        capture.serverBereikbaar = false;
        InstellingStaat staat(*o.diensten);
        OpnameKeuzes keuzes(staat);
        QVERIFY(!keuzes.kanOpnemen());
        QVERIFY(keuzes.sub().startsWith(QStringLiteral("Opnemen kan pas als")));
        keuzes.zetAan(true);
        QVERIFY(!o.opname.aan());
        QVERIFY(!teksten(o, InstellingDeel::opnemen).contains(QStringLiteral("Map")));

        capture.serverBereikbaar = true;
        staat.tik();
        QVERIFY(keuzes.kanOpnemen());
        keuzes.zetAan(true);
        QVERIFY(o.opname.aan());
        QStringList getoond = teksten(o, InstellingDeel::opnemen);
        QVERIFY2(getoond.contains(QStringLiteral("Map")) && getoond.contains(QStringLiteral("Bewaren")),
                 qPrintable(getoond.join('|')));

        // A Teams call recording, then an error of a later one.
        capture.spelend = {{InstellingOpstelling::teamsPid, {}}};
        o.opname.start({QStringLiteral("teams-1"), QStringLiteral("+31612345678"), false, o.klok.nu()});
        QTRY_VERIFY((o.klok.vooruit(500ms), o.opname.neemtOp(QStringLiteral("teams-1"))));
        capture.serverBereikbaar = false;
        o.opname.start({QStringLiteral("teams-2"), QStringLiteral("+31612345679"), false, o.klok.nu()});
        QTRY_VERIFY((o.klok.vooruit(500ms), !keuzes.fout().isEmpty()));
        QVERIFY(teksten(o, InstellingDeel::opnemen).contains(keuzes.fout()));
        capture.serverBereikbaar = true;

        keuzes.zetAan(false);
        QVERIFY(!o.opname.aan());
        QCOMPARE(keuzes.fout(), QString());
        getoond = teksten(o, InstellingDeel::opnemen);
        QVERIFY(!getoond.contains(QStringLiteral("Map")));
        QVERIFY(!getoond.contains(o.opname.laatsteFout().value_or(QStringLiteral("?"))));
        QVERIFY(o.opname.neemtOp(QStringLiteral("teams-1")));
        o.opname.stopAlles();
    }

    // Folder, retention and the folder dialog's answer go to the policy.
    void opnameMapEnBewaren()
    {
        InstellingOpstelling o;
        o.opname.setAan(true);
        InstellingStaat staat(*o.diensten);
        OpnameKeuzes keuzes(staat);
        const QString map = o.map.filePath(QStringLiteral("Opnames"));
        QDir().mkpath(map);
        keuzes.kiesMap(QUrl::fromLocalFile(map));
        QCOMPARE(o.opname.map(), map);
        QCOMPARE(keuzes.mapTekst(), OpnameKeuzes::kortPad(map, QDir::homePath()));
        keuzes.toonMap();
        QCOMPARE(o.opnameDiensten.workspace.geopend, QList<QUrl>{QUrl::fromLocalFile(map)});

        // The folder dialog opens (its non-native form needs a module of
        // its own); its answer goes to kiesMap as above.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("FolderDialog")));
        Afdrukker afdrukker;
        const auto opstelling =
            afdrukker.stelOp({.type = QStringLiteral("SettingsView"),
                              .eigenschappen = {{QStringLiteral("diensten"), QVariant::fromValue(o.diensten.get())},
                                                {QStringLiteral("deel"), int(InstellingDeel::opnemen)}}});
        QVERIFY2(opstelling->fout.isEmpty(), qPrintable(opstelling->fout));
        QObject* dialoog = nullptr;
        for (QObject* kind : opstelling->item()->findChildren<QObject*>())
            if (QByteArray(kind->metaObject()->className()).contains("FolderDialog"))
                dialoog = kind;
        QVERIFY(dialoog);
        QVERIFY(QMetaObject::invokeMethod(dialoog, "open"));
        QVERIFY(QMetaObject::invokeMethod(dialoog, "close"));

        o.opname.setBewaarDagen(14);
        QCOMPARE(keuzes.bewaarIndex(), -1);
        keuzes.kiesBewaren(3);
        QCOMPARE(o.opname.bewaarDagen(), 0);
        QCOMPARE(keuzes.bewaarItems().value(3), QStringLiteral("Altijd"));
        keuzes.kiesBewaren(1);
        QCOMPARE(o.opname.bewaarDagen(), 30);
        QCOMPARE(keuzes.bewaarIndex(), 1);
    }

    // "Microfoon" shows while no microphone exists: a button to the sound
    // settings where the desktop has them, else (or when they would not
    // open) the hint.
    void microfoon()
    {
        InstellingOpstelling o;
        o.opname.setAan(true);
        o.opnameDiensten.capture.microfoonAanwezig = false;
        o.workspace.geinstalleerd = {Workspace::geluidsinstellingen};
        InstellingStaat staat(*o.diensten);
        OpnameKeuzes keuzes(staat);
        QVERIFY(keuzes.microfoonRij());
        QCOMPARE(keuzes.microfoonHint(), QString());
        QVERIFY(teksten(o, InstellingDeel::opnemen).contains(QStringLiteral("Open geluidsinstellingen")));
        keuzes.openGeluid();
        QCOMPARE(o.workspace.gestart, QList<QString>{Workspace::geluidsinstellingen});
        QCOMPARE(keuzes.microfoonHint(), QString());

        o.workspace.lukt = false;
        keuzes.openGeluid();
        QVERIFY(!keuzes.microfoonHint().isEmpty());

        // Plugged in: gone at the next re-check.
        o.opnameDiensten.capture.microfoonAanwezig = true;
        QVERIFY(keuzes.microfoonRij());
        staat.tik();
        QVERIFY(!keuzes.microfoonRij());
        QVERIFY(!teksten(o, InstellingDeel::opnemen).contains(QStringLiteral("Microfoon")));

        // No sound settings known: the hint from the start.
        o.opnameDiensten.capture.microfoonAanwezig = false;
        o.workspace.geinstalleerd.clear();
        staat.tik();
        QVERIFY(keuzes.microfoonRij());
        QVERIFY(!keuzes.microfoonHint().isEmpty());
        const QStringList getoond = teksten(o, InstellingDeel::opnemen);
        QVERIFY(getoond.contains(keuzes.microfoonHint()));
        QVERIFY(!getoond.contains(QStringLiteral("Open geluidsinstellingen")));
    }

    // "Logboek" opens the log's folder, made only the user's when missing.
    void logboek()
    {
        InstellingOpstelling o;
        InstellingStaat staat(*o.diensten);
        AlgemeenKeuzes keuzes(staat);
        const QString map = o.diensten->bronnen().logMap;
        QVERIFY(!QFileInfo::exists(map));
        keuzes.openLogboek();
        QVERIFY(QFileInfo(map).isDir());
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(map).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, 0700u);
        QCOMPARE(o.workspace.geopend, QList<QUrl>{QUrl::fromLocalFile(map)});
        keuzes.openLogboek();
        QCOMPARE(o.workspace.geopend.size(), 2);
    }

    // The field shows the stored address; a refused one stays typed and
    // marked, the stored one in use; an accepted one is shown trimmed.
    void adresInHetVeld()
    {
        InstellingOpstelling o;
        o.instellingen.setVelmorBase(QStringLiteral("https://oud.velmor.nl"));
        Afdrukker afdrukker;
        const auto opstelling =
            afdrukker.stelOp({.type = QStringLiteral("SettingsView"),
                              .eigenschappen = {{QStringLiteral("diensten"), QVariant::fromValue(o.diensten.get())},
                                                {QStringLiteral("deel"), int(InstellingDeel::algemeen)}}});
        QVERIFY2(opstelling->fout.isEmpty(), qPrintable(opstelling->fout));
        QQuickItem* veld = nullptr;
        QList<QQuickItem*> items{opstelling->item()};
        for (int i = 0; i < items.size(); ++i) {
            items += items[i]->childItems();
            // The other sections' fields stand in panes not shown.
            if (items[i]->inherits("QQuickTextField") && items[i]->isVisible())
                veld = items[i];
        }
        QVERIFY(veld);
        QCOMPARE(veld->property("text").toString(), QStringLiteral("https://oud.velmor.nl"));
        const auto bevestig = [&](const QString& tekst) {
            veld->setProperty("text", tekst);
            QMetaObject::invokeMethod(veld, "editingFinished");
        };
        bevestig(QStringLiteral("http://x.nl"));
        QCOMPARE(veld->property("text").toString(), QStringLiteral("http://x.nl"));
        QCOMPARE(o.instellingen.velmorBase(), QStringLiteral("https://oud.velmor.nl"));
        QVERIFY(
            Afdrukker::zichtbareTeksten(opstelling->item()).join('|').contains(QStringLiteral("Geen geldig adres")));
        // Another setting changing does not undo the typing.
        o.instellingen.setGeluid(false);
        QCOMPARE(veld->property("text").toString(), QStringLiteral("http://x.nl"));

        bevestig(QStringLiteral(" https://x.nl "));
        QCOMPARE(o.instellingen.velmorBase(), QStringLiteral("https://x.nl"));
        QCOMPARE(veld->property("text").toString(), QStringLiteral("https://x.nl"));
        QVERIFY(!Afdrukker::zichtbareTeksten(opstelling->item()).join('|').contains(QStringLiteral("Geen geldig")));
    }

    // The version row: the version, and a download button once a newer one
    // is known.
    void versie()
    {
        InstellingOpstelling o;
        InstellingStaat staat(*o.diensten);
        AlgemeenKeuzes keuzes(staat);
        QCOMPARE(keuzes.versie(), QStringLiteral("1.2.0"));
        QCOMPARE(keuzes.downloadTekst(), QString());
        const QStringList getoond = teksten(o, InstellingDeel::algemeen);
        QVERIFY2(getoond.contains(QStringLiteral("1.2.0")), qPrintable(getoond.join('|')));
        QVERIFY(getoond.contains(QStringLiteral("Stop Velmor Call")));
    }
};

int main(int argc, char* argv[])
{
    Afdrukker::bereidProcesVoor();
    QGuiApplication app(argc, argv);
    TestInstellingDelen test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_instellingdelen.moc"
