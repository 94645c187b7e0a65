#include "sources/TeamsVenster.h"

#include "base/Ids.h"
#include "base/Log.h"
#include "sources/AXLezer.h"
#include "sources/BijgehoudenZoek.h"
#include "sources/GesprekId.h"
#include "sources/XelionVenster.h"

#include <QHash>
#include <QQueue>

namespace {

// Labels are lower case; a word matches when the label holds it.
const QStringList eersteOpnemen{QStringLiteral("geluid"), QStringLiteral("audio")};
const QStringList tweedeOpnemen{QStringLiteral("accepteren"), QStringLiteral("accept"), QStringLiteral("beantwoorden"),
                                QStringLiteral("answer"), QStringLiteral("opnemen")};
const QStringList weigerWoorden{QStringLiteral("weigeren"), QStringLiteral("decline"), QStringLiteral("afwijzen"),
                                QStringLiteral("reject")};
const QStringList ophangWoorden{QStringLiteral("ophangen"), QStringLiteral("hang up"),  QStringLiteral("beëindigen"),
                                QStringLiteral("end call"), QStringLiteral("verlaten"), QStringLiteral("leave")};
const QStringList belBedieningWoorden{QStringLiteral("besturingselementen voor bellen"),
                                      QStringLiteral("calling controls"), QStringLiteral("call controls")};

bool heeftWoord(const QString& tekst, const QStringList& woorden)
{
    return std::any_of(woorden.cbegin(), woorden.cend(), [&](const QString& w) { return tekst.contains(w); });
}

std::optional<AXElement> eersteKnop(const QList<AXLezer::Knop>& knoppen,
                                    const std::function<bool(const QString&)>& past)
{
    for (const AXLezer::Knop& k : knoppen)
        if (past(k.label))
            return k.el;
    return std::nullopt;
}

} // namespace

// Everything of the watcher that lives on the accessibility thread: per
// Teams window its page and what the last searches found there, the buttons
// of the last look (what a press uses), the browsers' tab strips, and the
// last summary of the notification read.
class TeamsVenster::Lezer {
public:
    Lezer(Accessibility& ax, Workspace& workspace) : m_ax(ax), m_workspace(workspace), m_tabbladen(ax) {}

    // `gespreksVenster`: where the tracked call was seen, if one is.
    Waarneming kijk(qint64 nu, const std::optional<AXElement>& gespreksVenster);
    // Presses the action's button as the last look found it; false when
    // there was none, it is gone, or the press failed.
    bool druk(ElevateActie actie);

private:
    // A notification or call view as read.
    struct Inhoud {
        AXElement venster;
        // What it was found by: the answer button, the calling controls, a
        // client's call window.
        AXElement kern;
        std::optional<QString> nummer;
        bool verbonden = false;
        QHash<ElevateActie, AXElement> knoppen;

        Gezien gezien() const
        {
            Gezien g{venster, nummer, verbonden, {}};
            for (auto it = knoppen.cbegin(); it != knoppen.cend(); ++it)
                g.acties.insert(it.key());
            return g;
        }
    };
    // One process of Teams or of a browser on the bus, with its Teams
    // windows: all windows of a client, a browser's only where the title
    // names Teams.
    struct TeamsApp {
        AXElement app;
        QString bundleID;
        QList<AXElement> vensters;
        QList<AXElement> alleVensters;
        // What the app had told of changes in its windows as the look began.
        std::optional<quint64> stand;
    };
    struct Houder {
        AXElement el;
        QList<AXElement> kinderen;
        int diepte = 0;
        AXElement ouder;
        // Too many children to read on every look: only their number is,
        // and they are read where it changed.
        bool groot = false;
        // Of one that came long: the number as first read, and when its
        // children are first read. Asked for them at once, a browser that
        // just drew the page builds all of its rows while a ring beside
        // them waits; it has built them by then.
        qint64 aantal = 0;
        std::optional<qint64> kinderenNa;
    };
    // What is kept of one Teams window between looks.
    struct Pagina {
        AXElement venster;
        // The page's document in a browser; the window itself where no page
        // was found (a client's own window).
        AXElement wortel;
        bool isPagina = false;
        std::optional<qint64> wortelGezocht;
        // The page's buttons with their labels, and its groups with their
        // titles.
        BijgehoudenZoek knoppen{QStringLiteral("AXButton"), vangnet, zoekPauze, maxTeksten};
        BijgehoudenZoek groepen{QStringLiteral("AXGroup"), vangnet, zoekPauze, maxTeksten};
        // The top of the page: its containers with the children they had
        // as last read, where a framework puts in what it tells nothing of.
        QList<Houder> top;
        bool topBouwen = true;
        std::optional<qint64> topGelezen;
        QString titel;
        // What looking at the top found changed since each search last took
        // it, and that the page is to be searched whole.
        QList<Accessibility::Wijziging> ongemeld;
        QList<Accessibility::Wijziging> ongemeldKnoppen;
        QList<Accessibility::Wijziging> ongemeldGroepen;
        bool heelKnoppen = false;
        bool heelGroepen = false;
        std::optional<qint64> heelNa;
    };
    // The area around what a search found, and the caller's number in it.
    struct Gebied {
        AXLezer::Vondst vondst;
        QStringList teksten; // the call's own
        std::optional<QString> nummer;
    };

