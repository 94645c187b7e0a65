/*
 * Builds the fixed sample data behind a demo call: a caller's profile, a few tips and the line
 * that carries them. Times are counted back from the `nu` that the caller passes in, so the sample
 * looks recent whenever it is shown. The profile is made first and moved into the line; the tips
 * stand apart, so that they can be added one at a time afterwards.
 */
#include "calls/DemoData.h"

namespace {

// Shared by the conversations, the profile and the line, so that name, company and number agree
// wherever the card shows them.
const QString voornaam = QStringLiteral("Sanne");
const QString volledigeNaam = QStringLiteral("Sanne de Wit");
const QString bedrijf = QStringLiteral("Brinkhof Installatietechniek");
const QString nummer = QStringLiteral("+31612345678");

// Builds one past conversation. Channel and number are fixed, as they belong to the same caller;
// leaving out the last argument gives a conversation without a summary.
Gesprek gesprek(const QString& id, const QString& agent, const QDateTime& begin, qint64 duur, const QString& reden,
                std::optional<QString> doorverbonden, const QString& doel, const QString& sentiment,
                const QString& intentie, const QString& uitkomst, std::optional<QString> samenvatting = std::nullopt)
{
    Gesprek g;
    g.id = id;
    g.agent = agent;
    g.kanaal = QStringLiteral("telefoon");
    g.nummer = nummer;
    g.begin = begin;
    g.duur = duur;
    g.afsluitreden = reden;
    g.doorverbondenNaar = std::move(doorverbonden);
    g.doel = doel;
    g.sentiment = sentiment;
    g.intentie = intentie;
    g.uitkomst = uitkomst;
    g.samenvatting = std::move(samenvatting);
    return g;
}

Veld veld(const QString& sleutel, const QString& waarde, const QString& bron) { return Veld{sleutel, waarde, bron}; }

} // namespace

