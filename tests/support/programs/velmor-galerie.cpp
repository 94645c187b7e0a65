// Writes a gallery of the card's small views and rows, the typeface, the
// symbols and the logo, of the windows' design kit (on the windows' light
// root), of the windows' views, and of the caller card in each state of a
// call and of its lookup, in light and dark, as PNG files:
// velmor-galerie [folder] (default "gallery"). Each sheet is a QML file in
// fixtures/galerie; the cards come from KaartVoorbeelden.

#include "InstellingOpstelling.h"
#include "KaartVoorbeelden.h"
#include "TabRonde.h"
#include "VelmorDienst.h"
#include "calls/DemoData.h"
#include "diagnostics/Afdrukker.h"
#include "settings/AgentKiezerStaat.h"
#include "settings/InstellingDeel.h"
#include "settings/KoppelStaat.h"
#include "theme/Symbolen.h"
#include "theme/VelmorMerk.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTextStream>

#include <cmath>
#include <functional>

int main(int argc, char* argv[])
{
    Afdrukker::bereidProcesVoor();
    QGuiApplication app(argc, argv);
    const QDir map(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("gallery"));
    map.mkpath(QStringLiteral("."));
    QTextStream uit(stdout);
    int fouten = 0;

    QStringList symboolNamen;
    for (const auto& s : Symbolen::tabel())
        symboolNamen << QString::fromLatin1(s.naam);

    const QStringList bladen = {
        QStringLiteral("ChipButtons"),  QStringLiteral("IconButtons"),  QStringLiteral("TekstLinks"),
        QStringLiteral("RondeKnoppen"), QStringLiteral("Badges"),       QStringLiteral("PulsePunten"),
        QStringLiteral("Skeletten"),    QStringLiteral("SectieKoppen"), QStringLiteral("Grond"),
        QStringLiteral("Woordmerk"),    QStringLiteral("Lettertype"),   QStringLiteral("SymboolTabel"),
        QStringLiteral("PilKnoppen"),   QStringLiteral("Knoppen"),      QStringLiteral("Blokken"),
        QStringLiteral("KeuzeBlokken"), QStringLiteral("Bediening"),    QStringLiteral("Decoratie"),
        QStringLiteral("Veld"),         QStringLiteral("Kaartstukken"), QStringLiteral("KaartRijen"),
    };
    Afdrukker afdrukker;
    const auto schrijf = [&](const QString& naam, bool donker, const Afdrukker::Afdruk& afdruk) {
        const QString pad = map.filePath(naam + (donker ? QStringLiteral("-donker") : QStringLiteral("-licht")));
        if (!afdruk.fout.isEmpty() || !afdruk.bewaar(pad)) {
            uit << naam << ": " << (afdruk.fout.isEmpty() ? QStringLiteral("not written") : afdruk.fout) << Qt::endl;
            ++fouten;
            return;
        }
        uit << pad << ".png" << Qt::endl;
    };
    const auto bewaar = [&](const QString& naam, const Afdrukker::Opdracht& opdracht) {
        schrijf(naam, opdracht.donker, afdrukker.maak(opdracht));
    };
    for (const QString& blad : bladen) {
        for (const bool donker : {false, true}) {
            Afdrukker::Opdracht opdracht;
            opdracht.bron = QUrl::fromLocalFile(QStringLiteral(VELMOR_FIXTURES "/galerie/%1.qml").arg(blad));
            opdracht.donker = donker;
            // Far enough into the pulse, halo and shimmer to show them.
            opdracht.animatieTijd = 600;
            if (blad == QLatin1String("SymboolTabel"))
                opdracht.eigenschappen.insert(QStringLiteral("namen"), symboolNamen);
            if (blad == QLatin1String("KaartRijen"))
                opdracht.eigenschappen.insert(KaartVoorbeelden::rijen());
            bewaar(blad, opdracht);
        }
    }

    // The two windows' views, on their own light scheme whatever the desktop.
    const QList<std::pair<QString, Afdrukker::Opdracht>> vensters = {
        {QStringLiteral("Onboarding-welkom"),
         {.type = QStringLiteral("OnboardingView"), .eigenschappen = {{QStringLiteral("voorbeeld"), true}}}},
        {QStringLiteral("Onboarding-telefonie"),
         {.type = QStringLiteral("OnboardingView"),
          .eigenschappen = {{QStringLiteral("voorbeeld"), true}, {QStringLiteral("start"), 1}}}},
        {QStringLiteral("Onboarding-inloggen"),
         {.type = QStringLiteral("OnboardingView"),
          .eigenschappen = {{QStringLiteral("voorbeeld"), true}, {QStringLiteral("start"), 2}}}},
        {QStringLiteral("Onboarding-bellers"),
         {.type = QStringLiteral("OnboardingView"),
          .eigenschappen = {{QStringLiteral("voorbeeld"), true}, {QStringLiteral("start"), 3}}}},
        {QStringLiteral("Onboarding-tonen"),
         {.type = QStringLiteral("OnboardingView"),
          .eigenschappen = {{QStringLiteral("voorbeeld"), true}, {QStringLiteral("start"), 4}}}},
        {QStringLiteral("Onboarding-bediening"),
         {.type = QStringLiteral("OnboardingView"),
          .eigenschappen = {{QStringLiteral("voorbeeld"), true}, {QStringLiteral("start"), 5}}}},
        {QStringLiteral("Onboarding-klaar"),
         {.type = QStringLiteral("OnboardingView"),
          .eigenschappen = {{QStringLiteral("voorbeeld"), true}, {QStringLiteral("start"), 6}}}},
    };
    for (auto [naam, opdracht] : vensters) {
        for (const bool donker : {false, true}) {
            opdracht.donker = donker;
            // Laid out first, then past the sample card's sections coming in.
            const auto opstelling = afdrukker.stelOp(opdracht);
            if (opstelling->fout.isEmpty())
                afdrukker.vooruit(1500);
            schrijf(naam, donker, Afdrukker::neem(*opstelling));
        }
    }

    // The keyboard's focus ring, reached with Tab as a person would: on a
    // button and a done sidebar row of the sign-in step, on the launch
    // switch of the when-to-show step, and on a row of the settings sidebar.
    struct Focus {
        QString naam;
        Afdrukker::Opdracht opdracht;
        QString doel;
    };
    InstellingOpstelling focusOpstelling;
    const auto voorbeeldStap = [](int stap) {
        return Afdrukker::Opdracht{
            .type = QStringLiteral("OnboardingView"),
            .eigenschappen = {{QStringLiteral("voorbeeld"), true}, {QStringLiteral("start"), stap}}};
    };
    const QList<Focus> focussen = {
        {QStringLiteral("Focus-knop"), voorbeeldStap(2), QStringLiteral("Inloggen bij Velmor")},
        {QStringLiteral("Focus-zijbalk-onboarding"), voorbeeldStap(2), QStringLiteral("Telefoonsysteem")},
        {QStringLiteral("Focus-schakelaar"), voorbeeldStap(4), QStringLiteral("Schakelaar")},
        {QStringLiteral("Focus-zijbalk-instellingen"),
         {.type = QStringLiteral("SettingsView"),
          .eigenschappen = {{QStringLiteral("diensten"), QVariant::fromValue(focusOpstelling.diensten.get())}}},
         QStringLiteral("Bron van je bellers")},
    };
    for (auto [naam, opdracht, doel] : focussen) {
        for (const bool donker : {false, true}) {
            opdracht.donker = donker;
            const auto opstelling = afdrukker.stelOp(opdracht);
            if (opstelling->fout.isEmpty()) {
                afdrukker.vooruit(1500);
                if (!tabNaar(opstelling->venster(), doel))
                    opstelling->fout = doel + QStringLiteral(": not reached with Tab");
                afdrukker.vooruit(0);
            }
            schrijf(naam, donker, Afdrukker::neem(*opstelling));
        }
    }

    // The settings window on fakes: each section chosen (not linked, and a
    // recording that failed, so two rows carry the dot), then the telephony
    // section in four states. A window keeps its light scheme on a dark
    // desktop: each pair must be the same picture.
    using Status = VensterBron::Status;
    struct Instelling {
        QString naam;
        int deel = 0;
        InstellingOpstelling::Bronnen bronnen;
        bool gesprek = false;
        // A picture of the shell: not linked and a failed recording.
        bool schil = false;
    };
    QList<Instelling> instellingen;
    for (const InstellingDeel::Waarde deel : InstellingDeel::alle())
        instellingen.append({QStringLiteral("Instellingen-") + InstellingDeel::ruw(deel), deel, {}, false, true});
    instellingen.append({QStringLiteral("Instellingen-telefonie-toegang-niets-gevonden"), 0, {}});
    InstellingOpstelling::Bronnen zonder;
    zonder.toegankelijk = false;
    zonder.xelion = zonder.driecx = zonder.teams = Status::geenToegang;
    instellingen.append({QStringLiteral("Instellingen-telefonie-watchers-zonder-toegang"), 0, zonder});
    InstellingOpstelling::Bronnen sneltoetsenUit;
    sneltoetsenUit.gevolgd = {QStringLiteral("Elevate UC")};
    sneltoetsenUit.sneltoetsen = {false, std::nullopt};
    sneltoetsenUit.geinstalleerd = {QStringLiteral("nl.xelion.xelion8")};
    instellingen.append({QStringLiteral("Instellingen-telefonie-elevate-sneltoetsen-uit"), 0, sneltoetsenUit});
    InstellingOpstelling::Bronnen beide;
    beide.gevolgd = {QStringLiteral("Elevate UC"), QStringLiteral("Ascend")};
    beide.xelion = beide.teams = Status::luistert;
    instellingen.append({QStringLiteral("Instellingen-telefonie-elevate-en-ascend"), 0, beide, true});
    for (const Instelling& instelling : std::as_const(instellingen)) {
        InstellingOpstelling o;
        o.zet(instelling.bronnen);
        if (instelling.schil) {
            o.oauth.gekoppeld = false;
            if (!o.mislukteOpname())
                qWarning("galerie: de opname gaf geen fout");
        } else {
            o.oauth.gekoppeld = true;
        }
        if (instelling.gesprek)
            o.gesprek();
        QImage licht;
        for (const bool donker : {false, true}) {
            const Afdrukker::Opdracht opdracht{
                .type = QStringLiteral("SettingsView"),
                .eigenschappen = {{QStringLiteral("diensten"), QVariant::fromValue(o.diensten.get())},
                                  {QStringLiteral("deel"), instelling.deel}},
                .donker = donker};
            bewaar(instelling.naam, opdracht);
            const QImage beeld(map.filePath(instelling.naam
                                            + (donker ? QStringLiteral("-donker.png") : QStringLiteral("-licht.png"))));
            if (!donker)
                licht = beeld;
            else if (beeld != licht) {
                uit << instelling.naam << ": light and dark differ" << Qt::endl;
                ++fouten;
            }
        }
        // The telephony states once more, scrolled to the end: the note and
        // the footer line.
        if (instelling.schil)
            continue;
        const auto opstelling =
            afdrukker.stelOp({.type = QStringLiteral("SettingsView"),
                              .eigenschappen = {{QStringLiteral("diensten"), QVariant::fromValue(o.diensten.get())}}});
        Afdrukker::Afdruk afdruk;
        afdruk.fout = opstelling->fout;
        if (afdruk.fout.isEmpty()) {
            QList<QQuickItem*> items{opstelling->item()};
            for (int i = 0; i < items.size(); ++i)
                items += items[i]->childItems();
            for (QQuickItem* item : std::as_const(items))
                if (item->inherits("QQuickFlickable") && item->isVisible())
                    item->setProperty("contentY",
                                      std::max(0.0, item->property("contentHeight").toReal() - item->height()));
            afdrukker.vooruit(0);
            afdruk.beeld = opstelling->venster()->grabWindow();
            afdruk.teksten = Afdrukker::zichtbareTeksten(opstelling->item());
        }
        const QString pad = map.filePath(instelling.naam + QStringLiteral("-onder-licht"));
        if (!afdruk.fout.isEmpty() || !afdruk.bewaar(pad)) {
            uit << instelling.naam << ": " << (afdruk.fout.isEmpty() ? QStringLiteral("not written") : afdruk.fout)
                << Qt::endl;
            ++fouten;
        } else {
            uit << pad << ".png" << Qt::endl;
        }
    }

    // The popup, recording and general sections in their states. The
    // address picture is taken after the field was confirmed with a host
    // that plain http may not reach.
    struct Deel {
        QString naam;
        InstellingDeel::Waarde deel;
        std::function<void(InstellingOpstelling&)> zet;
        std::function<void(QQuickItem*)> daarna = {};
    };
    VelmorDienst versieDienst;
    if (!versieDienst.start()) {
        uit << "the service stand-in did not start" << Qt::endl;
        ++fouten;
    }
    versieDienst.zetRegel([](const VelmorDienst::Verzoek& v) -> std::optional<VelmorDienst::Antwoord> {
        if (v.pad != QLatin1String("/call/versie.json"))
            return std::nullopt;
        return VelmorDienst::Antwoord::ruw(200, "application/json",
                                           R"({"linux":{"versie":"1.4.2","download":"Velmor-Call.tar.gz"}})");
    });
    const QList<Deel> delen = {
        {QStringLiteral("Instellingen-kaart-beide-uit"), InstellingDeel::kaart,
         [](InstellingOpstelling& o) {
             o.instellingen.setToonInkomend(false);
             o.instellingen.setToonUitgaand(false);
             o.instellingen.setSluitNaSeconden(30);
             o.instellingen.setWeergave(QStringLiteral("donker"));
         }},
        {QStringLiteral("Instellingen-opnemen-uit"), InstellingDeel::opnemen, [](InstellingOpstelling&) {}},
        {QStringLiteral("Instellingen-opnemen-fout-zonder-microfoon"), InstellingDeel::opnemen,
         [](InstellingOpstelling& o) {
             o.opname.setBewaarDagen(90);
             o.opnameDiensten.capture.microfoonAanwezig = false;
             o.workspace.geinstalleerd = {Workspace::geluidsinstellingen};
             // The server goes away after the check: the start fails.
             if (!o.mislukteOpname())
                 qWarning("galerie: de opname gaf geen fout");
             o.opnameDiensten.capture.serverBereikbaar = true;
         }},
        {QStringLiteral("Instellingen-algemeen-nieuwe-versie"), InstellingDeel::algemeen,
         [](InstellingOpstelling& o) { QCoro::waitFor(o.update->kijk()); }},
        {QStringLiteral("Instellingen-algemeen-adres-ongeldig"), InstellingDeel::algemeen,
         [](InstellingOpstelling& o) { o.instellingen.setVelmorBase(QStringLiteral("https://api.velmor.nl")); },
         [](QQuickItem* view) {
             QList<QQuickItem*> items{view};
             for (int i = 0; i < items.size(); ++i)
                 items += items[i]->childItems();
             for (QQuickItem* item : std::as_const(items))
                 if (item->inherits("QQuickTextField") && item->isVisible()) {
                     item->setProperty("text", QStringLiteral("http://api.velmor.nl"));
                     QMetaObject::invokeMethod(item, "editingFinished");
                 }
         }},
    };
    for (const Deel& d : delen) {
        std::optional<QUrl> manifest;
        if (d.naam.endsWith(QLatin1String("nieuwe-versie")))
            manifest = QUrl(versieDienst.adres() + QStringLiteral("/call/versie.json"));
        InstellingOpstelling o(manifest);
        o.oauth.gekoppeld = true;
        d.zet(o);
        QImage licht;
        for (const bool donker : {false, true}) {
            const auto opstelling =
                afdrukker.stelOp({.type = QStringLiteral("SettingsView"),
                                  .eigenschappen = {{QStringLiteral("diensten"), QVariant::fromValue(o.diensten.get())},
                                                    {QStringLiteral("deel"), int(d.deel)}},
                                  .donker = donker});
            Afdrukker::Afdruk afdruk;
            afdruk.fout = opstelling->fout;
            if (afdruk.fout.isEmpty()) {
                afdrukker.vooruit(200);
                if (d.daarna)
                    d.daarna(opstelling->item());
                afdrukker.vooruit(200);
                afdruk.beeld = opstelling->venster()->grabWindow();
                afdruk.teksten = Afdrukker::zichtbareTeksten(opstelling->item());
            }
            schrijf(d.naam, donker, afdruk);
            if (!afdruk.fout.isEmpty())
                continue;
            if (!donker)
                licht = afdruk.beeld;
            else if (afdruk.beeld != licht) {
                uit << d.naam << ": light and dark differ" << Qt::endl;
                ++fouten;
            }
        }
    }

    // The service-link and caller-sources sections in their states, the
    // agent picker open against the service stand-in (its clock never moves,
    // so a delayed answer stays away): each pair the same picture.
    struct Koppelbeeld {
        QString naam;
        int deel = 0;
        std::function<void(InstellingOpstelling&, VelmorDienst&)> zet;
        // Acts on the view once it stands; true when it shows what it should.
        std::function<bool(InstellingOpstelling&, QQuickItem*)> klaar;
    };
    const auto deelStaat = [](QQuickItem* view, const char* naam, const char* eigenschap) -> QObject* {
        QObject* deel = view->findChild<QObject*>(QString::fromLatin1(naam));
        return deel ? deel->property(eigenschap).value<QObject*>() : nullptr;
    };
    const auto openKiezer = [&](QQuickItem* view) -> AgentKiezerStaat* {
        QObject* popup = deelStaat(view, "bellersDeel", "kiezer");
        if (popup && !popup->property("visible").toBool())
            QMetaObject::invokeMethod(popup, "open");
        QList<QQuickItem*> items{view->window()->contentItem()};
        for (int i = 0; i < items.size(); ++i) {
            if (auto* staat = qobject_cast<AgentKiezerStaat*>(items[i]->property("staat").value<QObject*>()))
                return staat;
            items += items[i]->childItems();
        }
        return nullptr;
    };
    const auto drieBronnen = [](InstellingOpstelling& o, VelmorDienst&) {
        QCoro::waitFor(o.client.setLookupBronnen(
            {{QStringLiteral("tok_receptie_0000000001"), QStringLiteral("a1"), QStringLiteral("Receptie")},
             {QStringLiteral("tok_support_00000000002"), QStringLiteral("a2"), QStringLiteral("Support")},
             {QStringLiteral("vlk_3f9a27c1d0e84b6a55e2"), std::nullopt, std::nullopt}}));
    };
    // Agents whose link echoes its own token in the name (a1) or in the
    // warning (a2), as it is and escaped.
    const auto eigenToken = [](InstellingOpstelling&, VelmorDienst& d) {
        const QString geescaped = QStringLiteral("%63%72%6D%2D%74%6F%6B%2D%4E%45%57%2D%35%35%35%35");
        d.zetLookupLink(QStringLiteral("a1"),
                        {{QStringLiteral("token"), QStringLiteral("crm-tok-NEW-5555")},
                         {QStringLiteral("naam"), QStringLiteral("Bron crm-tok-NEW-5555 / ") + geescaped}});
        d.zetLookupLink(QStringLiteral("a2"),
                        {{QStringLiteral("token"), QStringLiteral("crm-tok-NEW-6666")},
                         {QStringLiteral("waarschuwing"),
                          QStringLiteral("Token crm-tok-NEW-6666 (%63%72%6D%2D%74%6F%6B%2D%4E%45%57%2D%36%36%36%36) "
                                         "heeft geen velden")}});
    };
    const auto geen = [](InstellingOpstelling&, VelmorDienst&) {};
    const auto staan = [](InstellingOpstelling&, QQuickItem*) { return true; };
    const QList<Koppelbeeld> koppelbeelden = {
        {QStringLiteral("Instellingen-velmor-los"), InstellingDeel::velmor,
         [](InstellingOpstelling& o, VelmorDienst&) { o.oauth.gekoppeld = false; }, staan},
        {QStringLiteral("Instellingen-velmor-login"), InstellingDeel::velmor, geen, staan},
        {QStringLiteral("Instellingen-velmor-sleutel"), InstellingDeel::velmor,
         [](InstellingOpstelling& o, VelmorDienst&) {
             o.oauth.gekoppeld = false;
             o.instellingen.setVelmorHeeftMcpSleutel(true);
         },
         staan},
        {QStringLiteral("Instellingen-velmor-sleutel-fout"), InstellingDeel::velmor,
         [](InstellingOpstelling& o, VelmorDienst&) { o.oauth.gekoppeld = false; },
         [&](InstellingOpstelling&, QQuickItem* view) {
             auto* staat = qobject_cast<KoppelStaat*>(deelStaat(view, "velmorDeel", "koppeling"));
             if (!staat)
                 return false;
             if (staat->uitslag().isEmpty() && !staat->sleutelBezig()) {
                 staat->setSleutel(QStringLiteral("sk_live_51Hx"));
                 staat->bewaar();
             }
             return !staat->uitslag().isEmpty();
         }},
        {QStringLiteral("Instellingen-bellers-geen"), InstellingDeel::bellers, geen, staan},
        {QStringLiteral("Instellingen-bellers-drie"), InstellingDeel::bellers, drieBronnen, staan},
        // A token typed: "Voeg toe" as it can be pressed.
        {QStringLiteral("Instellingen-bellers-token"), InstellingDeel::bellers, drieBronnen,
         [&](InstellingOpstelling&, QQuickItem* view) {
             QObject* bellers = deelStaat(view, "bellersDeel", "bellers");
             if (!bellers)
                 return false;
             bellers->setProperty("nieuwToken", QStringLiteral("vlk_8d21c0e5f7a94b3c1e07"));
             return bellers->property("kanToevoegen").toBool();
         }},
        {QStringLiteral("Instellingen-bellers-kiezer-laadt"), InstellingDeel::bellers,
         [](InstellingOpstelling&, VelmorDienst& d) {
             d.zetVertraging(std::chrono::hours(1), QStringLiteral("lijst_agents"));
         },
         [&](InstellingOpstelling&, QQuickItem* view) {
             auto* kiezer = openKiezer(view);
             return kiezer && kiezer->laadt();
         }},
        {QStringLiteral("Instellingen-bellers-kiezer-lijst"), InstellingDeel::bellers, drieBronnen,
         [&](InstellingOpstelling&, QQuickItem* view) {
             auto* kiezer = openKiezer(view);
             return kiezer && !kiezer->laadt();
         }},
        {QStringLiteral("Instellingen-bellers-kiezer-fout"), InstellingDeel::bellers,
         [](InstellingOpstelling&, VelmorDienst& d) {
             d.volgende(QStringLiteral("lijst_agents"),
                        VelmorDienst::Antwoord::toolTekst(QStringLiteral("Interne fout bij het ophalen"), true));
         },
         [&](InstellingOpstelling&, QQuickItem* view) {
             auto* kiezer = openKiezer(view);
             return kiezer && !kiezer->laadFout().isEmpty();
         }},
        // An agent chosen whose source's name echoes its token: the list
        // shows the name without it.
        {QStringLiteral("Instellingen-bellers-eigen-token"), InstellingDeel::bellers, eigenToken,
         [&](InstellingOpstelling& o, QQuickItem* view) {
             QObject* popup = deelStaat(view, "bellersDeel", "kiezer");
             if (!o.client.lookupBronnen().isEmpty())
                 return popup && !popup->property("visible").toBool();
             auto* kiezer = openKiezer(view);
             if (kiezer && !kiezer->laadt() && !kiezer->bezig())
                 kiezer->kies(QStringLiteral("a1"));
             return false;
         }},
        // One whose warning echoes its token: the picker says why without it.
        {QStringLiteral("Instellingen-bellers-kiezer-eigen-token"), InstellingDeel::bellers, eigenToken,
         [&](InstellingOpstelling&, QQuickItem* view) {
             auto* kiezer = openKiezer(view);
             if (kiezer && !kiezer->laadt() && !kiezer->bezig() && kiezer->melding().isEmpty())
                 kiezer->kies(QStringLiteral("a2"));
             return kiezer && !kiezer->melding().isEmpty();
         }},
    };
    for (const Koppelbeeld& beeld : koppelbeelden) {
        QImage licht;
        for (const bool donker : {false, true}) {
            VirtueleKlok dienstKlok;
            VelmorDienst dienst(dienstKlok);
            dienst.start();
            dienst.zetAgents(
                QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("a1")},
                                       {QStringLiteral("naam"), QStringLiteral("Receptie")}},
                           QJsonObject{{QStringLiteral("id"), QStringLiteral("a2")},
                                       {QStringLiteral("naam"), QStringLiteral("Support")}},
                           QJsonObject{{QStringLiteral("id"), QStringLiteral("a3")},
                                       {QStringLiteral("naam"), QStringLiteral("Verkoop")}},
                           QJsonObject{{QStringLiteral("id"), QStringLiteral("a4")},
                                       {QStringLiteral("naam"), QStringLiteral("Buiten openingstijden")}}});
            InstellingOpstelling o;
            o.instellingen.setVelmorBase(dienst.adres());
            o.oauth.gekoppeld = true;
            dienst.voegSleutelToe(std::get<QString>(o.oauth.toegang));
            beeld.zet(o, dienst);
            const QString pad =
                map.filePath(beeld.naam + (donker ? QStringLiteral("-donker") : QStringLiteral("-licht")));
            const auto opstelling =
                afdrukker.stelOp({.type = QStringLiteral("SettingsView"),
                                  .eigenschappen = {{QStringLiteral("diensten"), QVariant::fromValue(o.diensten.get())},
                                                    {QStringLiteral("deel"), beeld.deel}},
                                  .donker = donker});
            Afdrukker::Afdruk afdruk;
            afdruk.fout = opstelling->fout;
            if (afdruk.fout.isEmpty()) {
                QQuickItem* view = opstelling->item();
                const bool gelukt = QTest::qWaitFor([&] { return beeld.klaar(o, view); }, 10000);
                if (!gelukt)
                    afdruk.fout = QStringLiteral("state not reached");
                // Past the pane's fade and the popup's entrance; spinners
                // stand still, so both pictures of a pair are the same.
                afdrukker.vooruit(400);
                QList<QQuickItem*> items{opstelling->venster()->contentItem()};
                for (int i = 0; i < items.size(); ++i) {
                    if (items[i]->property("draait").isValid()) {
                        items[i]->setProperty("draait", false);
                        items[i]->setRotation(0);
                    }
                    items += items[i]->childItems();
                }
                afdrukker.vooruit(0);
                afdruk.beeld = opstelling->venster()->grabWindow();
            }
            if (!afdruk.fout.isEmpty() || !afdruk.bewaar(pad)) {
                uit << beeld.naam << ": " << (afdruk.fout.isEmpty() ? QStringLiteral("not written") : afdruk.fout)
                    << Qt::endl;
                ++fouten;
                continue;
            }
            uit << pad << ".png" << Qt::endl;
            if (!donker)
                licht = afdruk.beeld;
            else if (afdruk.beeld != licht) {
                uit << beeld.naam << ": light and dark differ" << Qt::endl;
                ++fouten;
            }
        }
    }

    KaartVoorbeelden kaarten;
    for (const auto& voorbeeld : kaarten.alle() + kaarten.koppen()) {
        for (const bool donker : {false, true}) {
            // On the grey of a desktop, so that the card's edge shows.
            auto opdracht = kaarten.opdracht(voorbeeld, donker);
            opdracht.achtergrond = donker ? QColor(0x52, 0x52, 0x52) : QColor(0xE6, 0xE6, 0xE6);
            bewaar(voorbeeld.naam, opdracht);
        }
    }

    // One card whose line changes after its first layout, and one whose
    // lookup comes in: each step as the same card draws it then.
    for (const auto& wisselingen : {kaarten.wisselingen(), kaarten.inhoudWisselingen()}) {
        for (const bool donker : {false, true}) {
            auto opdracht = kaarten.opdracht(wisselingen.first(), donker);
            opdracht.achtergrond = donker ? QColor(0x52, 0x52, 0x52) : QColor(0xE6, 0xE6, 0xE6);
            const auto opstelling = afdrukker.stelOp(opdracht);
            for (const auto& stap : wisselingen) {
                if (opstelling->fout.isEmpty()) {
                    opstelling->item()->setProperty("lijn", QVariant::fromValue(stap.lijn));
                    // Past the buttons and sections coming in; the window
                    // follows the card's height.
                    afdrukker.vooruit(1500);
                    const QSize punten(int(std::ceil(opstelling->item()->width())),
                                       int(std::ceil(opstelling->item()->height())));
                    opstelling->item()->parentItem()->setSize(punten);
                    opstelling->venster()->resize(punten);
                }
                schrijf(stap.naam, donker, Afdrukker::neem(*opstelling));
            }
        }
    }

    // The demo's third tip coming in, frame by frame (16 ms apart), as the
    // panel draws the card meanwhile: into tip-komt-binnen/.
    {
        const QDir frames(map.filePath(QStringLiteral("tip-komt-binnen")));
        frames.mkpath(QStringLiteral("."));
        const auto alle = kaarten.alle();
        auto voorbeeld = *std::find_if(alle.cbegin(), alle.cend(),
                                       [](const auto& v) { return v.naam == QLatin1String("Kaart-tips"); });
        const QList<Tip> demoTips = DemoData::tips();
        for (const bool donker : {false, true}) {
            voorbeeld.lijn.tips = demoTips.mid(0, 2);
            auto opdracht = kaarten.opdracht(voorbeeld, donker);
            opdracht.achtergrond = donker ? QColor(0x52, 0x52, 0x52) : QColor(0xE6, 0xE6, 0xE6);
            const auto opstelling = afdrukker.stelOp(opdracht);
            if (!opstelling->fout.isEmpty()) {
                ++fouten;
                continue;
            }
            afdrukker.vooruit(1500);
            voorbeeld.lijn.tips = demoTips;
            opstelling->item()->setProperty("lijn", QVariant::fromValue(voorbeeld.lijn));
            for (int ms = 0; ms <= 640; ms += 16) {
                const QString naam = QStringLiteral("tip-komt-binnen/%1").arg(ms, 3, 10, QLatin1Char('0'));
                schrijf(naam, donker, Afdrukker::neem(*opstelling));
                afdrukker.vooruit(16);
            }
        }
    }

    // The tray icon at 2×, on a light and on a dark panel.
    for (const bool donkereBalk : {false, true}) {
        QImage beeld(36, 36, QImage::Format_ARGB32_Premultiplied);
        beeld.setDevicePixelRatio(2);
        beeld.fill(donkereBalk ? QColor(0x20, 0x20, 0x20) : QColor(0xF0, 0xF0, 0xF0));
        QPainter p(&beeld);
        VelmorMerk::menubalkIcoon().paint(&p, QRect(0, 0, 18, 18));
        p.end();
        const QString pad = map.filePath(donkereBalk ? QStringLiteral("Menubalk-donkere-balk.png")
                                                     : QStringLiteral("Menubalk-lichte-balk.png"));
        if (beeld.save(pad))
            uit << pad << Qt::endl;
        else
            ++fouten;
    }
    return fouten == 0 ? 0 : 1;
}