    // A look that reads the windows; `w` holds what was found before it.
    Waarneming leesAlles(qint64 nu, const std::optional<AXElement>& gespreksVenster, Waarneming w);
    QList<TeamsApp> teamsApps(bool& vastgelopen);
    bool draaitZonderToegang();
    Pagina& pagina(const AXElement& venster, qint64 nu);
    // Looks at the top of the page and its window's title; true when either
    // changed without a word, or the page is due to be searched whole.
    bool bekijk(Pagina& p, qint64 nu);
    // Reads the top from the document, or, with `vanaf`, only what came in
    // under it.
    void bouwTop(Pagina& p, QList<Houder> vanaf = {});
    // The page's buttons, from its kept search, or from a walk where the
    // app cannot search itself; nothing in `zoek` then.
    std::optional<BijgehoudenZoek::Vondst> vindKnop(Pagina& p, qint64 nu,
                                                    const std::function<bool(const QString&)>& past, bool& weg);
    std::optional<AXElement> belBediening(Pagina& p, qint64 nu, bool& weg);
    std::optional<AXElement> ophangIn(const AXElement& bediening);
    std::optional<Inhoud> leesMelding(const QList<TeamsApp>& apps, qint64 nu, bool& onzeker);
    std::optional<Inhoud> leesGesprek(const QList<TeamsApp>& apps, qint64 nu, bool& onzeker);
    // Walks up from `vanaf` (a parent of what a search found) within the
    // window, never into a browser's page as a whole, until the texts beside
    // the call's own buttons (`eigen`) hold a number; the last walk when
    // none does.
    Gebied gebiedRond(const AXElement& anker, const Pagina& p, int maxElementen,
                      const std::function<bool(const AXLezer::Knop&)>& eigen);
    // One shown text or button met on a walk.
    struct Stuk {
        QString tekst;
        std::optional<AXLezer::Knop> knop;
    };
    // Walks `e` and what lies under it, in document order or, `terug`, in
    // reverse, within the budget; false once `verder` says no to a button
    // met or the budget ran out.
    bool loopLangs(const AXElement& e, int diepte, bool terug, QList<Stuk>& stukken, int& budget,
                   const std::function<bool(const AXLezer::Knop&)>& verder);
    AXLezer::Vondst lees(const AXElement& venster, int maxElementen);
    std::optional<AXElement> zoek(const AXElement& in, int maxElementen,
                                  const std::function<bool(const AXElement&)>& test);
    std::optional<AXElement> ophangKnop(const AXElement& venster);
    bool isBelBediening(const AXElement& e);

    Accessibility& m_ax;
    Workspace& m_workspace;
    QList<Pagina> m_paginas;
    AXLezer::Tabbladen m_tabbladen;
    AXLezer::Rollen m_rollen; // of this look
    // The buttons of the last look, replaced only once a look is complete:
    // a press made halfway through a look uses those of the one before.
    QHash<ElevateActie, AXElement> m_knoppen;
    // Where the hang-up button of the last look lay: its page's root and the
    // child indexes down to it. A framework that draws its app anew puts the
    // same controls in the same place, and no look may have read them yet
    // when the card presses.
    struct Plek {
        AXElement wortel;
        QList<qsizetype> pad;
    };
    std::optional<Plek> m_ophangPlek;
    std::optional<Plek> plekVan(const AXElement& knop);
    std::optional<AXElement> ophangOpPlek(const Plek& plek);
    QString m_vorigeMeldingStand;
    // The last look without a call, what the desktop had told as it began,
    // and when it read.
    std::optional<std::pair<AXLezer::Stand, Waarneming>> m_vorige;
    qint64 m_vorigeGelezen = 0;
    // When the last look saw a notification or call view, and what it
    // found them by.
    std::optional<qint64> m_gezienOp;
    QList<AXElement> m_gezienKernen;
};

QList<TeamsVenster::Lezer::TeamsApp> TeamsVenster::Lezer::teamsApps(bool& vastgelopen)
{
    QList<TeamsApp> uit;
    auto voegToe = [&](const AXElement& app, const QString& bundle) {
        const bool alleVensters = bundle == bundleID;
        TeamsApp t{app, bundle, {}, {}, m_ax.inhoudStand(app)};
        t.alleVensters = AXLezer::kinderen(m_ax, app, QStringLiteral("AXWindows"));
        for (const AXElement& venster : std::as_const(t.alleVensters))
            if (alleVensters
                || AXLezer::attr(m_ax, venster, QStringLiteral("AXTitle")).value_or(QString()).contains(naam))
                t.vensters.append(venster);
        vastgelopen = vastgelopen || m_ax.reageertNiet(app);
        uit.append(t);
    };
    for (const AXElement& app : m_ax.apps(bundleID))
        voegToe(app, bundleID);
    for (const QString& browser : browsers())
        for (const AXElement& app : m_ax.apps(browser))
            voegToe(app, browser);
    return uit;
}

bool TeamsVenster::Lezer::draaitZonderToegang()
{
    // Without access only the processes tell; a browser counts when Teams
    // is installed in it as a web app.
    if (m_workspace.draait(bundleID))
        return true;
    for (const QString& browser : browsers()) {
        if (!m_workspace.draait(browser))
            continue;
        const auto apps = m_workspace.webApps(browser);
        if (std::any_of(apps.cbegin(), apps.cend(), [](const Workspace::WebApp& a) { return a.naam.contains(naam); }))
            return true;
    }
    return false;
}

AXLezer::Vondst TeamsVenster::Lezer::lees(const AXElement& venster, int maxElementen)
{
    AXLezer::Wandeling wandeling;
    wandeling.maxDiepte = 39;
    wandeling.maxKinderen = 100;
    wandeling.maxElementen = maxElementen;
    wandeling.label = [](Accessibility& a, const AXElement& e) {
        return AXLezer::label(a, e, {QStringLiteral("AXDescription"), QStringLiteral("AXTitle")});
    };
    return AXLezer::loop(m_ax, venster, wandeling);
}

std::optional<AXElement> TeamsVenster::Lezer::zoek(const AXElement& in, int maxElementen,
                                                   const std::function<bool(const AXElement&)>& test)
{
    // Breadth first: the controls sit high in a window, its contents deep.
    QQueue<AXElement> rij;
    rij.enqueue(in);
    for (int genomen = 0; genomen < maxElementen && !rij.isEmpty(); ++genomen) {
        const AXElement e = rij.dequeue();
        if (!(e == in) && test(e))
            return e;
        const QList<AXElement> kids = AXLezer::kinderen(m_ax, e, QStringLiteral("AXChildren"));
        for (qsizetype i = 0; i < kids.size() && i < 100; ++i)
            rij.enqueue(kids.at(i));
    }
    return std::nullopt;
}

bool TeamsVenster::Lezer::isBelBediening(const AXElement& e)
{
    return AXLezer::attr(m_ax, e, QStringLiteral("AXRole")) == QLatin1String("AXGroup")
        && heeftWoord(AXLezer::attr(m_ax, e, QStringLiteral("AXTitle")).value_or(QString()).toLower(),
                      belBedieningWoorden);
}

