#include "NepAccessibility.h"
#include "sources/BijgehoudenZoek.h"

#include <QJsonArray>
#include <QTest>

using namespace std::chrono_literals;

namespace {

QJsonObject knoop(const QString& rol, const QString& naam = {}, const QJsonArray& kinderen = {})
{
    QJsonObject k{{"AXRole", rol}};
    if (!naam.isEmpty())
        k.insert(QStringLiteral("AXTitle"), naam);
    if (!kinderen.isEmpty())
        k.insert(QStringLiteral("AXChildren"), kinderen);
    return k;
}
QJsonObject groep(const QString& naam, const QJsonArray& kinderen = {})
{
    return knoop(QStringLiteral("AXGroup"), naam, kinderen);
}
QJsonObject knop(const QString& naam) { return knoop(QStringLiteral("AXButton"), naam); }
// A plain wrapper: put in or taken out, the page tells nothing.
QJsonObject wikkel(const QJsonArray& kinderen)
{
    QJsonObject w = groep({}, kinderen);
    w.insert(QStringLiteral("stil"), true);
    return w;
}
QJsonObject nieuw(QJsonObject k)
{
    k.insert(QStringLiteral("nieuw"), true);
    return k;
}
// A page: a list of `rijen` rows, each a group and a call-back button, and
// the containers given.
QJsonObject pagina(const QJsonArray& inhoud, int rijen = 30)
{
    QJsonArray lijst;
    for (int i = 0; i < rijen; ++i)
        lijst << groep(QStringLiteral("rij %1").arg(i), {knop(QStringLiteral("Terugbellen"))});
    QJsonArray alles{groep(QStringLiteral("lijst"), lijst)};
    for (const QJsonValue& v : inhoud)
        alles << v;
    const QJsonObject web = knoop(QStringLiteral("AXWebArea"), {}, alles);
    const QJsonObject venster = knoop(QStringLiteral("AXWindow"), QStringLiteral("Teams"), {web});
    QJsonObject app = knoop(QStringLiteral("AXApplication"));
    app.insert(QStringLiteral("bundleID"), QStringLiteral("org.chromium.Chromium"));
    app.insert(QStringLiteral("AXWindows"), QJsonArray{venster});
    return {{"apps", QJsonArray{app}}};
}
QJsonObject gesprek(const QString& naam, const QJsonArray& knoppen = {knop(QStringLiteral("Ophangen"))})
{
    return groep(naam, {groep(naam + QStringLiteral(" bediening"), knoppen)});
}

AXElement document(NepAccessibility& ax)
{
    const AXElement app = ax.apps(QStringLiteral("org.chromium.Chromium")).value(0);
    const auto venster = AXLezer::kinderen(ax, app, QStringLiteral("AXWindows")).value(0);
    return AXLezer::kinderen(ax, venster, QStringLiteral("AXChildren")).value(0);
}

QStringList namen(NepAccessibility& ax, const QList<AXElement>& elementen)
{
    QStringList uit;
    for (const AXElement& e : elementen)
        uit << AXLezer::attr(ax, e, QStringLiteral("AXTitle")).value_or(QStringLiteral("(weg)"));
    return uit;
}

} // namespace

Q_DECLARE_METATYPE(QList<QJsonObject>)