namespace DemoData {

// Gives a finished lookup result. samenvattingKlaar chooses between two looks of the card: with
// the summary of the newest conversation, or still waiting for it.
CallerProfile profiel(bool samenvattingKlaar, const QDateTime& nu)
{
    const QString samenvatting = voornaam
        + QStringLiteral(" belt omdat sinds vanochtend inkomende gesprekken op hun hoofdnummer niet meer bij de "
                         "AI-agent aankomen. Ze heeft de router al herstart. Het gaat om de vestiging in Den Bosch; "
                         "Utrecht werkt wel. Ze wil vandaag nog een oplossing omdat ze morgen een actie live hebben.");

    // Began 150 seconds ago and lasted 96, so it ended 54 seconds ago. The demo line starts
    // ringing 50 seconds ago, which makes it look like the transfer that followed 4 seconds later.
    const Gesprek eerste =
        gesprek(QStringLiteral("demo-1"), QStringLiteral("Receptie"), nu.addSecs(-150), 96, QStringLiteral("transfer"),
                QStringLiteral("Velmor (106)"), QStringLiteral("ja"), QStringLiteral("neutraal"),
                QStringLiteral("Storing aan de telefooncentrale"), QStringLiteral("Doorverbonden met support"),
                samenvattingKlaar ? std::optional(samenvatting) : std::nullopt);

    CallerProfile p;
    p.status = CallerProfile::Klaar{};
    p.nummer = nummer;
    // Newest first, as readers such as the tips poll take the first entry for the latest. The
    // older ones lie 3, 11 and 24 days back, all within the 30 scanned days set below.
    p.gesprekken = {
        eerste,
        gesprek(QStringLiteral("demo-2"), QStringLiteral("Receptie"), nu.addSecs(-259'200), 142,
                QStringLiteral("agent_hangup"), std::nullopt, QStringLiteral("ja"), QStringLiteral("positief"),
                QStringLiteral("Extra agent voor WhatsApp"), QStringLiteral("Offerte aangevraagd")),
        gesprek(QStringLiteral("demo-3"), QStringLiteral("Support"), nu.addSecs(-950'400), 64,
                QStringLiteral("user_hangup"), std::nullopt, QStringLiteral("deels"), QStringLiteral("neutraal"),
                QStringLiteral("Vraag over factuur oktober"), QStringLiteral("Terugbelverzoek")),
        gesprek(QStringLiteral("demo-4"), QStringLiteral("Receptie"), nu.addSecs(-2'073'600), 210,
                QStringLiteral("transfer"), QStringLiteral("Sales"), QStringLiteral("ja"), QStringLiteral("positief"),
                QStringLiteral("Demo inplannen"), QStringLiteral("Afspraak gemaakt")),
    };

    // The details belong to the newest conversation and carry a copy of it, so both show the same
    // ID and the same summary or lack of one.
    GesprekDetails details;
    details.gesprek = eerste;
    const QString velmor = QStringLiteral("velmor");
    details.velden = {
        veld(QStringLiteral("naam"), volledigeNaam, velmor),
        veld(QStringLiteral("vestiging"), QStringLiteral("Den Bosch"), velmor),
        veld(QStringLiteral("urgentie"), QStringLiteral("Hoog"), velmor),
        veld(QStringLiteral("terugbelnummer"), QStringLiteral("+31 6 12 34 56 78"), velmor),
    };
    details.tags = {QStringLiteral("storing"), QStringLiteral("telefonie")};
    details.acties = {{QStringLiteral("crm_klant_zoeken"), true}, {QStringLiteral("doorverbinden"), true}};
    // The turns are numbered from 0 in the order spoken, alternating between agent and caller.
    details.transcript = {
        Beurt{
            0, QStringLiteral("agent"),
            QStringLiteral("Goedemiddag, je spreekt met de digitale assistent van Velmor. Waarmee kan ik je helpen?")},
        Beurt{1, QStringLiteral("beller"),
              QStringLiteral("Hoi, met ") + voornaam + QStringLiteral(" van ") + bedrijf
                  + QStringLiteral(". Sinds vanochtend komen er geen gesprekken meer binnen op ons hoofdnummer.")},
        Beurt{2, QStringLiteral("agent"), QStringLiteral("Vervelend. Om welke vestiging gaat het?")},
        Beurt{3, QStringLiteral("beller"),
              QStringLiteral("Den Bosch. Utrecht werkt gewoon. De router heb ik al herstart.")},
        Beurt{4, QStringLiteral("agent"),
              QStringLiteral("Dank je. Ik verbind je door met een collega van support, die kijkt direct mee.")},
    };
    p.details = details;

    const QString crm = QStringLiteral("crm");
    p.crm = {
        veld(QStringLiteral("bedrijf"), bedrijf + QStringLiteral(" B.V."), crm),
        veld(QStringLiteral("klantnummer"), QStringLiteral("K-20417"), crm),
        veld(QStringLiteral("pakket"), QStringLiteral("Velmor Groei · 3 agents"), crm),
        veld(QStringLiteral("accountmanager"), QStringLiteral("Team Zuid"), crm),
        veld(QStringLiteral("crm_link"), QStringLiteral("https://app.hubspot.com/contacts/1234567/record/0-1/98765"),
             crm),
    };
    p.gescandDagen = 30;
    // The opposite of the argument, so the profile does not claim to wait for a summary it already
    // holds.
    p.samenvattingWachten = !samenvattingKlaar;
    return p;
}

// The IDs differ from one another because voegToe skips a tip whose ID is already on the line. The
// third tip sets no source, which leaves that field at its default.
QList<Tip> tips()
{
    return {
        Tip{.id = QStringLiteral("demo-tip-1"),
            .soort = Tip::Soort::info,
            .vraag = QStringLiteral("eerder contact"),
            .tekst = voornaam
                + QStringLiteral(" vroeg op 5 nov een offerte aan voor een extra WhatsApp-agent. Die is nog niet "
                                 "beantwoord."),
            .bron = QStringLiteral("gesprek van 5 nov")},
        Tip{.id = QStringLiteral("demo-tip-2"),
            .soort = Tip::Soort::antwoord,
            .vraag = QStringLiteral("storing per vestiging"),
            .tekst = QStringLiteral("Werkt één vestiging wel en de andere niet, controleer dan eerst de "
                                    "doorschakeling op het nummer van Den Bosch in de centrale."),
            .bron = QStringLiteral("Kennisbank · Storingen")},
        Tip{.id = QStringLiteral("demo-tip-3"),
            .soort = Tip::Soort::letOp,
            .vraag = QStringLiteral("actie morgen"),
            .tekst = QStringLiteral("Ze hebben morgen een actie live. Spreek een tijd af waarop je terugbelt, ook "
                                    "als het nu niet lukt.")},
    };
}

// Makes a line in the given state, with the times that fit it. The caller chooses how long ago the
// ringing began.
Lijn lijn(const QString& id, Lijn::Staat staat, CallerProfile profiel, const QDateTime& nu, int overgaanGeleden)
{
    Lijn l;
    l.id = id;
    l.nummer = nummer;
    l.groep = QStringLiteral("Velmor");
    l.gekozen = QStringLiteral("Hoofdnummer");
    l.overgaanSinds = nu.addSecs(-overgaanGeleden);
    // The answer lies a fixed 42 seconds back, so overgaanGeleden must be at least 42 to keep the
    // ringing before it. With the 50 that the demo passes, the phone rang for 8 seconds. An ended
    // line counts as answered too, so it has both times.
    if (staat != Lijn::Staat::overgaan)
        l.opgenomen = nu.addSecs(-42);
    if (staat == Lijn::Staat::beeindigd)
        l.beeindigd = nu;
    l.staat = staat;
    l.profiel = std::move(profiel);
    return l;
}

} // namespace DemoData