std::optional<AXElement> TeamsVenster::Lezer::ophangKnop(const AXElement& venster)
{
    const auto bediening = zoek(venster, maxOphangBediening, [this](const AXElement& e) {
        auto tekst = AXLezer::attr(m_ax, e, QStringLiteral("AXTitle"));
        if (!tekst)
            tekst = AXLezer::attr(m_ax, e, QStringLiteral("AXDescription"));
        return heeftWoord(tekst.value_or(QString()).toLower(), belBedieningWoorden);
    });
    if (!bediening)
        return std::nullopt;
    return ophangIn(*bediening);
}

std::optional<AXElement> TeamsVenster::Lezer::ophangIn(const AXElement& bediening)
{
    // The controls hold camera and microphone too, and the hang-up button
    // only once the call is connected: only a button that says it hangs up.
    const QList<AXLezer::Knop> knoppen = lees(bediening, maxOphangKnop).knoppen;
    return eersteKnop(knoppen, [](const QString& l) { return heeftWoord(l, ophangWoorden); });
}

TeamsVenster::Lezer::Pagina& TeamsVenster::Lezer::pagina(const AXElement& venster, qint64 nu)
{
    auto it = std::find_if(m_paginas.begin(), m_paginas.end(), [&](const Pagina& p) { return p.venster == venster; });
    if (it == m_paginas.end()) {
        m_paginas.append(Pagina{venster, venster});
        it = std::prev(m_paginas.end());
    }
    Pagina& p = *it;
    // A page stays while its document does; a navigation brings a new one.
    const bool blijft =
        (p.isPagina && AXLezer::attr(m_ax, p.wortel, QStringLiteral("AXRole")) == QLatin1String("AXWebArea"))
        || (!p.isPagina && p.wortelGezocht && nu - *p.wortelGezocht <= zoekPauze.count());
    if (!blijft) {
        p.wortelGezocht = nu;
        // Before a browser's page come its own frame, toolbar and tabs.
        std::optional<AXElement> document;
        if (const auto gevonden = m_ax.zoekRolDoorApp(venster, QStringLiteral("AXWebArea"), 1))
            document = gevonden->isEmpty() ? std::nullopt : std::optional(gevonden->constFirst());
        else
            document = zoek(venster, maxPaginaZoek, [this](const AXElement& e) {
                return AXLezer::attr(m_ax, e, QStringLiteral("AXRole")) == QLatin1String("AXWebArea");
            });
        const AXElement wortel = document.value_or(venster);
        if (!(wortel == p.wortel))
            p.topBouwen = true;
        p.isPagina = document.has_value();
        p.wortel = wortel;
    }
    bekijk(p, nu);
    return p;
}

bool TeamsVenster::Lezer::bekijk(Pagina& p, qint64 nu)
{
    if (p.topGelezen != nu) {
        p.topGelezen = nu;
        // A page may show a call in its tab's title first.
        const QString titel = AXLezer::attr(m_ax, p.venster, QStringLiteral("AXTitle")).value_or(QString());
        if (titel != p.titel) {
            p.titel = titel;
            p.heelKnoppen = p.heelGroepen = true;
        }
        if (p.topBouwen) {
            bouwTop(p);
        } else {
            // Only what changed is read again: a chat list that moves ten
            // times a second changes the top on every look.
            QSet<AXElement> weg;
            QSet<AXElement> afgekapt;
            QList<Houder> erbij;
            for (Houder& h : p.top) {
                // What went, went whole, with what it held: telling each of
                // its children apart (a list of a thousand rows) costs the
                // search seconds of asking after what is gone.
                if (weg.contains(h.el) || weg.contains(h.ouder)) {
                    weg.insert(h.el);
                    continue;
                }
                if (h.kinderenNa) {
                    // Until its children are read, a change in their number
                    // has what it holds searched.
                    const qint64 aantal = AXLezer::attr(m_ax, h.el, QStringLiteral("AXNumberOfChildren"))
                                              .value_or(QString())
                                              .toLongLong();
                    if (aantal != h.aantal) {
                        h.aantal = aantal;
                        p.ongemeld.append({h.ouder, h.el, true});
                    }
                    if (nu < *h.kinderenNa)
                        continue;
                    h.kinderenNa.reset();
                    h.kinderen = AXLezer::kinderen(m_ax, h.el, QStringLiteral("AXChildren"));
                    if (h.kinderen.size() != h.aantal)
                        p.ongemeld.append({h.ouder, h.el, true});
                    continue;
                }
                if (h.groot
                    && AXLezer::attr(m_ax, h.el, QStringLiteral("AXNumberOfChildren"))
                        == QString::number(h.kinderen.size()))
                    continue;
                const QList<AXElement> kinderen = AXLezer::kinderen(m_ax, h.el, QStringLiteral("AXChildren"));
                if (kinderen == h.kinderen || m_ax.reageertNiet(h.el))
                    continue;
                for (const AXElement& k : std::as_const(h.kinderen))
                    if (!kinderen.contains(k)) {
                        p.ongemeld.append({h.el, k, false});
                        weg.insert(k);
                    }
                for (const AXElement& k : kinderen)
                    if (!h.kinderen.contains(k)) {
                        p.ongemeld.append({h.el, k, true});
                        if (h.diepte < maxTopDiepte && !h.groot)
                            erbij.append({k, {}, h.diepte + 1, h.el});
                    }
                h.kinderen = kinderen;
                // Grown too long to read on every look.
                if (kinderen.size() > maxTopKinderen && !h.groot) {
                    h.groot = true;
                    afgekapt.insert(h.el);
                }
            }
            // A list of a thousand rows gone without a word: the page was
            // drawn anew. What was found in it goes with a whole search, once
            // the browser has built the new page; what is renamed or comes
            // beside it before then is found at once.
            if (!p.heelNa && std::any_of(p.top.cbegin(), p.top.cend(), [&](const Houder& g) {
                    return g.groot && weg.contains(g.el);
                }))
                p.heelNa = nu + heelNaHertekenen.count();
            // What went takes what was read under it along; a parent comes
            // before its children.
            p.top.removeIf([&](const Houder& h) {
                const bool mee = weg.contains(h.el) || weg.contains(h.ouder) || afgekapt.contains(h.ouder);
                if (mee)
                    weg.insert(h.el);
                return mee;
            });
            if (!erbij.isEmpty())
                bouwTop(p, erbij);
        }
        if (p.heelNa && nu >= *p.heelNa) {
            p.heelNa.reset();
            p.heelKnoppen = p.heelGroepen = true;
        }
        p.ongemeldKnoppen << p.ongemeld;
        p.ongemeldGroepen << std::exchange(p.ongemeld, {});
        // What changes deeper without a word is found this often all the
        // same on a short page: a ring's buttons. A long page's groups are
        // many, and a call view seldom comes where the top does not show it.
        p.heelKnoppen = p.heelKnoppen || !p.knoppen.laatstHeel()
            || (nu - *p.knoppen.laatstHeel() >= stilleNet.count() && p.knoppen.aantal() <= maxStilleNet);
        const auto net = p.knoppen.aantal() > maxStilleNet ? langVangnet : vangnet;
        p.knoppen.zetVangnet(net);
        p.groepen.zetVangnet(net);
    }
    return p.heelKnoppen || p.heelGroepen || !p.ongemeldKnoppen.isEmpty() || !p.ongemeldGroepen.isEmpty()
        || p.knoppen.onvolledig() || p.groepen.onvolledig() || p.heelNa;
}

