#include "OnboardingOpstelling.h"
#include "TabRonde.h"
#include "ZonderScherm.h"
#include "base/Instellingen.h"
#include "diagnostics/Afdrukker.h"
#include "onboarding/OnboardingStaat.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>

using Stap = OnboardingStap::Waarde;
using Status = VensterBron::Status;

namespace {

QQuickItem* vanType(QQuickItem* wortel, const char* type)
{
    for (QQuickItem* item : alleItems(wortel))
        if (QString::fromLatin1(item->metaObject()->className()).startsWith(QLatin1String(type)))
            return item;
    return nullptr;
}

QByteArray inhoud(const QString& pad)
{
    QFile f(pad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// The onboarding window drawn headless at 820 × 580: the welcome page with
// its inert sample card, the telephony step in each of its states and the
// chrome of every step in preview, each the same on a light and a dark
// desktop. The pictures go to $VELMOR_BEELDEN when set.
class TestOnboardingBeeld : public QObject {
    Q_OBJECT

    Afdrukker m_afdrukker;
    QTemporaryDir m_tijdelijk;
    QDir m_map;
    // The texts of the last picture.
    QStringList m_teksten;

    // The onboarding window's view on the fakes of `o`.
    static Afdrukker::Opdracht opdracht(OnboardingOpstelling& o, bool voorbeeld, Stap start, bool donker)
    {
        return {.type = QStringLiteral("OnboardingView"),
                .eigenschappen = {{QStringLiteral("voorbeeld"), voorbeeld},
                                  {QStringLiteral("start"), int(start)},
                                  {QStringLiteral("diensten"), QVariant::fromValue(o.diensten.get())}},
                .donker = donker};
    }

    // The view on the fakes of `o`, drawn once `voorbereid` has run on it
    // (the clock moved on, a watcher changed); the light picture is kept.
    QImage teken(OnboardingOpstelling& o, const QString& naam, bool voorbeeld, Stap start,
                 const std::function<void(OnboardingStaat&)>& voorbereid = {})
    {
        QImage beelden[2];
        for (const bool donker : {false, true}) {
            const auto opstelling = m_afdrukker.stelOp(opdracht(o, voorbeeld, start, donker));
            if (!opstelling->fout.isEmpty())
                qFatal("%s", qPrintable(opstelling->fout));
            if (voorbereid)
                voorbereid(*opstelling->item()->property("staat").value<OnboardingStaat*>());
            // Past the card's sections coming in.
            m_afdrukker.vooruit(1500);
            beelden[donker] = opstelling->venster()->grabWindow();
            const QString pad = m_map.filePath(naam + (donker ? QStringLiteral("-donker") : QStringLiteral("-licht")));
            beelden[donker].save(pad + QStringLiteral(".png"));
            m_teksten = Afdrukker::zichtbareTeksten(opstelling->item());
            QFile teksten(pad + QStringLiteral(".txt"));
            if (teksten.open(QIODevice::WriteOnly))
                teksten.write(m_teksten.join(QLatin1Char('\n')).toUtf8());
        }
        if (beelden[0] != beelden[1])
            qWarning("%s: light and dark differ", qPrintable(naam));
        return beelden[0] == beelden[1] ? beelden[0] : QImage();
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString map = qEnvironmentVariable("VELMOR_BEELDEN");
        m_map = QDir(map.isEmpty() ? m_tijdelijk.path() : map);
        m_map.mkpath(QStringLiteral("."));
    }

    // Each picture is 820 × 580 at scale 2 and the same whatever the
    // desktop prefers.
    void beelden_data()
    {
        QTest::addColumn<QString>("naam");
        QTest::addColumn<bool>("voorbeeld");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("stand");
        QTest::newRow("welkom") << "welkom" << false << int(Stap::welkom) << "";
        QTest::newRow("zoekt") << "telefonie-zoekt" << false << int(Stap::telefonie) << "";
        QTest::newRow("elevate") << "telefonie-elevate" << false << int(Stap::telefonie) << "elevate";
        QTest::newRow("zonder log") << "telefonie-zonder-log" << false << int(Stap::telefonie) << "zonderLog";
        QTest::newRow("niets") << "telefonie-niets" << false << int(Stap::telefonie) << "gezocht";
        QTest::newRow("xelion dicht") << "telefonie-xelion-dicht" << false << int(Stap::telefonie) << "xelion";
        QTest::newRow("xelion zonder toegang")
            << "telefonie-xelion-zonder-toegang" << false << int(Stap::telefonie) << "xelionZonder";
        QTest::newRow("3cx") << "telefonie-3cx" << false << int(Stap::telefonie) << "3cx";
        QTest::newRow("3cx en teams zonder toegang")
            << "telefonie-zonder-toegang" << false << int(Stap::telefonie) << "zonderToegang";
        for (const Stap stap : OnboardingStap::alle())
            QTest::newRow(qPrintable(QStringLiteral("voorbeeld ") + OnboardingStap::naam(stap)))
                << QStringLiteral("voorbeeld-%1").arg(int(stap)) << true << int(stap) << "";
    }
    void beelden()
    {
        QFETCH(QString, naam);
        QFETCH(bool, voorbeeld);
        QFETCH(int, start);
        QFETCH(QString, stand);
        OnboardingOpstelling o;
        if (stand == QLatin1String("elevate"))
            o.elevateUC(true, true, true);
        if (stand == QLatin1String("zonderLog"))
            o.elevateUC(true, false, false);
        if (stand.startsWith(QLatin1String("xelion")))
            o.xelionGeinstalleerd();
        const auto opzet = [&](OnboardingStaat&) {
            // A softphone window seen while the view shows.
            if (stand == QLatin1String("xelionZonder"))
                o.xelion.zet(Status::geenToegang);
            if (stand == QLatin1String("3cx"))
                o.driecx.zet(Status::luistert);
            if (stand == QLatin1String("zonderToegang")) {
                o.driecx.zet(Status::geenToegang);
                o.teams.zet(Status::geenToegang);
            }
            if (!stand.isEmpty())
                o.c.klok.vooruit(TelefonieStaat::zoekTijd);
        };
        const QImage beeld = teken(o, naam, voorbeeld, Stap(start), opzet);
        QVERIFY2(!beeld.isNull(), "light and dark differ");
        QCOMPARE(beeld.size(), QSize(820, 580) * Afdrukker::schaal);
        QVERIFY(o.nietsGedaan());
        // The step itself shows under its heading: the telephony step ends
        // in its footnote.
        const QStringList voetnoot = m_teksten.filter(QStringLiteral("contactpersoon bij Velmor"));
        QCOMPARE(voetnoot.size(), start == Stap::telefonie ? 1 : 0);
    }

    // The live states of the steps after the telephony step, as the user
    // meets them; each the same on a light and a dark desktop.
    void levend_data()
    {
        QTest::addColumn<QString>("naam");
        QTest::addColumn<int>("stap");
        QTest::addColumn<QStringList>("teksten");
        QTest::newRow("niet ingelogd") << "inloggen-niet" << int(Stap::velmor)
                                       << QStringList{"Inloggen bij Velmor", "Later inloggen"};
        QTest::newRow("wacht op browser")
            << "inloggen-wacht" << int(Stap::velmor) << QStringList{"Wachten op je browser…", "Annuleer"};
        QTest::newRow("sleutelfout") << "inloggen-sleutelfout" << int(Stap::velmor)
                                     << QStringList{"Bewaar", "Werkt niet: <img src=\"http://127.0.0.1:1/x\"> weg"};
        QTest::newRow("ingelogd") << "inloggen-ja" << int(Stap::velmor) << QStringList{"Je bent ingelogd", "Volgende"};
        QTest::newRow("bellers niet ingelogd")
            << "bellers-niet" << int(Stap::agent) << QStringList{"Naar inloggen", "Zonder CRM verder"};
        QTest::newRow("bellers fout") << "bellers-fout" << int(Stap::agent) << QStringList{"Opnieuw"};
        QTest::newRow("bellers laden") << "bellers-laden" << int(Stap::agent) << QStringList{"Je agents ophalen…"};
        QTest::newRow("bellers geen") << "bellers-geen" << int(Stap::agent)
                                      << QStringList{"Er staan geen telefoon-agents in je Velmor-omgeving."};
        QTest::newRow("bellers lijst") << "bellers-lijst" << int(Stap::agent)
                                       << QStringList{"<b>Receptie</b>", "Facturatie", "Agent staat op <u>pauze</u>",
                                                      "Volgende"};
        QTest::newRow("bellers geen treffer")
            << "bellers-zoek" << int(Stap::agent) << QStringList{"Geen agent gevonden met \u201Czz \u201D."};
        QTest::newRow("beide kaarten uit") << "tonen-uit" << int(Stap::tonen)
                                           << QStringList{"Met beide uit verschijnt de kaart niet vanzelf. Je vindt "
                                                          "de laatste beller dan in het systeemvak."};
        QTest::newRow("zonder toegang") << "bediening-zonder-toegang" << int(Stap::bediening)
                                        << QStringList{"Geef toegang", "Sla over"};
        QTest::newRow("zonder sneltoetsen")
            << "bediening-zonder-sneltoetsen" << int(Stap::bediening) << QStringList{"Uit", "Toegestaan", "Sla over"};
        QTest::newRow("klaar") << "klaar-levend" << int(Stap::klaar)
                               << QStringList{"Teams", "Nog niet ingelogd", "Geen agent gekozen", "Via het systeemvak"};
    }
    void levend()
    {
        QFETCH(QString, naam);
        QFETCH(int, stap);
        QFETCH(QStringList, teksten);
        OnboardingOpstelling o;
        if (naam.startsWith(QLatin1String("inloggen")))
            o.inloggen();
        const bool ingelogd = naam.startsWith(QLatin1String("bellers")) && naam != QLatin1String("bellers-niet");
        if (ingelogd || naam == QLatin1String("inloggen-ja")) {
            o.c.meldAan();
            o.c.instellingen.setVelmorHeeftMcpSleutel(true);
        }
        QJsonArray agents;
        for (const char* n : {"<b>Receptie</b>", "Support", "Verkoop", "Planning", "Facturatie"})
            agents.append(QJsonObject{{"id", QString::number(agents.size() + 1)}, {"naam", QString::fromUtf8(n)}});
        // One answer for the light picture, one for the dark.
        for (int i = 0; i < 2 && naam == QLatin1String("bellers-fout"); ++i)
            o.c.dienst.volgende(QStringLiteral("lijst_agents"),
                                VelmorDienst::Antwoord::toolTekst(QStringLiteral("<i>Dienst</i> even weg"), true));
        o.c.dienst.zetAgents(naam == QLatin1String("bellers-geen") ? QJsonArray() : agents);
        if (naam == QLatin1String("bellers-laden"))
            o.c.dienst.zetVertraging(std::chrono::hours(1), QStringLiteral("lijst_agents"));
        if (naam == QLatin1String("bellers-lijst")) {
            QCoro::waitFor(o.c.client.setLookupBronnen(
                {{QStringLiteral("tok-1"), QStringLiteral("1"), QStringLiteral("<b>Receptie</b>")}}));
            o.c.dienst.zetLookupLink(QStringLiteral("5"),
                                     QJsonObject{{"waarschuwing", "Agent staat op <u>pauze</u>"}, {"token", "t"}});
        }
        for (int i = 0; i < 2 && naam == QLatin1String("inloggen-sleutelfout"); ++i)
            o.c.dienst.volgende(
                QStringLiteral("lijst_agents"),
                VelmorDienst::Antwoord::toolTekst(QStringLiteral("<img src=\"http://127.0.0.1:1/x\"> weg"), true));
        if (naam == QLatin1String("tonen-uit")) {
            o.c.instellingen.setToonInkomend(false);
            o.c.instellingen.setToonUitgaand(false);
        }
        if (naam == QLatin1String("bediening-zonder-toegang")) {
            o.toetsen.xtest = false;
            o.sneltoetsen(true);
        }
        if (naam == QLatin1String("bediening-zonder-sneltoetsen"))
            o.sneltoetsen(false);
        if (naam == QLatin1String("klaar-levend")) {
            o.elevateUC(true, false, false);
            o.c.instellingen.setToonInkomend(false);
            o.c.instellingen.setToonUitgaand(false);
        }
        const auto opzet = [&](OnboardingStaat& s) {
            if (naam == QLatin1String("inloggen-wacht"))
                s.koppeling()->koppel();
            if (naam == QLatin1String("inloggen-sleutelfout")) {
                s.setSleutelOpen(true);
                s.koppeling()->setSleutel(QStringLiteral("vlm_live_geheim"));
                s.koppeling()->bewaar();
                QTRY_VERIFY(!s.koppeling()->sleutelFout().isEmpty());
            }
            if (ingelogd && naam != QLatin1String("bellers-laden"))
                QTRY_VERIFY(s.agent()->gezicht() != QLatin1String("laden"));
            if (naam == QLatin1String("bellers-lijst")) {
                s.agent()->wissel(QStringLiteral("5"));
                QTRY_VERIFY(!s.agent()->melding().isEmpty());
            }
            if (naam == QLatin1String("bellers-zoek"))
                s.agent()->setZoek(QStringLiteral("zz "));
            if (naam == QLatin1String("klaar-levend"))
                o.teams.zet(Status::luistert);
        };
        const QImage beeld = teken(o, naam, false, Stap(stap), opzet);
        QVERIFY2(!beeld.isNull(), "light and dark differ");
        for (const QString& tekst : teksten)
            QVERIFY2(m_teksten.contains(tekst), qPrintable(tekst + QStringLiteral(" in ") + m_teksten.join(" | ")));
        // The key is never on screen, nor any markup read as such.
        QVERIFY(m_teksten.filter(QStringLiteral("vlm_live_geheim")).isEmpty());
        if (o.oauth)
            o.oauth->annuleer();
    }

    // The sample card takes no pointer: a hover and a click on each of its
    // buttons change nothing on the card, reach none of the fakes and write
    // no setting.
    void voorbeeldKaartIsInert()
    {
        OnboardingOpstelling o;
        o.c.instellingen.setToonInkomend(true);
        const QString standaard = Instellingen::shared().pad();
        const QByteArray standaardVoor = inhoud(standaard);
        const QByteArray eigenVoor = inhoud(o.c.instellingen.pad());

        const auto opstelling = m_afdrukker.stelOp(opdracht(o, false, Stap::welkom, false));
        QVERIFY2(opstelling->fout.isEmpty(), qPrintable(opstelling->fout));
        QQuickWindow* venster = opstelling->venster();
        QQuickItem* kaart = vanType(opstelling->item(), "CallerCard");
        QVERIFY(kaart);
        // Inside the window, not cut by its edge on the left or the top.
        const QRectF vak = kaart->mapRectToScene(QRectF(0, 0, kaart->width(), kaart->height()));
        QVERIFY(vak.left() >= 540 && vak.top() >= 90 && vak.right() < 820);

        QList<QQuickItem*> knoppen;
        for (QQuickItem* item : alleItems(kaart))
            if (item->metaObject()->indexOfSignal("clicked()") >= 0 && item->isVisible())
                knoppen << item;
        QVERIFY2(knoppen.size() >= 3, qPrintable(QString::number(knoppen.size())));

        m_afdrukker.vooruit(1500);
        const QImage voor = venster->grabWindow();
        const QStringList tekstenVoor = Afdrukker::zichtbareTeksten(opstelling->item());
        for (QQuickItem* knop : std::as_const(knoppen)) {
            const QPoint plek = knop->mapToScene(QPointF(knop->width() / 2, knop->height() / 2)).toPoint();
            if (!QRect(QPoint(), venster->size()).contains(plek))
                continue;
            QTest::mouseMove(venster, plek);
            QVERIFY2(!knop->property("hover").toBool(),
                     qPrintable(QString::fromLatin1(knop->metaObject()->className()) + QLatin1Char(' ')
                                + knop->property("tekst").toString() + knop->property("help").toString()));
            QTest::mouseClick(venster, Qt::LeftButton, {}, plek);
        }
        QTest::mouseMove(venster, QPoint(10, 10));
        // The animations stand still: a changed picture is a changed card.
        m_afdrukker.vooruit(0);
        QVERIFY(venster->grabWindow() == voor);
        QCOMPARE(Afdrukker::zichtbareTeksten(opstelling->item()), tekstenVoor);
        QCOMPARE(opstelling->item()->property("staat").value<OnboardingStaat*>()->stap(), int(Stap::welkom));
        QVERIFY(o.nietsGedaan());
        QCOMPARE(inhoud(standaard), standaardVoor);
        QCOMPARE(inhoud(o.c.instellingen.pad()), eigenVoor);
    }

    // The sample card fades into the page: at the window's bottom edge the
    // page looks as it would without the card, while higher up the card
    // shows.
    void voorbeeldKaartVloeitUit()
    {
        OnboardingOpstelling o;
        const auto opstelling = m_afdrukker.stelOp(opdracht(o, false, Stap::welkom, false));
        QVERIFY2(opstelling->fout.isEmpty(), qPrintable(opstelling->fout));
        m_afdrukker.vooruit(1500);
        const QImage met = opstelling->venster()->grabWindow();
        QQuickItem* kaart = vanType(opstelling->item(), "CallerCard");
        QVERIFY(kaart);
        // The card with its shadow.
        kaart->parentItem()->setVisible(false);
        m_afdrukker.vooruit(0);
        const QImage zonder = opstelling->venster()->grabWindow();
        const auto verschil = [&](int y) {
            int grootste = 0;
            for (int x = 540 * 2; x < met.width(); ++x) {
                const QColor a = met.pixelColor(x, y), b = zonder.pixelColor(x, y);
                grootste = std::max(
                    {grootste, qAbs(a.red() - b.red()), qAbs(a.green() - b.green()), qAbs(a.blue() - b.blue())});
            }
            return grootste;
        };
        QVERIFY2(verschil(met.height() - 1) <= 2, qPrintable(QString::number(verschil(met.height() - 1))));
        QVERIFY(verschil(200 * 2) > 40);
    }

    // The sample card gets the onboarding's services once it is laid out:
    // its conversation is dated by their clock, not by the system's, also
    // in preview.
    void voorbeeldKaartMeetMetDeKlokVanDeOnboarding_data()
    {
        QTest::addColumn<bool>("voorbeeld");
        QTest::newRow("live") << false;
        QTest::newRow("preview") << true;
    }
    void voorbeeldKaartMeetMetDeKlokVanDeOnboarding()
    {
        QFETCH(bool, voorbeeld);
        OnboardingOpstelling o;
        const auto opstelling = m_afdrukker.stelOp(opdracht(o, voorbeeld, Stap::welkom, false));
        QVERIFY2(opstelling->fout.isEmpty(), qPrintable(opstelling->fout));
        m_afdrukker.vooruit(1500);
        const QStringList teksten = Afdrukker::zichtbareTeksten(vanType(opstelling->item(), "CallerCard"));
        QVERIFY2(teksten.contains(QStringLiteral("Net gesproken met Receptie"))
                     && teksten.contains(QStringLiteral("2 minuten geleden")),
                 qPrintable(teksten.join(QLatin1Char('|'))));
    }

    // Return presses the default button: the welcome page's start button,
    // then nothing while the telephony step searches.
    void returnIsDeStandaardknop()
    {
        OnboardingOpstelling o;
        const auto opstelling = m_afdrukker.stelOp(opdracht(o, false, Stap::welkom, false));
        QVERIFY2(opstelling->fout.isEmpty(), qPrintable(opstelling->fout));
        auto* staat = opstelling->item()->property("staat").value<OnboardingStaat*>();
        QTest::keyClick(opstelling->venster(), Qt::Key_Return);
        QCOMPARE(staat->stap(), int(Stap::telefonie));
        QTest::keyClick(opstelling->venster(), Qt::Key_Return);
        QCOMPARE(staat->stap(), int(Stap::telefonie));
        o.c.klok.vooruit(TelefonieStaat::zoekTijd);
        QQuickItem* eersteRij = vanType(opstelling->item(), "StapRegel");
        QVERIFY(eersteRij && eersteRij->property("huidig").toBool());
        QTest::keyClick(opstelling->venster(), Qt::Key_Return);
        QCOMPARE(staat->stap(), int(Stap::velmor));
        // The same sidebar row, now done: the rows stay while the step
        // changes, so their highlight can move.
        QCOMPARE(vanType(opstelling->item(), "StapRegel"), eersteRij);
        QVERIFY(eersteRij->property("gedaan").toBool());
        // "Later inloggen" is no default button.
        QTest::keyClick(opstelling->venster(), Qt::Key_Return);
        QCOMPARE(staat->stap(), int(Stap::velmor));
    }

    // The keyboard alone, from the view's own focus: Tab reaches every
    // control of the step in reading order (the sidebar's done rows, the
    // step, the bottom bar), each with its focus ring, and comes round;
    // Shift+Tab goes the other way. Nothing of the sample card, of a
    // disabled button or of a step not shown is on the way.
    void tabVolgorde_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("stand");
        QTest::addColumn<QStringList>("volgorde");
        const QStringList rijen{"Telefoonsysteem", "Inloggen bij Velmor", "Bron van je bellers", "Wanneer tonen",
                                "Bediening"};
        QTest::newRow("welcome") << int(Stap::welkom) << "" << QStringList{"Aan de slag"};
        QTest::newRow("telephony, nothing found") << int(Stap::telefonie) << "" << QStringList{"Toch doorgaan"};
        QTest::newRow("sign-in") << int(Stap::velmor) << ""
                                 << QStringList{"Telefoonsysteem", "Inloggen bij Velmor", "Liever met een MCP-sleutel?",
                                                "Terug", "Later inloggen"};
        QTest::newRow("sign-in, a key typed")
            << int(Stap::velmor) << "sleutel"
            << QStringList{
                   "Telefoonsysteem", "Inloggen bij Velmor", "Liever met een MCP-sleutel?", "QQuickTextInput", "Bewaar",
                   "Terug",           "Later inloggen"};
        QTest::newRow("when to show") << int(Stap::tonen) << ""
                                      << QStringList{"Telefoonsysteem",
                                                     "Inloggen bij Velmor",
                                                     "Bron van je bellers",
                                                     "Inkomend",
                                                     "Al tonen als de telefoon overgaat",
                                                     "Uitgaand",
                                                     "Systeem",
                                                     "Licht",
                                                     "Donker",
                                                     "Schakelaar",
                                                     "Terug",
                                                     "Volgende"};
        QTest::newRow("call control, no access")
            << int(Stap::bediening) << ""
            << QStringList{"Telefoonsysteem", "Inloggen bij Velmor", "Bron van je bellers", "Wanneer tonen", "Terug",
                           "Sla over"};
        QTest::newRow("done") << int(Stap::klaar) << ""
                              << QStringList{"Telefoonsysteem",
                                             "Inloggen bij Velmor",
                                             "Bron van je bellers",
                                             "Wanneer tonen",
                                             "Bediening",
                                             "Bekijk een demo-gesprek",
                                             "Klaar"};
    }
    void tabVolgorde()
    {
        QFETCH(int, start);
        QFETCH(QString, stand);
        QFETCH(QStringList, volgorde);
        OnboardingOpstelling o;
        if (stand == QLatin1String("agents")) {
            o.c.meldAan();
            QJsonArray agents;
            for (const char* naam : {"Receptie", "Support", "Verkoop", "Planning", "Facturatie"})
                agents.append(QJsonObject{{"id", naam}, {"naam", naam}});
            o.c.dienst.zetAgents(agents);
        }
        const auto opstelling = m_afdrukker.stelOp(opdracht(o, false, Stap(start), false));
        QVERIFY2(opstelling->fout.isEmpty(), qPrintable(opstelling->fout));
        auto* staat = opstelling->item()->property("staat").value<OnboardingStaat*>();
        o.c.klok.vooruit(TelefonieStaat::zoekTijd);
        if (stand == QLatin1String("sleutel")) {
            staat->setSleutelOpen(true);
            staat->koppeling()->setSleutel(QStringLiteral("vlm_live_"));
        }
        if (stand == QLatin1String("agents"))
            QTRY_VERIFY(staat->agent()->agents());
        m_afdrukker.vooruit(300);
        QQuickWindow* venster = opstelling->venster();
        QCOMPARE(venster->activeFocusItem(), opstelling->item());

        const QStringList heen = tabRonde(venster);
        QCOMPARE(heen, volgorde);
        // Shift+Tab from the first control goes round backwards to it.
        QStringList terug = tabRonde(venster, true);
        std::reverse(terug.begin(), terug.end());
        QCOMPARE(terug, volgorde);
    }

    // Space and Return press the control with the focus: a card and the
    // switch of the when-to-show step, "Terug" (not the default button),
    // and a done row of the sidebar.
    void spatieEnReturnDrukkenDeFocus()
    {
        OnboardingOpstelling o;
        o.c.instellingen.setToonInkomend(true);
        const auto opstelling = m_afdrukker.stelOp(opdracht(o, false, Stap::tonen, false));
        QVERIFY2(opstelling->fout.isEmpty(), qPrintable(opstelling->fout));
        auto* staat = opstelling->item()->property("staat").value<OnboardingStaat*>();
        QQuickWindow* venster = opstelling->venster();
        m_afdrukker.vooruit(300);

        QVERIFY(tabNaar(venster, QStringLiteral("Inkomend")));
        QTest::keyClick(venster, Qt::Key_Space);
        QVERIFY(!o.c.instellingen.toonInkomend());
        QTest::keyClick(venster, Qt::Key_Return);
        QVERIFY(o.c.instellingen.toonInkomend());

        QVERIFY(tabNaar(venster, QStringLiteral("Schakelaar")));
        QTest::keyClick(venster, Qt::Key_Space);
        QTRY_VERIFY(o.loginItem.aan());

        QVERIFY(tabNaar(venster, QStringLiteral("Terug")));
        QTest::keyClick(venster, Qt::Key_Return);
        QCOMPARE(staat->stap(), int(Stap::agent));
        // The step was left: the focus is the view's again, and Return is
        // the default button's.
        QCOMPARE(venster->activeFocusItem(), opstelling->item());

        QVERIFY(tabNaar(venster, QStringLiteral("Telefoonsysteem")));
        QTest::keyClick(venster, Qt::Key_Space);
        QCOMPARE(staat->stap(), int(Stap::telefonie));
    }

    // Each control of the design kit on the way shows its focus ring, and
    // no other ring shows meanwhile.
    void eenRingPerTabStop_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("stand");
        QTest::newRow("sign-in, the key field open") << int(Stap::velmor) << "";
        QTest::newRow("when to show") << int(Stap::tonen) << "";
        QTest::newRow("done") << int(Stap::klaar) << "";
        // Buttons in a scrolling list, a focus scope of its own.
        QTest::newRow("telephony, two without access") << int(Stap::telefonie) << "zonderToegang";
        QTest::newRow("caller source, the agents") << int(Stap::agent) << "agents";
    }
    void eenRingPerTabStop()
    {
        QFETCH(int, start);
        QFETCH(QString, stand);
        OnboardingOpstelling o;
        if (stand == QLatin1String("zonderToegang")) {
            o.xelion.zet(VensterBron::Status::geenToegang);
            o.teams.zet(VensterBron::Status::geenToegang);
        }
        if (stand == QLatin1String("agents")) {
            o.c.meldAan();
            o.c.instellingen.setVelmorHeeftMcpSleutel(true);
            QJsonArray agents;
            for (const char* naam : {"Receptie", "Support", "Verkoop"})
                agents.append(QJsonObject{{"id", QString::fromLatin1(naam)}, {"naam", QString::fromLatin1(naam)}});
            o.c.dienst.zetAgents(agents);
        }
        const auto opstelling = m_afdrukker.stelOp(opdracht(o, false, Stap(start), false));
        QVERIFY2(opstelling->fout.isEmpty(), qPrintable(opstelling->fout));
        auto* staat = opstelling->item()->property("staat").value<OnboardingStaat*>();
        o.c.klok.vooruit(TelefonieStaat::zoekTijd);
        staat->setSleutelOpen(true);
        staat->koppeling()->setSleutel(QStringLiteral("vlm_live_"));
        if (stand == QLatin1String("agents"))
            QTRY_COMPARE(staat->agent()->rijen().size(), 3);
        m_afdrukker.vooruit(300);
        QCOMPARE(ringen(opstelling->venster()), 0);
        const QStringList fout = ringRonde(opstelling->venster());
        QVERIFY2(fout.isEmpty(), qPrintable(fout.join(QStringLiteral(", "))));
    }

    // Space on an agent chooses it from the keyboard alone: its row keeps
    // the focus and its ring while the choice runs (the other rows wait)
    // and after it moved to the top as chosen, and Tab goes on from there
    // instead of from the first row of the sidebar.
    void agentKiezenHoudtDeFocus()
    {
        OnboardingOpstelling o;
        o.c.meldAan();
        o.c.instellingen.setVelmorHeeftMcpSleutel(true);
        QJsonArray agents;
        for (const char* naam : {"Receptie", "Support", "Verkoop"})
            agents.append(QJsonObject{{"id", QString::fromLatin1(naam)}, {"naam", QString::fromLatin1(naam)}});
        o.c.dienst.zetAgents(agents);
        // As at the app's start: the stored sources are read.
        QCoro::waitFor(o.c.client.laadGeheimen());
        o.c.dienst.zetLookupLink(QStringLiteral("Verkoop"), QJsonObject{{"token", "tok_verkoop_000000000003"}});
        o.c.dienst.zetVertraging(std::chrono::seconds(2), QStringLiteral("caller_lookup_link"));
        const auto opstelling = m_afdrukker.stelOp(opdracht(o, false, Stap::agent, false));
        QVERIFY2(opstelling->fout.isEmpty(), qPrintable(opstelling->fout));
        auto* staat = opstelling->item()->property("staat").value<OnboardingStaat*>();
        QTRY_COMPARE(staat->agent()->gezicht(), QStringLiteral("lijst"));
        m_afdrukker.vooruit(300);
        QQuickWindow* venster = opstelling->venster();

        QVERIFY(tabNaar(venster, QStringLiteral("Verkoop")));
        QTest::keyClick(venster, Qt::Key_Space);
        QVERIFY(staat->agent()->bezig());
        m_afdrukker.vooruit(100);
        QCOMPARE(focusNaam(venster->activeFocusItem()), QStringLiteral("Verkoop"));
        QCOMPARE(ringen(venster), 1);

        QTRY_COMPARE(o.c.dienst.verzoeken(QStringLiteral("caller_lookup_link")).size(), 1);
        o.c.klok.vooruit(std::chrono::seconds(2));
        QTRY_VERIFY(!staat->agent()->bezig());
        QTRY_COMPARE(staat->agent()->bronnen().size(), 1);
        m_afdrukker.vooruit(300);
        QTRY_COMPARE(focusNaam(venster->activeFocusItem()), QStringLiteral("Verkoop"));
        QCOMPARE(staat->agent()->rijen().value(0).toMap().value("naam").toString(), QStringLiteral("Verkoop"));
        QCOMPARE(ringen(venster), 1);

        QTest::keyClick(venster, Qt::Key_Tab);
        QCOMPARE(focusNaam(venster->activeFocusItem()), QStringLiteral("Receptie"));
        QCOMPARE(ringen(venster), 1);
    }

    // Back through a done row of the sidebar with the keyboard: the row,
    // now the step shown, gives up the focus before it stops being a Tab
    // stop (Qt warns otherwise), and Return then presses the step's default
    // button.
    void terugViaDeZijbalk_data()
    {
        QTest::addColumn<int>("toets");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }
    void terugViaDeZijbalk()
    {
        QFETCH(int, toets);
        QTest::failOnWarning(QRegularExpression(QStringLiteral("activeFocusOnTab")));
        OnboardingOpstelling o;
        const auto opstelling = m_afdrukker.stelOp(opdracht(o, false, Stap::tonen, false));
        QVERIFY2(opstelling->fout.isEmpty(), qPrintable(opstelling->fout));
        auto* staat = opstelling->item()->property("staat").value<OnboardingStaat*>();
        QQuickWindow* venster = opstelling->venster();
        m_afdrukker.vooruit(300);

        QVERIFY(tabNaar(venster, QStringLiteral("Bron van je bellers")));
        QTest::keyClick(venster, Qt::Key(toets));
        QCOMPARE(staat->stap(), int(Stap::agent));
        m_afdrukker.vooruit(300);
        QCOMPARE(venster->activeFocusItem(), opstelling->item());
        QCOMPARE(ringen(venster), 0);

        // "Zonder CRM verder".
        QTest::keyClick(venster, Qt::Key_Return);
        QCOMPARE(staat->stap(), int(Stap::tonen));
        // The row is a Tab stop again once it is done.
        m_afdrukker.vooruit(300);
        QVERIFY(tabNaar(venster, QStringLiteral("Bron van je bellers")));
    }

    // The focus ring reached with Tab stands apart from a filled cayenne
    // button: a band of the window's ground at least 2 points wide between
    // the fill and the ring, on a light and on a dark desktop.
    void ringOpGevuldeKnop_data()
    {
        QTest::addColumn<bool>("donker");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void ringOpGevuldeKnop()
    {
        QFETCH(bool, donker);
        OnboardingOpstelling o;
        const auto opstelling = m_afdrukker.stelOp(opdracht(o, true, Stap::velmor, donker));
        QVERIFY2(opstelling->fout.isEmpty(), qPrintable(opstelling->fout));
        QQuickWindow* venster = opstelling->venster();
        m_afdrukker.vooruit(300);
        QVERIFY(tabNaar(venster, QStringLiteral("Inloggen bij Velmor")));
        QQuickItem* knop = venster->activeFocusItem();
        QVERIFY(QString::fromLatin1(knop->metaObject()->className()).startsWith(QLatin1String("PilKnop")));
        m_afdrukker.vooruit(300);
        const QImage beeld = venster->grabWindow();
        const qreal schaal = beeld.width() / qreal(venster->width());
        const QRectF vak = knop->mapRectToScene(QRectF(0, 0, knop->width(), knop->height()));
        // Left of the button at mid height, where its edge is straight.
        const auto kleur = [&](qreal dx) {
            return beeld.pixelColor(int((vak.left() + dx) * schaal), int(vak.center().y() * schaal));
        };
        const auto afstand = [](const QColor& a, const QColor& b) {
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
        };
        const QColor vulling = kleur(4);
        for (const qreal dx : {-0.5, -1.5})
            QVERIFY2(afstand(kleur(dx), vulling) > 300,
                     qPrintable(QStringLiteral("band at %1: %2").arg(dx).arg(kleur(dx).name())));
        for (const qreal dx : {-2.5, -3.5})
            QVERIFY2(afstand(kleur(dx), vulling) < 40,
                     qPrintable(QStringLiteral("ring at %1: %2").arg(dx).arg(kleur(dx).name())));
    }
};

VELMOR_ZONDER_SCHERM_MAIN(TestOnboardingBeeld)
#include "tst_onboardingbeeld.moc"
