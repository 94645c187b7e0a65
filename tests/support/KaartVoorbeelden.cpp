#include "KaartVoorbeelden.h"

#include "LogVanger.h"
#include "calls/DemoData.h"

using E = ElevateEvent;

KaartVoorbeelden::KaartVoorbeelden()
{
    // The coordinator's log of these made-up calls is of no interest.
    const LogVanger stil;
    CallCenter& cc = m_c.maak(&m_panel);
    KaartDiensten::Bronnen b;
    b.cc = &cc;
    b.opname = &m_c.opname;
    b.klok = &m_c.klok;
    b.teams = &m_teams;
    b.klembord = [](const QString&) {};
    m_diensten = std::make_unique<KaartDiensten>(std::move(b));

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
        {QStringLiteral("diensten"), QVariant::fromValue(static_cast<QObject*>(m_diensten.get()))},
        {QStringLiteral("opPanel"), true},
    });
    o.donker = donker;
    // Into the pulses, and past the toast's fade.
    o.animatieTijd = 600;
    return o;
}