void TeamsVenster::Lezer::bouwTop(Pagina& p, QList<Houder> vanaf)
{
    // Breadth first from the document: the containers with a few children,
    // also those that are empty now.
    QQueue<Houder> rij;
    // Containers put in since the page was first read: the page drawn anew.
    const bool erbij = !vanaf.isEmpty();
    if (vanaf.isEmpty()) {
        p.top.clear();
        p.topBouwen = false;
        rij.enqueue({p.wortel, {}, 0, {}});
    } else {
        for (Houder& h : vanaf)
            rij.enqueue(std::move(h));
    }
    for (int gelezen = 0; !rij.isEmpty() && p.top.size() < maxTop && gelezen < 3 * maxTop; ++gelezen) {
        Houder h = rij.dequeue();
        const auto rol = m_rollen.rol(m_ax, h.el);
        if (!rol || rol == QLatin1String("AXStaticText") || rol == QLatin1String("AXButton"))
            continue;
        if (erbij)
            h.aantal = AXLezer::attr(m_ax, h.el, QStringLiteral("AXNumberOfChildren")).value_or(QString()).toLongLong();
        if (h.aantal > maxTopKinderen) {
            h.groot = true;
            h.kinderenNa = p.topGelezen.value_or(0) + heelNaHertekenen.count();
        } else {
            h.kinderen = AXLezer::kinderen(m_ax, h.el, QStringLiteral("AXChildren"));
            h.groot = h.kinderen.size() > maxTopKinderen;
        }
        if (h.diepte < maxTopDiepte && !h.groot)
            for (const AXElement& k : std::as_const(h.kinderen))
                rij.enqueue({k, {}, h.diepte + 1, h.el});
        p.top.append(std::move(h));
    }
}

std::optional<BijgehoudenZoek::Vondst> TeamsVenster::Lezer::vindKnop(Pagina& p, qint64 nu,
                                                                     const std::function<bool(const QString&)>& past,
                                                                     bool& weg)
{
    const auto gevonden = p.knoppen.werkBij(
        m_ax, p.wortel, nu, std::exchange(p.heelKnoppen, false), std::exchange(p.ongemeldKnoppen, {}),
        [this](const AXElement& k) {
            return AXLezer::label(m_ax, k, {QStringLiteral("AXDescription"), QStringLiteral("AXTitle")});
        },
        &m_rollen);
    if (gevonden)
        return p.knoppen.eerste(m_ax, past, &weg);
    // Where the app cannot search itself, a walk from the top.
    for (const AXLezer::Knop& k : lees(p.wortel, maxMelding).knoppen)
        if (past(k.label))
            return BijgehoudenZoek::Vondst{k.el, k.label};
    return std::nullopt;
}

std::optional<AXElement> TeamsVenster::Lezer::belBediening(Pagina& p, qint64 nu, bool& weg)
{
    const auto gevonden = p.groepen.werkBij(
        m_ax, p.wortel, nu, std::exchange(p.heelGroepen, false), std::exchange(p.ongemeldGroepen, {}),
        [this](const AXElement& g) {
            return AXLezer::attr(m_ax, g, QStringLiteral("AXTitle")).value_or(QString()).toLower();
        },
        &m_rollen);
    if (!gevonden)
        return zoek(p.wortel, maxBelBediening, [this](const AXElement& e) { return isBelBediening(e); });
    const auto bediening = p.groepen.eerste(
        m_ax, [](const QString& titel) { return heeftWoord(titel, belBedieningWoorden); }, &weg);
    return bediening ? std::optional(bediening->el) : std::nullopt;
}

bool TeamsVenster::Lezer::loopLangs(const AXElement& e, int diepte, bool terug, QList<Stuk>& stukken, int& budget,
                                    const std::function<bool(const AXLezer::Knop&)>& verder)
{
    if (budget <= 0)
        return false;
    if (diepte > 39)
        return true;
    --budget;
    const auto rol = AXLezer::attr(m_ax, e, QStringLiteral("AXRole"));
    if (rol == QLatin1String("AXStaticText")) {
        if (const auto waarde = AXLezer::attr(m_ax, e, QStringLiteral("AXValue")))
            stukken.append({AXLezer::zonderBlanken(*waarde), std::nullopt});
        return true;
    }
    if (rol == QLatin1String("AXButton")) {
        const AXLezer::Knop k{AXLezer::label(m_ax, e, {QStringLiteral("AXDescription"), QStringLiteral("AXTitle")}), e};
        stukken.append({k.label, k});
        return verder(k);
    }
    // Of a list of a thousand rows only the first or last few are met:
    // asked for all of them, a browser that just drew the page builds them.
    const qint64 aantal = AXLezer::attr(m_ax, e, QStringLiteral("AXNumberOfChildren")).value_or(QString()).toLongLong();
    const QList<AXElement> kids =
        aantal > maxTopKinderen ? QList<AXElement>{} : AXLezer::kinderen(m_ax, e, QStringLiteral("AXChildren"));
    const qint64 n = kids.isEmpty() ? aantal : kids.size();
    for (qint64 i = 0; i < std::min<qint64>(n, 100); ++i) {
        const qint64 plek = terug ? n - 1 - i : i;
        const auto kind = kids.isEmpty() ? m_ax.kind(e, plek) : std::optional(kids.at(plek));
        if (!kind)
            break;
        if (!loopLangs(*kind, diepte + 1, terug, stukken, budget, verder))
            return false;
    }
    return true;
}

