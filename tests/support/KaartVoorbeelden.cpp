#include "KaartVoorbeelden.h"

#include "LogVanger.h"
#include "base/Geheimen.h"
#include "calls/DemoData.h"
#include "card/KaartRegels.h"

using E = ElevateEvent;

KaartVoorbeelden::KaartVoorbeelden()
{
    // The coordinator's log of these made-up calls is of no interest.
    const LogVanger stil;
    CallCenter& cc = m_c.maak(&m_panel);
    m_diensten = maakDiensten(&m_panel, false);
    m_wachtend = maakDiensten(&m_panel, true);
    m_versleept.eigenPlek = true;
    m_dienstenVersleept = maakDiensten(&m_versleept, false);

    const auto publiceer = [this](const CallerProfile& p) { m_c.lookup.runs.last().publiceer(p); };
    const auto lijn = [&cc](const QString& id) { return cc.lijnen().value(id); };

    // Elevate has its call hotkeys on. An answered call that will have
    // lasted 1:23, its caller unknown.
    m_c.speel(QStringLiteral("toets A; toets D; toets H; ring 16 +31201234567"));
    CallerProfile onbekend;
    onbekend.status = CallerProfile::Klaar{};
    onbekend.nummer = QStringLiteral("+31201234567");
    publiceer(onbekend);
    m_c.speel(QStringLiteral("wait 6000; answer 16; wait 35000"));

    // A Teams call, 42 seconds in and being recorded.
    m_c.speel(QStringLiteral("ring teams-3F9A21C7"));
    publiceer(DemoData::profiel(true, m_c.klok.nu()));
    m_c.speel(QStringLiteral("wait 6000; answer teams-3F9A21C7"));
    m_teams.biedt({ElevateActie::ophangen});
    m_c.opname.neemOp(QStringLiteral("teams-3F9A21C7"));

    // A call ringing now, through a hunt group, on the main number; the
    // softphone knows the caller's name, the lookup still runs.
    cc.verwerk(E::Dialled{QStringLiteral("17"), QStringLiteral("+31851234567"), QStringLiteral("Hoofdnummer")});
    cc.verwerk(E::Ringing{QStringLiteral("17"), QStringLiteral("+31687654321"), QStringLiteral("Piet Mulder"),
                          QStringLiteral("Support")});

    // An outgoing call being dialled; the first call ends.
    m_c.speel(QStringLiteral("dial 18 +31301234567; wait 42000; end 16"));

    // Answered calls, so that only line 17 rings: the demo caller with six
    // live tips, and with the summary still being written.
    m_c.speel(QStringLiteral("ring 19"));
    publiceer(DemoData::profiel(true, m_c.klok.nu()));
    m_c.speel(QStringLiteral("answer 19"));
    Lijn metTips = lijn(QStringLiteral("19"));
    metTips.tips = zesTips();
    m_c.speel(QStringLiteral("ring 20"));
    publiceer(DemoData::profiel(false, m_c.klok.nu()));
    m_c.speel(QStringLiteral("answer 20"));

    // The service not linked, and a lookup that failed.
    m_c.speel(QStringLiteral("ring 21 +31201112233"));
    CallerProfile nietGekoppeld;
    nietGekoppeld.status = CallerProfile::NietGekoppeld{};
    publiceer(nietGekoppeld);
    m_c.speel(QStringLiteral("answer 21; ring 22 +31301112233"));
    CallerProfile fout;
    fout.status = CallerProfile::Fout{QStringLiteral("Geen verbinding met Velmor")};
    publiceer(fout);
    m_c.speel(QStringLiteral("answer 22"));
    // A lookup the service refused with an error text that echoed the key:
    // the key is gone from it, and the CRM fields that came in still show.
    m_c.speel(QStringLiteral("ring 25 +31612345678"));
    CallerProfile geweigerd;
    geweigerd.status = CallerProfile::Fout{Geheimen::schoon(QStringLiteral("Sleutel geweigerd: Bearer vlm_live_x"))};
    geweigerd.crm = {Veld{QStringLiteral("naam"), QStringLiteral("Marieke de Vries"), Veld::crm},
                     Veld{QStringLiteral("plaats"), QStringLiteral("Utrecht"), Veld::crm}};
    publiceer(geweigerd);
    m_c.speel(QStringLiteral("answer 25"));

    // An outgoing call to a number Velmor does not know.
    m_c.speel(QStringLiteral("dial 23 +31301234568"));
    publiceer(onbekend);

    // A caller whose name, organisation, fields and conversation look like
    // markup: the card shows them as they are, and fetches nothing.
    m_c.speel(QStringLiteral("ring 24 +31612340000"));
    CallerProfile opmaak = DemoData::profiel(true, m_c.klok.nu());
    opmaak.crm = {
        Veld{QStringLiteral("naam"), QStringLiteral("<b>Jan</b> & Zn"), Veld::crm},
        Veld{QStringLiteral("bedrijf"), QStringLiteral("<img src=\"http://127.0.0.1:9/logo.png\">"), Veld::crm},
        Veld{QStringLiteral("notitie"), QStringLiteral("a < b > c"), Veld::crm},
        Veld{QStringLiteral("<i>sleutel</i>"), QStringLiteral("<u>onderstreept</u>"), Veld::crm},
    };
    opmaak.gesprekken.first().intentie = QStringLiteral("<h1>Factuur</h1>");
    opmaak.gesprekken.first().agent = QStringLiteral("<b>Receptie</b>");
    opmaak.details->gesprek = opmaak.gesprekken.first();
    opmaak.details->tags = {QStringLiteral("<b>vip</b>")};
    opmaak.details->transcript.first().tekst = QStringLiteral("<font color=\"red\">Hallo</font>");
    for (Beurt& beurt : opmaak.details->transcript)
        if (!KaartRegels::isBeller(beurt))
            beurt.rol = QStringLiteral("<b>receptie</b>");
    publiceer(opmaak);
    m_c.speel(QStringLiteral("answer 24"));
    // The service's own error text, as the notice shows it.
    m_c.speel(QStringLiteral("ring 26 +31612340001"));
    CallerProfile opmaakFout;
    opmaakFout.status = CallerProfile::Fout{QStringLiteral("<b>Sleutel</b> geweigerd: a < b")};
    publiceer(opmaakFout);
    m_c.speel(QStringLiteral("answer 26"));
    Lijn opmaakLijn = lijn(QStringLiteral("24"));
    opmaakLijn.groep = QStringLiteral("<b>Support</b>");
    opmaakLijn.tips = {Tip{.id = QStringLiteral("t"),
                           .soort = Tip::Soort::letOp,
                           .vraag = QStringLiteral("<i>vraag</i>"),
                           .tekst = QStringLiteral("<b>vet</b> & <br>niet"),
                           .bron = QStringLiteral("<a href=\"https://example.org\">bron</a>")}};

    m_voorbeelden = {
        {QStringLiteral("Kaart-gaat-over"), lijn(QStringLiteral("17")), {}},
        {QStringLiteral("Kaart-uitgaand"), lijn(QStringLiteral("18")), {}},
        {QStringLiteral("Kaart-in-gesprek-opname"), lijn(QStringLiteral("teams-3F9A21C7")), {}},
        {QStringLiteral("Kaart-opgehangen"), lijn(QStringLiteral("16")), {}},
        // A press that failed for want of access, and a copied number.
        {QStringLiteral("Kaart-bediend"), lijn(QStringLiteral("17")),
         QStringLiteral(VELMOR_FIXTURES "/kaart/Bediend.qml")},
        // The help texts of the number line (under the title), of the
        // header's buttons and of a call button, as the pointer rests there.
        {QStringLiteral("Kaart-hulp-nummer"),
         lijn(QStringLiteral("17")),
         QStringLiteral(VELMOR_FIXTURES "/kaart/Hulp.qml"),
         {{QStringLiteral("hulpVan"), QStringLiteral("Kopieer nummer")}}},
        {QStringLiteral("Kaart-hulp-sluiten"),
         lijn(QStringLiteral("17")),
         QStringLiteral(VELMOR_FIXTURES "/kaart/Hulp.qml"),
         {{QStringLiteral("hulpVan"), QStringLiteral("Sluiten")}}},
        {QStringLiteral("Kaart-hulp-opnemen"),
         lijn(QStringLiteral("17")),
         QStringLiteral(VELMOR_FIXTURES "/kaart/Hulp.qml"),
         {{QStringLiteral("hulpVan"), QStringLiteral("Opnemen")}}},
        {QStringLiteral("Kaart-tips"), metTips, {}},
        {QStringLiteral("Kaart-samenvatting-wordt-gemaakt"), lijn(QStringLiteral("20")), {}},
        // With the transcript open, on a panel the user dragged away.
        {QStringLiteral("Kaart-volledig"),
         lijn(QStringLiteral("teams-3F9A21C7")),
         {},
         {{QStringLiteral("toonTranscript"), true}},
         m_dienstenVersleept.get()},
        {QStringLiteral("Kaart-niet-gekoppeld"), lijn(QStringLiteral("21")), {}},
        {QStringLiteral("Kaart-niet-gekoppeld-wachten"), lijn(QStringLiteral("21")), {}, {}, m_wachtend.get()},
        {QStringLiteral("Kaart-fout"), lijn(QStringLiteral("22")), {}},
        {QStringLiteral("Kaart-fout-met-crm"), lijn(QStringLiteral("25")), {}},
        {QStringLiteral("Kaart-onbekend-uitgaand"), lijn(QStringLiteral("23")), {}},
        {QStringLiteral("Kaart-opmaak"), opmaakLijn, {}, {{QStringLiteral("toonTranscript"), true}}},
        {QStringLiteral("Kaart-opmaak-fout"), lijn(QStringLiteral("26")), {}},
    };

    // The outgoing call, answered a second ago, and then with a long name
    // from the softphone.
    Lijn opgenomen = lijn(QStringLiteral("18"));
    opgenomen.staat = Lijn::Staat::inGesprek;
    opgenomen.opgenomen = m_c.klok.nu().addSecs(-1);
    Lijn langeNaam = opgenomen;
    langeNaam.profiel.elevateNaam = QStringLiteral("Wilhelmina Josephina van Oldenbarnevelt-Rijckevorsel tot Ooy");
    m_wisselingen = {
        {QStringLiteral("Kaart-wissel-1-inkomend"), lijn(QStringLiteral("17")), {}},
        {QStringLiteral("Kaart-wissel-2-uitgaand"), lijn(QStringLiteral("18")), {}},
        {QStringLiteral("Kaart-wissel-3-opgenomen"), opgenomen, {}},
        {QStringLiteral("Kaart-wissel-4-lange-naam"), langeNaam, {}},
    };

    const auto metNamen = [](Lijn l, const QString& groep, const QString& gekozen) {
        l.groep = groep;
        l.gekozen = gekozen;
        return l;
    };
    const QString klantenservice = QStringLiteral("Klantenservice");
    const QString amsterdam = QStringLiteral("Hoofdnummer Amsterdam");
    const Lijn gewoon = metNamen(lijn(QStringLiteral("17")), klantenservice, amsterdam);
    Lijn gewoonOpgenomen = gewoon;
    gewoonOpgenomen.staat = Lijn::Staat::inGesprek;
    gewoonOpgenomen.opgenomen = m_c.klok.nu().addSecs(-754);
    const Lijn langeGroep =
        metNamen(lijn(QStringLiteral("17")), QStringLiteral("Klantenservice Zakelijk Zuid-Holland Oost"), {});
    Lijn langeNaamBadges = gewoon;
    langeNaamBadges.profiel.elevateNaam = langeNaam.profiel.elevateNaam;
    m_koppen = {
        {QStringLiteral("Kaart-kop-1-gaat-over"), gewoon, {}},
        {QStringLiteral("Kaart-kop-2-opgenomen"), gewoonOpgenomen, {}},
        {QStringLiteral("Kaart-kop-3-lange-groep"), langeGroep, {}},
        {QStringLiteral("Kaart-kop-4-lange-naam"), langeNaamBadges, {}},
        {QStringLiteral("Kaart-kop-5-uitgaand"), lijn(QStringLiteral("18")), {}},
        {QStringLiteral("Kaart-kop-6-opname"),
         metNamen(lijn(QStringLiteral("teams-3F9A21C7")), klantenservice, amsterdam),
         {}},
    };

    // The ringing call while its lookup comes in: the skeleton, the caller
    // found with the summary still being written, the summary and six tips,
    // then a new lookup that finds nothing while the tips stay.
    const Lijn zoekt = lijn(QStringLiteral("17"));
    Lijn gevonden = zoekt;
    gevonden.profiel = DemoData::profiel(false, m_c.klok.nu());
    Lijn compleet = zoekt;
    compleet.profiel = DemoData::profiel(true, m_c.klok.nu());
    compleet.tips = zesTips();
    Lijn niets = compleet;
    niets.profiel = zoekt.profiel;
    niets.profiel.status = CallerProfile::Klaar{};
    m_inhoudWisselingen = {
        {QStringLiteral("Kaart-inhoud-1-zoeken"), zoekt, {}},
        {QStringLiteral("Kaart-inhoud-2-gevonden"), gevonden, {}},
        {QStringLiteral("Kaart-inhoud-3-samenvatting-en-tips"), compleet, {}},
        {QStringLiteral("Kaart-inhoud-4-niets-gevonden"), niets, {}},
    };
}

