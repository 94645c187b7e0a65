#include "KaartVoorbeelden.h"

#include "LogVanger.h"
#include "app/DemoData.h"

using namespace std::chrono_literals;
using E = ElevateEvent;

KaartVoorbeelden::KaartVoorbeelden()
{
    // The coordinator's log of these made-up calls is of no interest.
    const LogVanger stil;
    CallCenter::Diensten c;
    c.klok = &m_klok;
    c.instellingen = &m_instellingen;
    c.lookup = &m_lookup;
    c.tips = &m_tips;
    c.paneel = &m_paneel;
    c.opname = &m_opname;
    c.geluid = &m_geluid;
    m_cc = std::make_unique<CallCenter>(std::move(c));

    KaartDiensten::Bronnen b;
    b.cc = m_cc.get();
    b.opname = &m_opname;
    b.klok = &m_klok;
    b.teams = &m_teams;
    b.klembord = [](const QString&) {};
    m_diensten = std::make_unique<KaartDiensten>(std::move(b));

    const auto publiceer = [this](const CallerProfile& p) { m_lookup.runs.last().publiceer(p); };
    const auto lijn = [this](const QString& id) { return m_cc->lijnen().value(id); };

    // Elevate has its call hotkeys on.
    for (const char* toets : {"A", "D", "H"})
        m_cc->verwerk(E::Sneltoets{QStringLiteral("CommandOrControl+Shift+") + QLatin1String(toets), true});

    // An answered call that will have lasted 1:23, its caller unknown.
    m_cc->verwerk(E::Ringing{QStringLiteral("16"), QStringLiteral("+31201234567"), std::nullopt, std::nullopt});
    CallerProfile onbekend;
    onbekend.status = CallerProfile::Klaar{};
    onbekend.nummer = QStringLiteral("+31201234567");
    publiceer(onbekend);
    m_klok.vooruit(6s);
    m_cc->verwerk(E::Answered{QStringLiteral("16")});
    m_klok.vooruit(35s);

    // A Teams call, 42 seconds in and being recorded.
    m_cc->verwerk(E::Ringing{QStringLiteral("teams-3F9A21C7"), QStringLiteral("+31612345678"), std::nullopt, std::nullopt});
    publiceer(DemoData::profiel(true, m_klok.nu()));
    m_klok.vooruit(6s);
    m_cc->verwerk(E::Answered{QStringLiteral("teams-3F9A21C7")});
    m_teams.biedt({ElevateActie::ophangen});
    m_opname.neemOp(QStringLiteral("teams-3F9A21C7"));

    // A call ringing now, through a hunt group, on the main number; the
    // softphone knows the caller's name, the lookup still runs.
    m_cc->verwerk(E::Dialled{QStringLiteral("17"), QStringLiteral("+31851234567"), QStringLiteral("Hoofdnummer")});
    m_cc->verwerk(E::Ringing{QStringLiteral("17"), QStringLiteral("+31687654321"), QStringLiteral("Piet Mulder"),
                             QStringLiteral("Support")});

    // An outgoing call being dialled.
    m_cc->verwerk(E::Dialling{QStringLiteral("18"), QStringLiteral("+31301234567")});

    m_klok.vooruit(42s);
    m_cc->verwerk(E::Ended{QStringLiteral("16")});

    m_voorbeelden = {
        {QStringLiteral("Kaart-gaat-over"), lijn(QStringLiteral("17")), {}},
        {QStringLiteral("Kaart-uitgaand"), lijn(QStringLiteral("18")), {}},
        {QStringLiteral("Kaart-in-gesprek-opname"), lijn(QStringLiteral("teams-3F9A21C7")), {}},
        {QStringLiteral("Kaart-opgehangen"), lijn(QStringLiteral("16")), {}},
        // A press that failed for want of access, and a copied number.
        {QStringLiteral("Kaart-bediend"), lijn(QStringLiteral("17")),
         QStringLiteral(VELMOR_FIXTURES "/kaart/Bediend.qml")},
    };
}

Afdrukker::Opdracht KaartVoorbeelden::opdracht(const Voorbeeld& voorbeeld, bool donker)
{
    Afdrukker::Opdracht o;
    if (voorbeeld.omhulsel.isEmpty())
        o.type = QStringLiteral("CallerCard");
    else
        o.bron = QUrl::fromLocalFile(voorbeeld.omhulsel);
    o.eigenschappen = {
        {QStringLiteral("lijn"), QVariant::fromValue(voorbeeld.lijn)},
        {QStringLiteral("diensten"), QVariant::fromValue(static_cast<QObject*>(m_diensten.get()))},
        {QStringLiteral("opPaneel"), true},
    };
    o.donker = donker;
    // Into the pulses, and past the toast's fade.
    o.animatieTijd = 600;
    return o;
}