TeamsVenster::Lezer::Gebied TeamsVenster::Lezer::gebiedRond(const AXElement& anker, const Pagina& p, int maxElementen,
                                                            const std::function<bool(const AXLezer::Knop&)>& eigen)
{
    // A page as a whole holds more than the call: a history of numbers and
    // times, each row with a button of its own. The call's texts are those
    // between its own buttons and the nearest other button, before them or
    // else after them: read from what was found outwards, in document order
    // both ways, up to that button, never across the page as a whole (a
    // thousand rows may lie before the call view).
    int budget = maxElementen;
    QList<Stuk> voor;
    QList<Stuk> zelf;
    QList<Stuk> na;
    loopLangs(anker, 0, false, zelf, budget, [](const AXLezer::Knop&) { return true; });
    const AXElement grens = p.isPagina ? p.wortel : p.venster;
    // The way up, read once for both directions.
    QHash<AXElement, QList<AXElement>> kinderenVan;
    for (const bool terug : {true, false}) {
        QList<Stuk>& stukken = terug ? voor : na;
        AXElement e = anker;
        bool verder = true;
        while (verder && !(e == grens)) {
            const auto ouder = AXLezer::element(m_ax, e, QStringLiteral("AXParent"));
            if (!ouder || (p.isPagina && *ouder == grens))
                break;
            // In a list of a thousand rows only the neighbours, one at a
            // time: the list whole costs a browser a third of a second.
            const qint64 aantal =
                AXLezer::attr(m_ax, *ouder, QStringLiteral("AXNumberOfChildren")).value_or(QString()).toLongLong();
            if (aantal > maxTopKinderen) {
                bool ok = false;
                const qint64 i =
                    AXLezer::attr(m_ax, e, QStringLiteral("AXIndexInParent")).value_or(QString()).toLongLong(&ok);
                if (!ok)
                    break;
                for (qint64 j = terug ? i - 1 : i + 1, n = 0; verder && j >= 0 && j < aantal && n < 100;
                     j += terug ? -1 : 1, ++n) {
                    const auto kind = m_ax.kind(*ouder, j);
                    if (!kind)
                        break;
                    verder = loopLangs(*kind, 0, terug, stukken, budget, eigen);
                }
            } else {
                auto kids = kinderenVan.constFind(*ouder);
                if (kids == kinderenVan.cend())
                    kids = kinderenVan.insert(*ouder, AXLezer::kinderen(m_ax, *ouder, QStringLiteral("AXChildren")));
                const qsizetype i = kids->indexOf(e);
                if (i < 0)
                    break;
                for (qsizetype j = terug ? i - 1 : i + 1; verder && j >= 0 && j < kids->size(); j += terug ? -1 : 1)
                    verder = loopLangs(kids->at(j), 0, terug, stukken, budget, eigen);
            }
            e = *ouder;
        }
    }
    std::reverse(voor.begin(), voor.end());
    // Before: from the other button to the first of the call's own.
    qsizetype begin = voor.size();
    while (begin > 0 && !(voor.at(begin - 1).knop && !eigen(*voor.at(begin - 1).knop)))
        --begin;
    QStringList ervoor;
    for (qsizetype i = begin; i < voor.size() && !voor.at(i).knop; ++i)
        ervoor << voor.at(i).tekst;
    // After: from the last of the call's own to the other button.
    qsizetype eind = 0;
    while (eind < na.size() && !(na.at(eind).knop && !eigen(*na.at(eind).knop)))
        ++eind;
    qsizetype vanaf = eind;
    while (vanaf > 0 && !na.at(vanaf - 1).knop)
        --vanaf;
    QStringList erna;
    for (qsizetype i = vanaf; i < eind; ++i)
        erna << na.at(i).tekst;
    Gebied g;
    g.teksten = XelionVenster::nummer(ervoor) ? ervoor : erna;
    g.nummer = XelionVenster::nummer(g.teksten);
    for (const QList<Stuk>* deel : {&voor, &zelf, &na})
        for (const Stuk& s : *deel) {
            if (s.knop) {
                g.vondst.knoppen.append(*s.knop);
                g.vondst.tekstenVoor.append(g.vondst.teksten.size());
            } else {
                g.vondst.teksten.append(s.tekst);
            }
        }
    return g;
}