std::unique_ptr<KaartDiensten> KaartVoorbeelden::maakDiensten(KaartPanel* panel, bool koppelBezig)
{
    KaartDiensten::Bronnen b;
    b.cc = m_c.cc.get();
    b.opname = &m_c.opname;
    b.panel = panel;
    b.klok = &m_c.klok;
    b.teams = &m_teams;
    b.klembord = [](const QString&) {};
    b.koppelBezig = [koppelBezig] { return koppelBezig; };
    return std::make_unique<KaartDiensten>(std::move(b));
}

QList<Tip> KaartVoorbeelden::zesTips()
{
    QList<Tip> tips = DemoData::tips();
    tips.append({
        Tip{.id = QStringLiteral("tip-4"),
            .soort = Tip::Soort::antwoord,
            .vraag = QStringLiteral("factuur"),
            .tekst = QStringLiteral("De factuur van oktober is op 3 november betaald.")},
        Tip{.id = QStringLiteral("tip-5"),
            .soort = Tip::Soort::info,
            .tekst = QStringLiteral("Brinkhof heeft twee vestigingen met elk een eigen hoofdnummer."),
            .bron = QStringLiteral("CRM")},
        Tip{.id = QStringLiteral("tip-6"),
            .soort = Tip::Soort::letOp,
            .vraag = QStringLiteral("contract"),
            .tekst = QStringLiteral("Het contract loopt over twee maanden af.")},
    });
    return tips;
}