// The kept search against a search of the whole page, change after change:
// what is kept is what a whole search of the page finds now, in the same
// order, without searching the whole page again.
class TestBijgehoudenZoek : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void zoalsHeel_data()
    {
        QTest::addColumn<QString>("rol");
        QTest::addColumn<QList<QJsonObject>>("paginas");
        QTest::addColumn<bool>("stil"); // changes the page tells nothing of, found by looking
        QTest::addColumn<bool>("heel");

        const QJsonObject leeg = pagina({groep(QStringLiteral("meldingen"))});
        const QJsonObject melding = pagina({groep(
            QStringLiteral("meldingen"),
            {groep(QStringLiteral("melding"), {knop(QStringLiteral("Opnemen")), knop(QStringLiteral("Weigeren"))})})});
        for (const QString rol : {"AXGroup", "AXButton"}) {
            const auto rij = [&](const char* naam) -> QTestData& {
                return QTest::addRow("%s: %s", qPrintable(rol), naam) << rol;
            };
            rij("a notification comes and goes") << QList<QJsonObject>{leeg, melding, leeg} << false << false;
            rij("a found group taken away with the groups it holds")
                << QList<QJsonObject>{pagina({groep(QStringLiteral("gesprekken"), {gesprek(QStringLiteral("a"))})}),
                                      pagina({groep(QStringLiteral("gesprekken"))})}
                << false << false;
            rij("a second call view put before the first")
                << QList<QJsonObject>{pagina({groep(QStringLiteral("voor")), gesprek(QStringLiteral("a"))}),
                                      pagina({groep(QStringLiteral("voor"), {gesprek(QStringLiteral("b"))}),
                                              gesprek(QStringLiteral("a"))})}
                << false << false;
            rij("a row put at the top of the list")
                << QList<QJsonObject>{leeg, pagina({groep(QStringLiteral("meldingen"))}, 31)} << false << false;
            rij("added under what was added, then all of it taken away") << QList<QJsonObject>{
                leeg, pagina({groep(QStringLiteral("meldingen"), {groep(QStringLiteral("m"))})}),
                pagina(
                    {groep(QStringLiteral("meldingen"), {groep(QStringLiteral("m"), {gesprek(QStringLiteral("c"))})})}),
                leeg} << false << false;
            rij("a notification in a plain wrapper") << QList<QJsonObject>{
                leeg,
                pagina({groep(QStringLiteral("meldingen"),
                              {wikkel({groep(QStringLiteral("melding"), {knop(QStringLiteral("Opnemen"))})})})}),
                leeg} << true << false;
            rij("a container's content replaced")
                << QList<QJsonObject>{pagina({groep(QStringLiteral("podium"), {groep(QStringLiteral("leeg"))})}),
                                      pagina({groep(QStringLiteral("podium"),
                                                    {nieuw(wikkel({gesprek(QStringLiteral("d"))}))})}),
                                      pagina({groep(QStringLiteral("podium"), {nieuw(groep(QStringLiteral("leeg")))})})}
                << true << false;
            rij("what cannot be told: searched whole") << QList<QJsonObject>{leeg, melding} << false << true;
        }
    }
    void zoalsHeel()
    {
        QFETCH(QString, rol);
        QFETCH(QList<QJsonObject>, paginas);
        QFETCH(bool, stil);
        QFETCH(bool, heel);

        NepAccessibility ax;
        ax.meldt = true;
        ax.laadJson(paginas.takeFirst());
        BijgehoudenZoek zoek(rol, 30s, 3s);
        const auto tekst = [&](const AXElement& e) {
            return AXLezer::attr(ax, e, QStringLiteral("AXTitle")).value_or(QString());
        };
        qint64 nu = 0;
        QVERIFY(zoek.werkBij(ax, document(ax), nu, false, {}, tekst));
        QVERIFY(zoek.heelGezocht());
        for (const QJsonObject& p : std::as_const(paginas)) {
            // What the page's top held, for what the page does not tell.
            const QList<AXElement> voor = AXLezer::kinderen(ax, document(ax), QStringLiteral("AXChildren"));
            QList<QList<AXElement>> voorKinderen;
            for (const AXElement& e : voor)
                voorKinderen << AXLezer::kinderen(ax, e, QStringLiteral("AXChildren"));
            ax.laadJson(p);
            QList<Accessibility::Wijziging> ongemeld;
            if (stil)
                for (qsizetype i = 0; i < voor.size(); ++i) {
                    const auto nu = AXLezer::kinderen(ax, voor.at(i), QStringLiteral("AXChildren"));
                    for (const AXElement& k : voorKinderen.at(i))
                        if (!nu.contains(k))
                            ongemeld.append({voor.at(i), k, false});
                    for (const AXElement& k : nu)
                        if (!voorKinderen.at(i).contains(k))
                            ongemeld.append({voor.at(i), k, true});
                }
            // More changes than the layer keeps came in between.
            if (heel)
                ax.vergeet();
            nu += 700;
            const int doorzocht = ax.doorzocht;
            const auto kept = zoek.werkBij(ax, document(ax), nu, false, ongemeld, tekst);
            QVERIFY(kept);
            QList<AXElement> elementen;
            for (const auto& v : *kept)
                elementen << v.el;
            const int zelf = ax.doorzocht - doorzocht;
            const auto geheel = ax.zoekRolDoorApp(document(ax), rol);
            // Every group taken away was found itself (or added since): it
            // goes at once with all it held. A button that went with its
            // group goes once it is met.
            if (rol != QLatin1String("AXGroup"))
                elementen.removeIf([&](const AXElement& e) { return !AXLezer::attr(ax, e, QStringLiteral("AXRole")); });
            QCOMPARE(namen(ax, elementen), namen(ax, *geheel));
            QCOMPARE(elementen, *geheel);
            if (!heel)
                QVERIFY2(!zoek.heelGezocht() && zelf < 20, qPrintable(QString::number(zelf)));
        }
        QCOMPARE(zoek.heelGezocht(), heel);
    }

    // More comes at once than is read in one update (an app drawn anew with
    // a list of rows): what came in the smallest part and what the page
    // renamed are read first, the rest in the updates after; until then
    // the search tells it is not complete, and of what came when.
    void tekstenBinnenBudget()
    {
        NepAccessibility ax;
        ax.meldt = true;
        const auto lijst = [](const QString& naam, int aantal, int hernoemd = -1) {
            QJsonArray rijen;
            for (int i = 0; i < aantal; ++i)
                rijen << groep(naam + QString::number(i),
                               {knop(i == hernoemd ? QStringLiteral("Accepteren") : QStringLiteral("Terugbellen"))});
            return groep(naam, rijen);
        };
        const auto app = [&](int hernoemd) {
            const QJsonObject a = groep(QStringLiteral("app"),
                                        {lijst(QStringLiteral("nieuw"), 40, hernoemd),
                                         groep(QStringLiteral("melding"), {knop(QStringLiteral("Opnemen"))})});
            return hernoemd < 0 ? nieuw(a) : a;
        };
        const auto tekst = [&](const AXElement& e) {
            return AXLezer::attr(ax, e, QStringLiteral("AXTitle")).value_or(QString());
        };
        const auto is = [](const char* naam) { return [naam](const QString& t) { return t == QLatin1String(naam); }; };
        BijgehoudenZoek zoek(QStringLiteral("AXButton"), 30s, 3s, 10);

        ax.laadJson(pagina({lijst(QStringLiteral("oud"), 30), groep(QStringLiteral("podium"))}, 0));
        QVERIFY(zoek.werkBij(ax, document(ax), 0, false, {}, tekst));
        QVERIFY(zoek.onvolledig());
        QCOMPARE(zoek.aantal(), 30);
        qint64 nu = 700;
        for (; zoek.onvolledig() && nu < 7000; nu += 700)
            QVERIFY(zoek.werkBij(ax, document(ax), nu, false, {}, tekst));
        QCOMPARE(nu, 2100); // 30 texts, 10 an update

        ax.laadJson(pagina({lijst(QStringLiteral("oud"), 30), groep(QStringLiteral("podium"), {app(-1)})}, 0));
        QVERIFY(zoek.werkBij(ax, document(ax), 2100, false, {}, tekst));
        QVERIFY(zoek.eerste(ax, is("Opnemen")));
        QVERIFY(zoek.onvolledig(1400));
        QVERIFY(!zoek.onvolledig(2100));
        QCOMPARE(zoek.aantal(), 71);

        // The fortieth row of the new list renamed: read before the rows
        // ahead of it.
        ax.laadJson(pagina({lijst(QStringLiteral("oud"), 30), groep(QStringLiteral("podium"), {app(39)})}, 0));
        QVERIFY(zoek.werkBij(ax, document(ax), 2800, false, {}, tekst));
        QVERIFY(zoek.eerste(ax, is("Accepteren")));
        QVERIFY(zoek.onvolledig());
        for (nu = 3500; zoek.onvolledig() && nu < 7000; nu += 700)
            QVERIFY(zoek.werkBij(ax, document(ax), nu, false, {}, tekst));
        QVERIFY(!zoek.onvolledig(0));
        QVERIFY(zoek.eerste(ax, is("Opnemen")));
    }

    // A list of hundreds of rows put in is searched a little later than
    // what came beside it; a button renamed in it meanwhile is found by its
    // rename; until the list is searched the search tells it is not
    // complete.
    void langeLijstLater()
    {
        NepAccessibility ax;
        ax.meldt = true;
        const auto lijst = [](int hernoemd) {
            QJsonArray rijen;
            for (int i = 0; i < 250; ++i)
                rijen << knop(i == hernoemd ? QStringLiteral("Accepteren") : QStringLiteral("Terugbellen"));
            return groep(QStringLiteral("lijst"), rijen);
        };
        const auto tekst = [&](const AXElement& e) {
            return AXLezer::attr(ax, e, QStringLiteral("AXTitle")).value_or(QString());
        };
        const auto is = [](const char* naam) { return [naam](const QString& t) { return t == QLatin1String(naam); }; };
        BijgehoudenZoek zoek(QStringLiteral("AXButton"), 30s, 3s);
        ax.laadJson(pagina({groep(QStringLiteral("podium"))}, 0));
        QVERIFY(zoek.werkBij(ax, document(ax), 0, false, {}, tekst));
        const auto melding = groep(QStringLiteral("melding"), {knop(QStringLiteral("Opnemen"))});
        ax.laadJson(pagina({groep(QStringLiteral("podium"), {melding, lijst(-1)})}, 0));
        QVERIFY(zoek.werkBij(ax, document(ax), 700, false, {}, tekst));
        QVERIFY(zoek.eerste(ax, is("Opnemen")));
        QCOMPARE(zoek.aantal(), 1);
        QVERIFY(zoek.onvolledig(0));
        ax.laadJson(pagina({groep(QStringLiteral("podium"), {melding, lijst(120)})}, 0));
        QVERIFY(zoek.werkBij(ax, document(ax), 1400, false, {}, tekst));
        QVERIFY(zoek.eerste(ax, is("Accepteren")));
        QCOMPARE(zoek.aantal(), 2);
        QVERIFY(zoek.werkBij(ax, document(ax), 2800, false, {}, tekst));
        QCOMPARE(zoek.aantal(), 251);
        QVERIFY(!zoek.onvolledig());
        QCOMPARE(namen(ax, {zoek.eerste(ax, is("Accepteren"))->el}), QStringList{"Accepteren"});
    }

    // What went with a child that held no found element of its own is
    // taken away once it is met, and no whole search follows; what went
    // without a word is told to the caller.
    void wegMetOuder()
    {
        NepAccessibility ax;
        ax.meldt = true;
        const auto leeg = pagina({groep(QStringLiteral("meldingen"))});
        const auto met =
            pagina({groep(QStringLiteral("meldingen"),
                          {groep({}, {knop(QStringLiteral("Weigeren")), knop(QStringLiteral("Opnemen"))})})});
        const auto opnemen = [](const QString& t) { return t == QLatin1String("Opnemen"); };
        const auto tekst = [&](const AXElement& e) {
            return AXLezer::attr(ax, e, QStringLiteral("AXTitle")).value_or(QString());
        };
        ax.laadJson(leeg);
        BijgehoudenZoek zoek(QStringLiteral("AXButton"), 30s, 3s);
        QVERIFY(zoek.werkBij(ax, document(ax), 0, false, {}, tekst));
        ax.laadJson(met);
        QVERIFY(zoek.werkBij(ax, document(ax), 700, false, {}, tekst));
        QVERIFY(zoek.eerste(ax, opnemen));
        ax.laadJson(leeg);
        QVERIFY(zoek.werkBij(ax, document(ax), 1400, false, {}, tekst));
        QVERIFY(!zoek.heelGezocht());
        bool weg = false;
        QVERIFY(!zoek.eerste(ax, opnemen, &weg));
        QVERIFY(!weg);

        QVERIFY(zoek.werkBij(ax, document(ax), 2100, true, {}, tekst));
        ax.laadJson(met);
        QVERIFY(zoek.werkBij(ax, document(ax), 2800, false, {}, tekst));
        ax.zwijgt = true;
        ax.laadJson(leeg);
        QVERIFY(zoek.werkBij(ax, document(ax), 3500, false, {}, tekst));
        QVERIFY(!zoek.eerste(ax, opnemen, &weg));
        QVERIFY(weg);
    }
};

QTEST_GUILESS_MAIN(TestBijgehoudenZoek)
#include "tst_bijgehoudenzoek.moc"