std::optional<TeamsVenster::Lezer::Inhoud> TeamsVenster::Lezer::leesMelding(const QList<TeamsApp>& apps, qint64 nu,
                                                                            bool& onzeker)
{
    // Sound first: "accept with video" is never the answer.
    const auto eerstePas = [](const QString& l) { return heeftWoord(l, eersteOpnemen); };
    const auto tweedePas = [](const QString& l) {
        return heeftWoord(l, tweedeOpnemen) && !l.contains(QLatin1String("video"));
    };
    QString stand = QStringLiteral("processen %1").arg(apps.size());
    std::optional<Inhoud> uit;
    for (const TeamsApp& app : apps) {
        stand += QStringLiteral(", vensters %1").arg(app.vensters.size());
        for (const AXElement& venster : app.vensters) {
            Pagina& p = pagina(venster, nu);
            const auto antwoordKnop = [&](bool& weg) {
                auto k = vindKnop(p, nu, eerstePas, weg);
                return k ? k : vindKnop(p, nu, tweedePas, weg);
            };
            bool weg = false;
            auto opnemen = antwoordKnop(weg);
            // A button that went without a word from the page: the page is
            // searched whole at once.
            if (!opnemen && weg) {
                p.heelKnoppen = true;
                opnemen = antwoordKnop(weg);
                onzeker = onzeker || !opnemen;
            }
            // The notification is what lies around its answer button, read
            // at once with it.
            Gebied g;
            if (opnemen)
                g = gebiedRond(opnemen->el, p, maxMelding, [&](const AXLezer::Knop& k) {
                    return eerstePas(k.label) || heeftWoord(k.label, tweedeOpnemen)
                        || heeftWoord(k.label, weigerWoorden) || k.label.contains(QLatin1String("video"));
                });
            if (opnemen) {
                const auto zelfde = std::find_if(g.vondst.knoppen.cbegin(), g.vondst.knoppen.cend(),
                                                 [&](const AXLezer::Knop& k) { return k.el == opnemen->el; });
                const QString label = zelfde != g.vondst.knoppen.cend()
                    ? zelfde->label
                    : AXLezer::label(m_ax, opnemen->el, {QStringLiteral("AXDescription"), QStringLiteral("AXTitle")});
                // Renamed since it was found: the page no longer rings.
                if (!eerstePas(label) && !tweedePas(label))
                    opnemen.reset();
            }
            QStringList labels;
            for (const AXLezer::Knop& k : std::as_const(g.vondst.knoppen))
                labels << geciteerd(k.label);
            stand +=
                QStringLiteral(", teksten %1, knoppen [%2], nummer %3")
                    .arg(g.vondst.teksten.size())
                    .arg(labels.join(QStringLiteral(", ")), g.nummer ? QStringLiteral("ja") : QStringLiteral("nee"));
            if (!opnemen)
                continue;
            Inhoud inhoud;
            inhoud.venster = venster;
            inhoud.kern = opnemen->el;
            inhoud.nummer = g.nummer;
            inhoud.knoppen.insert(ElevateActie::opnemen, opnemen->el);
            if (const auto weigeren =
                    eersteKnop(g.vondst.knoppen, [](const QString& l) { return heeftWoord(l, weigerWoorden); }))
                inhoud.knoppen.insert(ElevateActie::weigeren, *weigeren);
            uit = inhoud;
            break;
        }
        if (uit)
            break;
    }
    if (stand != m_vorigeMeldingStand) {
        m_vorigeMeldingStand = stand;
        print(QStringLiteral("[teams] melding: ") + stand);
    }
    return uit;
}

std::optional<TeamsVenster::Lezer::Inhoud> TeamsVenster::Lezer::leesGesprek(const QList<TeamsApp>& apps, qint64 nu,
                                                                            bool& onzeker)
{
    for (const TeamsApp& app : apps) {
        for (const AXElement& venster : app.vensters) {
            const auto titelNummer =
                XelionVenster::nummer({AXLezer::attr(m_ax, venster, QStringLiteral("AXTitle")).value_or(QString())});
            Inhoud inhoud;
            inhoud.venster = venster;
            AXLezer::Vondst v;
            std::optional<AXElement> ophangen;
            std::optional<QString> nummer = titelNummer;
            if (titelNummer) {
                // A client's call window carries the number as its title.
                inhoud.kern = venster;
                v = lees(venster, maxGesprek);
                ophangen = ophangKnop(venster);
            } else {
                // Elsewhere a call is there while its calling controls are.
                Pagina& p = pagina(venster, nu);
                bool weg = false;
                auto bediening = belBediening(p, nu, weg);
                // Controls that went without a word: searched whole at once.
                if (!bediening && weg) {
                    p.heelGroepen = true;
                    bediening = belBediening(p, nu, weg);
                    onzeker = onzeker || !bediening;
                }
                if (!bediening)
                    continue;
                inhoud.kern = *bediening;
                const QList<AXLezer::Knop> bedieningKnoppen = lees(*bediening, maxOphangKnop).knoppen;
                {
                    const Gebied g = gebiedRond(*bediening, p, maxGesprek, [&](const AXLezer::Knop& k) {
                        return std::any_of(bedieningKnoppen.cbegin(), bedieningKnoppen.cend(),
                                           [&](const AXLezer::Knop& b) { return b.el == k.el; });
                    });
                    v = g.vondst;
                    v.teksten = g.teksten;
                    nummer = g.nummer;
                }
                ophangen = eersteKnop(bedieningKnoppen, [](const QString& l) { return heeftWoord(l, ophangWoorden); });
            }
            inhoud.nummer = nummer;
            if (!inhoud.nummer)
                continue;
            inhoud.verbonden = std::any_of(v.teksten.cbegin(), v.teksten.cend(), AXLezer::isTimer);
            if (!ophangen)
                ophangen = eersteKnop(v.knoppen, [](const QString& l) { return heeftWoord(l, ophangWoorden); });
            if (ophangen)
                inhoud.knoppen.insert(ElevateActie::ophangen, *ophangen);
            return inhoud;
        }
    }
    return std::nullopt;
}

TeamsVenster::Waarneming TeamsVenster::Lezer::kijk(qint64 nu, const std::optional<AXElement>& gespreksVenster)
{
    m_rollen.vergeet();
    Waarneming w;
    w.vertrouwd = m_ax.vertrouwd();
    if (!w.vertrouwd) {
        w.draait = draaitZonderToegang();
        return w;
    }
    // Before the apps are asked for: what comes after it is told of.
    w.appStand = m_ax.appStand();
    // Without a call, where nothing has changed since the last look, what
    // that look saw stands. A browser does not tell of every change of its
    // own tabs: with a call every look reads.
    // A page's framework puts in, shows and takes out some of what it
    // draws without a word: the top of each page and its title are looked
    // at all the same, and the page is searched whole now and then.
    const auto stand = gespreksVenster ? std::nullopt : AXLezer::stand(m_ax, QStringList{bundleID} + browsers());
    if (stand && m_vorige && m_vorige->first == *stand && nu - m_vorigeGelezen < vangnet.count()) {
        bool stilVeranderd = false;
        for (Pagina& p : m_paginas)
            stilVeranderd = bekijk(p, nu) || stilVeranderd;
        // Nothing unread either: bekijk() tells of that as a change.
        if (!stilVeranderd) {
            Waarneming vorige = m_vorige->second;
            vorige.achterstand = false;
            return vorige;
        }
    }
    m_vorige.reset();
    w = leesAlles(nu, gespreksVenster, w);
    // A look that saw nothing for certain is not kept.
    if (stand && !w.vastgelopen && !w.onzeker) {
        m_vorige = {*stand, w};
        m_vorigeGelezen = nu;
    }
    return w;
}