QVariantMap KaartVoorbeelden::rijen()
{
    QList<Tip> tips = DemoData::tips();
    // Without question and source: the kind and the text alone.
    tips[1].vraag.reset();
    tips[1].bron.reset();
    Gesprek gesprek;
    gesprek.id = QStringLiteral("rij-1");
    gesprek.agent = QStringLiteral("Receptie");
    gesprek.begin = QDateTime(QDate(2025, 3, 12), QTime(10, 30));
    gesprek.doel = QStringLiteral("ja");
    const QList<Beurt> beurten = {
        Beurt{0, QStringLiteral("agent"), QStringLiteral("Waarmee kan ik je helpen?")},
        Beurt{1, QStringLiteral("beller"),
              QStringLiteral("Sinds vanochtend komen er geen gesprekken meer binnen op ons hoofdnummer.")},
    };
    Gesprek vol;
    vol.doel = QStringLiteral("deels");
    vol.sentiment = QStringLiteral("licht negatief");
    vol.afsluitreden = QStringLiteral("Transferred");
    vol.duur = 3725;
    return {
        {QStringLiteral("tips"), alsVariantLijst(tips)},
        {QStringLiteral("veld"),
         QVariant::fromValue(Veld{QStringLiteral("klant_nummer"), QStringLiteral("K-20417"), Veld::crm})},
        {QStringLiteral("gesprek"), QVariant::fromValue(gesprek)},
        {QStringLiteral("beurten"), alsVariantLijst(beurten)},
        {QStringLiteral("badges"),
         alsVariantLijst(KaartRegels::badges(vol, {QStringLiteral("vip"), QStringLiteral("terugbellen")}))},
    };
}

Afdrukker::Opdracht KaartVoorbeelden::opdracht(const Voorbeeld& voorbeeld, bool donker)
{
    Afdrukker::Opdracht o;
    if (voorbeeld.omhulsel.isEmpty())
        o.type = QStringLiteral("CallerCard");
    else
        o.bron = QUrl::fromLocalFile(voorbeeld.omhulsel);
    o.eigenschappen = voorbeeld.meer;
    o.eigenschappen.insert({
        {QStringLiteral("lijn"), QVariant::fromValue(voorbeeld.lijn)},
        {QStringLiteral("diensten"),
         QVariant::fromValue(static_cast<QObject*>(voorbeeld.diensten ? voorbeeld.diensten : m_diensten.get()))},
        {QStringLiteral("opPanel"), true},
    });
    o.donker = donker;
    // Into the pulses, and past the toast's fade.
    o.animatieTijd = 600;
    return o;
}