TeamsVenster::Waarneming TeamsVenster::Lezer::leesAlles(qint64 nu, const std::optional<AXElement>& gespreksVenster,
                                                        Waarneming w)
{
    bool vastgelopen = false;
    const QList<TeamsApp> alle = teamsApps(vastgelopen);
    QList<TeamsApp> apps;
    QList<AXElement> alleVensters;
    for (const TeamsApp& app : alle) {
        // A browser with no Teams window could show one once a title changes.
        if (app.stand && app.vensters.size() < app.alleVensters.size())
            w.wekOp.append({app.app, *app.stand});
        alleVensters << app.alleVensters;
        if (!app.vensters.isEmpty() || !browsers().contains(app.bundleID))
            apps.append(app);
    }
    for (const TeamsApp& app : std::as_const(apps))
        w.vensters << app.vensters;
    // Another tab in front of the call's: its window is there, and so is
    // its tab, behind (or coming to the front).
    if (gespreksVenster && !w.vensters.contains(*gespreksVenster) && alleVensters.contains(*gespreksVenster))
        w.achtergrond = m_tabbladen.heeftTab(*gespreksVenster, [](const QString& tab) { return tab.contains(naam); });
    m_tabbladen.behoud(alleVensters);
    w.draait = vastgelopen || !apps.isEmpty() || w.achtergrond;
    // Windows that closed or lost their Teams title are forgotten.
    m_paginas.removeIf([&](const Pagina& p) { return !w.vensters.contains(p.venster); });
    // A browser that did not answer has not closed its windows.
    if (apps.isEmpty() && !vastgelopen) {
        m_knoppen.clear();
        return w;
    }
    bool onzeker = false;
    const auto melding = vastgelopen ? std::nullopt : leesMelding(apps, nu, onzeker);
    const auto gesprek = vastgelopen ? std::nullopt : leesGesprek(apps, nu, onzeker);
    for (const TeamsApp& app : std::as_const(apps))
        vastgelopen = vastgelopen || m_ax.reageertNiet(app.app);
    // Teams busy is not Teams without a call.
    if (vastgelopen) {
        w.vastgelopen = true;
        return w;
    }
    // What was found went without a word, and nothing stands in its place
    // yet: the next look decides. So too while what a page drew anew since
    // the call was last seen is still being read: the call may stand among
    // it. Not where what the call was found by is still there and reads as
    // no call now: the page took it back in place.
    const bool onvolledig = gespreksVenster && m_gezienOp && !melding && !gesprek
        && std::any_of(m_paginas.cbegin(), m_paginas.cend(),
                       [&](const Pagina& p) {
                           return p.knoppen.onvolledig(*m_gezienOp) || p.groepen.onvolledig(*m_gezienOp);
                       })
        && !(!m_gezienKernen.isEmpty()
             && std::all_of(m_gezienKernen.cbegin(), m_gezienKernen.cend(), [this](const AXElement& k) {
                    return AXLezer::element(m_ax, k, QStringLiteral("AXParent")).has_value();
                }));
    w.onzeker = (onzeker || onvolledig) && !melding && !gesprek;
    w.achterstand = std::any_of(m_paginas.cbegin(), m_paginas.cend(), [](const Pagina& p) {
        return p.knoppen.heeftOngelezen() || p.groepen.heeftOngelezen();
    });
    if (melding || gesprek) {
        m_gezienOp = nu;
        m_gezienKernen.clear();
        for (const auto* inhoud : {&melding, &gesprek})
            if (*inhoud)
                m_gezienKernen << (*inhoud)->kern;
    }
    QHash<ElevateActie, AXElement> knoppen;
    if (melding) {
        w.melding = melding->gezien();
        knoppen = melding->knoppen;
    }
    if (gesprek) {
        w.gesprek = gesprek->gezien();
        if (gesprek->knoppen.contains(ElevateActie::ophangen))
            knoppen.insert(ElevateActie::ophangen, gesprek->knoppen.value(ElevateActie::ophangen));
    }
    // A look that cannot tell leaves what a press uses as it was.
    if (!w.onzeker) {
        const AXElement ophangen = knoppen.value(ElevateActie::ophangen);
        if (!ophangen.isGeldig())
            m_ophangPlek.reset();
        else if (!(ophangen == m_knoppen.value(ElevateActie::ophangen)) || !m_ophangPlek)
            m_ophangPlek = plekVan(ophangen);
        m_knoppen = knoppen;
    }
    return w;
}

std::optional<TeamsVenster::Lezer::Plek> TeamsVenster::Lezer::plekVan(const AXElement& knop)
{
    QList<qsizetype> pad;
    AXElement e = knop;
    for (int diepte = 0; diepte < 40; ++diepte) {
        const auto ouder = AXLezer::element(m_ax, e, QStringLiteral("AXParent"));
        if (!ouder)
            return std::nullopt;
        const qsizetype i = AXLezer::kinderen(m_ax, *ouder, QStringLiteral("AXChildren")).indexOf(e);
        if (i < 0)
            return std::nullopt;
        pad.prepend(i);
        const auto bij = std::find_if(m_paginas.cbegin(), m_paginas.cend(),
                                      [&](const Pagina& p) { return p.isPagina && p.wortel == *ouder; });
        if (bij != m_paginas.cend())
            return Plek{*ouder, pad};
        e = *ouder;
    }
    return std::nullopt;
}

std::optional<AXElement> TeamsVenster::Lezer::ophangOpPlek(const Plek& plek)
{
    AXElement e = plek.wortel;
    for (const qsizetype i : plek.pad) {
        const QList<AXElement> kids = AXLezer::kinderen(m_ax, e, QStringLiteral("AXChildren"));
        if (i >= kids.size())
            return std::nullopt;
        e = kids.at(i);
    }
    // Only a button that says it hangs up, as a look would read it.
    if (AXLezer::attr(m_ax, e, QStringLiteral("AXRole")) != QLatin1String("AXButton")
        || !heeftWoord(AXLezer::label(m_ax, e, {QStringLiteral("AXDescription"), QStringLiteral("AXTitle")}),
                       ophangWoorden))
        return std::nullopt;
    return e;
}

bool TeamsVenster::Lezer::druk(ElevateActie actie)
{
    // The button the last look found, as 3CX's are: a new read of the page
    // would keep the user waiting. One that is gone by now is not pressed.
    const AXElement knop = m_knoppen.value(actie);
    const auto drukOp = [this](const AXElement& k) {
        return k.isGeldig() && AXLezer::attr(m_ax, k, QStringLiteral("AXRole")) == QLatin1String("AXButton")
            && m_ax.druk(k);
    };
    if (drukOp(knop))
        return true;
    // A call view drawn anew since: its hang-up button where the old one lay.
    if (actie != ElevateActie::ophangen || !knop.isGeldig() || !m_ophangPlek)
        return false;
    const auto nieuw = ophangOpPlek(*m_ophangPlek);
    return nieuw && !(*nieuw == knop) && drukOp(*nieuw);
}

TeamsVenster::TeamsVenster(Accessibility& ax, Workspace& workspace, Klok& klok, QObject* ouder)
    : VensterBron(ouder), m_ax(ax), m_klok(klok), m_lezer(std::make_shared<Lezer>(ax, workspace)),
      m_ritme(ax, klok, interval)
{}

TeamsVenster::~TeamsVenster() = default;

TeamsVenster& TeamsVenster::shared()
{
    static auto* venster = new TeamsVenster(Accessibility::systeem(), Workspace::systeem(), Klok::systeem());
    return *venster;
}

bool TeamsVenster::isGeinstalleerd(Workspace& workspace)
{
    if (workspace.isGeinstalleerd(bundleID))
        return true;
    for (const QString& browser : browsers()) {
        const auto apps = workspace.webApps(browser);
        if (std::any_of(apps.cbegin(), apps.cend(), [](const Workspace::WebApp& a) { return a.naam.contains(naam); }))
            return true;
    }
    return false;
}

void TeamsVenster::start()
{
    m_ritme.start(this, true, [this] { kijk(); });
}

void TeamsVenster::kijk()
{
    std::optional<AXElement> gespreksVenster;
    if (m_huidig)
        gespreksVenster = m_huidig->laatst;
    m_ritme.lees(
        this, [lezer = m_lezer, nu = m_klok.monotoon(), gespreksVenster] { return lezer->kijk(nu, gespreksVenster); },
        [this](const Waarneming& w) { pasToe(w); });
}

void TeamsVenster::pasToe(const Waarneming& w)
{
    // Without Teams' client or a Teams window there is nothing to look at
    // until an app comes or a browser's window changes.
    if (w.draait)
        m_ritme.naLook(w.vertrouwd, false, {}, w.achterstand);
    else
        m_ritme.naLook(w.vertrouwd, true, {w.appStand, w.wekOp});
    const bool leesbaar = zetStatusNaLook(w.draait, w.vertrouwd);
    if (!w.draait)
        sluit();
    if (!leesbaar || w.vastgelopen || w.onzeker)
        return;
    QSet<ElevateActie> acties;
    if (w.melding)
        acties = w.melding->acties;
    if (w.gesprek && w.gesprek->acties.contains(ElevateActie::ophangen))
        acties.insert(ElevateActie::ophangen);
    std::optional<QString> nummer = w.gesprek ? w.gesprek->nummer : std::nullopt;
    if (!nummer && w.melding)
        nummer = w.melding->nummer;
    if (!nummer) {
        // A call whose tab is behind another stays as it is until its tab
        // comes back (and shows what became of it), closes, or its window goes.
        if (m_huidig && w.achtergrond) {
            zetBeschikbaar({});
            return;
        }
        // Between an answered notification and the call view that takes its
        // place in the same tab the page shows neither for a moment; a tab
        // that closed, went elsewhere or lost its Teams title ends the call.
        if (m_huidig && m_huidig->uitMelding && !m_huidig->opgenomen && w.vensters.contains(m_huidig->venster)) {
            const qint64 nu = m_klok.monotoon();
            if (!m_huidig->weg)
                m_huidig->weg = nu;
            if (nu - *m_huidig->weg < overgang.count()) {
                zetBeschikbaar({});
                return;
            }
        }
        sluit();
        return;
    }
    // Another number is another call, except in the call view that follows
    // a notification in the same window: that is the same call, whichever
    // way the view writes the number. The old call ends before the new
    // call's buttons are published, so that they stay.
    if (m_huidig && m_huidig->nummer != *nummer) {
        if (w.gesprek && m_huidig->uitMelding && !m_huidig->opgenomen && w.gesprek->venster == m_huidig->venster)
            m_huidig->nummer = *nummer;
        else
            sluit();
    }
    zetBeschikbaar(acties);
    const bool nieuw = !m_huidig;
    if (nieuw) {
        const Gezien& bron = w.gesprek ? *w.gesprek : *w.melding;
        m_huidig =
            Gesprek{nieuweGesprekId(GesprekId::teams), *nummer, bron.venster, {}, !w.gesprek, false, std::nullopt};
        print(QStringLiteral("[teams] gesprek in beeld"));
    }
    m_huidig->weg.reset();
    m_huidig->laatst = (w.gesprek ? *w.gesprek : *w.melding).venster;
    const QString id = m_huidig->id;
    if (nieuw) {
        if (!w.melding && w.gesprek && !w.gesprek->verbonden)
            meld(ElevateEvent::Dialling{id, *nummer});
        else
            meld(ElevateEvent::Ringing{id, *nummer, std::nullopt, std::nullopt});
    }
    // The coordinator may have acted on the event; the call is looked up again.
    if (w.gesprek && w.gesprek->verbonden && m_huidig && m_huidig->id == id && !m_huidig->opgenomen) {
        m_huidig->opgenomen = true;
        meld(ElevateEvent::Answered{id});
    }
}

void TeamsVenster::sluit()
{
    zetBeschikbaar({});
    if (!m_huidig)
        return;
    const Gesprek oud = *std::exchange(m_huidig, std::nullopt);
    meld(ElevateEvent::Ended{oud.id});
}

bool TeamsVenster::doe(ElevateActie actie)
{
    return drukMetVoorrang(m_ax, actie, QStringLiteral("teams"), QStringLiteral("Teams"),
                           [lezer = m_lezer, actie] { return lezer->druk(actie); });
}
