#include "sources/TeamsVenster.h"

#include "base/Ids.h"
#include "base/Log.h"
#include "sources/AXLezer.h"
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
    // Elements of one role searches found in a page, with the attribute the
    // watcher reads of them. Once the app tells of a change, only the
    // children it added are searched, and what it removed is taken away;
    // the whole page is searched where a change cannot be placed, now and
    // then, and on every look where the app tells nothing. Of what is found
    // only what is new, or was renamed, is read.
    struct Gevonden {
        QList<AXElement> elementen;
        QStringList teksten;
        AXLezer::Geheugen geheugen;
        std::optional<quint64> stand; // the app's, at the last search
        std::optional<qint64> heelGezocht;
        // The children added to the page since it was searched whole, with
        // what was found in each.
        QHash<AXElement, QList<AXElement>> toegevoegd;
    };
    // What is kept of one Teams window between looks.
    struct Pagina {
        AXElement venster;
        // The page's document in a browser; the window itself where no page
        // was found (a client's own window).
        AXElement wortel;
        bool isPagina = false;
        std::optional<qint64> wortelGezocht;
        Gevonden knoppen;
        Gevonden groepen;
        // The parents of the elements changes were placed by.
        QHash<AXElement, AXElement> ouders;
    };
    // Where a change lies: in the page (under a child added since the whole
    // search, where it does) or outside it.
    struct Plek {
        bool inPagina = false;
        std::optional<AXElement> onder;
    };

    // A look that reads the windows; `w` holds what was found before it.
    Waarneming leesAlles(qint64 nu, const std::optional<AXElement>& gespreksVenster, Waarneming w);
    QList<TeamsApp> teamsApps(bool& vastgelopen);
    bool draaitZonderToegang();
    Pagina& pagina(const AXElement& venster, qint64 nu);
    // What the app's own search of the page finds of `rol` now, each with
    // `tekst`; nothing where the app cannot search itself.
    std::optional<QList<std::pair<AXElement, QString>>> zoekOpPagina(
        Pagina& p, Gevonden& g, const QString& rol, qint64 nu, const std::function<QString(const AXElement&)>& tekst);
    // What was found before with the changes told since: the children added
    // searched, what was removed taken away; nothing where a change cannot
    // be placed.
    std::optional<QList<AXElement>> bijgewerkt(Pagina& p, Gevonden& g, const QString& rol,
                                               const QList<Accessibility::Wijziging>& wijzigingen);
    // Nothing when it cannot be told: the element went.
    std::optional<Plek> plaats(Pagina& p, const Gevonden& g, const AXElement& element);
    // `wortel` itself and what lies under it; nothing where the app cannot search.
    std::optional<QList<AXElement>> zoekIn(const AXElement& wortel, const QString& rol);
    QList<AXLezer::Knop> knoppenVan(Pagina& p, qint64 nu);
    std::optional<AXElement> belBediening(Pagina& p, qint64 nu);
    std::optional<AXElement> ophangIn(const AXElement& bediening);
    std::optional<Inhoud> leesMelding(const QList<TeamsApp>& apps, qint64 nu);
    std::optional<Inhoud> leesGesprek(const QList<TeamsApp>& apps, qint64 nu);
    // Walks up from `vanaf` (a parent of what a search found) within the
    // window, never into a browser's page as a whole, until a walk finds a
    // number; the last walk when none does.
    AXLezer::Vondst gebiedRond(const AXElement& vanaf, const Pagina& p, int maxElementen);
    AXLezer::Vondst lees(const AXElement& venster, int maxElementen);
    std::optional<AXElement> zoek(const AXElement& in, int maxElementen,
                                  const std::function<bool(const AXElement&)>& test);
    std::optional<AXElement> ophangKnop(const AXElement& venster);
    bool isBelBediening(const AXElement& e);

    Accessibility& m_ax;
    Workspace& m_workspace;
    QList<Pagina> m_paginas;
    AXLezer::Tabbladen m_tabbladen;
    // The buttons of the last look, replaced only once a look is complete:
    // a press made halfway through a look uses those of the one before.
    QHash<ElevateActie, AXElement> m_knoppen;
    QString m_vorigeMeldingStand;
    // The last look without a call, what the desktop had told as it began,
    // and when it read.
    std::optional<std::pair<AXLezer::Stand, Waarneming>> m_vorige;
    qint64 m_vorigeGelezen = 0;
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
    // The controls hold camera and microphone too: the button that says it
    // hangs up, else the first.
    const QList<AXLezer::Knop> knoppen = lees(bediening, maxOphangKnop).knoppen;
    if (const auto ophangen = eersteKnop(knoppen, [](const QString& l) { return heeftWoord(l, ophangWoorden); }))
        return ophangen;
    if (!knoppen.isEmpty())
        return knoppen.constFirst().el;
    return std::nullopt;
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
    if (p.isPagina && AXLezer::attr(m_ax, p.wortel, QStringLiteral("AXRole")) == QLatin1String("AXWebArea"))
        return p;
    if (!p.isPagina && p.wortelGezocht && nu - *p.wortelGezocht <= zoekPauze.count())
        return p;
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
    // What was found in another document is no more.
    if (!(wortel == p.wortel)) {
        p.knoppen = {};
        p.groepen = {};
    }
    p.isPagina = document.has_value();
    p.wortel = wortel;
    return p;
}

std::optional<QList<std::pair<AXElement, QString>>> TeamsVenster::Lezer::zoekOpPagina(
    Pagina& p, Gevonden& g, const QString& rol, qint64 nu, const std::function<QString(const AXElement&)>& tekst)
{
    const auto stand = m_ax.inhoudStand(p.wortel);
    const bool heel = !stand || !g.stand || !g.heelGezocht || nu - *g.heelGezocht >= vangnet.count();
    // A page that told of no change since the last search still holds what
    // that search found.
    if (heel || stand != g.stand) {
        std::optional<QList<AXElement>> gevonden;
        if (!heel)
            if (const auto wijzigingen = m_ax.gewijzigdSinds(p.wortel, *g.stand, *stand))
                gevonden = bijgewerkt(p, g, rol, *wijzigingen);
        if (!gevonden) {
            gevonden = m_ax.zoekRolDoorApp(p.wortel, rol);
            if (!gevonden)
                return std::nullopt;
            g.heelGezocht = nu;
            g.toegevoegd.clear();
            p.ouders.clear();
        }
        g.geheugen.begin(m_ax, p.wortel, nu, zoekPauze);
        g.teksten.clear();
        for (const AXElement& e : std::as_const(*gevonden))
            g.teksten << g.geheugen.tekst(e, tekst);
        g.geheugen.eind();
        g.elementen = *gevonden;
        g.stand = stand;
    }
    QList<std::pair<AXElement, QString>> uit;
    for (qsizetype i = 0; i < g.elementen.size(); ++i)
        uit.append({g.elementen.at(i), g.teksten.at(i)});
    return uit;
}

std::optional<QList<AXElement>> TeamsVenster::Lezer::bijgewerkt(Pagina& p, Gevonden& g, const QString& rol,
                                                                const QList<Accessibility::Wijziging>& wijzigingen)
{
    const QSet<AXElement> bekend(g.elementen.cbegin(), g.elementen.cend());
    QSet<AXElement> weg;
    QList<AXElement> nieuw;
    const auto neemWeg = [&](const QList<AXElement>& l) {
        const QSet<AXElement> s(l.cbegin(), l.cend());
        weg.unite(s);
        nieuw.removeIf([&](const AXElement& e) { return s.contains(e); });
    };
    const auto voegToe = [&](const QList<AXElement>& l) {
        for (const AXElement& e : l)
            weg.remove(e);
        nieuw << l;
    };
    // Children searched in this pass: what is added under them was there
    // when they were searched.
    QSet<AXElement> doorzocht;
    for (const Accessibility::Wijziging& w : wijzigingen) {
        if (!w.toegevoegd) {
            if (const auto deel = g.toegevoegd.constFind(w.kind); deel != g.toegevoegd.cend()) {
                neemWeg(*deel);
                g.toegevoegd.erase(deel);
                doorzocht.remove(w.kind);
                continue;
            }
            if (bekend.contains(w.kind)) {
                neemWeg({w.kind});
                continue;
            }
        }
        const auto plek = plaats(p, g, w.ouder);
        // Added where it went again, or outside the page: nothing to find.
        if (w.toegevoegd && (!plek || !plek->inPagina))
            continue;
        // Taken from what the whole search covered: what went with it is
        // not known.
        if (!plek || (plek->inPagina && !plek->onder && !w.toegevoegd))
            return std::nullopt;
        if (!plek->inPagina || (plek->onder && doorzocht.contains(*plek->onder)))
            continue;
        // Added to the page, or under a child added before: joins what was
        // found there.
        if (w.toegevoegd) {
            const auto in = zoekIn(w.kind, rol);
            if (!in)
                return std::nullopt;
            if (plek->onder) {
                g.toegevoegd[*plek->onder] << *in;
            } else {
                g.toegevoegd.insert(w.kind, *in);
                doorzocht.insert(w.kind);
            }
            voegToe(*in);
            continue;
        }
        // Taken from under a child added before: that child is searched
        // again as a whole.
        const auto in = zoekIn(*plek->onder, rol);
        if (!in)
            return std::nullopt;
        QList<AXElement>& deel = g.toegevoegd[*plek->onder];
        neemWeg(deel);
        deel = *in;
        doorzocht.insert(*plek->onder);
        voegToe(*in);
    }
    QList<AXElement> uit;
    QSet<AXElement> al;
    for (const QList<AXElement>* l : {&g.elementen, &nieuw})
        for (const AXElement& e : *l)
            if (!weg.contains(e) && !al.contains(e)) {
                uit << e;
                al.insert(e);
            }
    return uit;
}

std::optional<TeamsVenster::Lezer::Plek> TeamsVenster::Lezer::plaats(Pagina& p, const Gevonden& g,
                                                                     const AXElement& element)
{
    AXElement e = element;
    for (int niveau = 0; niveau < 100; ++niveau) {
        // A child added before was placed in the page as it came, and went
        // there when it went.
        if (g.toegevoegd.contains(e))
            return Plek{true, e};
        if (e == p.wortel)
            return Plek{true, std::nullopt};
        // The browser's own frame, toolbar and tabs.
        if (e == p.venster)
            return Plek{};
        auto ouder = p.ouders.constFind(e);
        if (ouder == p.ouders.cend()) {
            const auto gelezen = AXLezer::element(m_ax, e, QStringLiteral("AXParent"));
            if (!gelezen) {
                // Another window of the app, or an element that went.
                if (AXLezer::attr(m_ax, e, QStringLiteral("AXRole")) == QLatin1String("AXApplication"))
                    return Plek{};
                return std::nullopt;
            }
            ouder = p.ouders.insert(e, *gelezen);
        }
        e = *ouder;
    }
    return std::nullopt;
}

std::optional<QList<AXElement>> TeamsVenster::Lezer::zoekIn(const AXElement& wortel, const QString& rol)
{
    const auto eigen = AXLezer::attr(m_ax, wortel, QStringLiteral("AXRole"));
    if (!eigen)
        return QList<AXElement>{};
    auto gevonden = m_ax.zoekRolDoorApp(wortel, rol);
    if (gevonden && eigen == rol && !gevonden->contains(wortel))
        gevonden->prepend(wortel);
    return gevonden;
}

QList<AXLezer::Knop> TeamsVenster::Lezer::knoppenVan(Pagina& p, qint64 nu)
{
    const auto gevonden = zoekOpPagina(p, p.knoppen, QStringLiteral("AXButton"), nu, [this](const AXElement& k) {
        return AXLezer::label(m_ax, k, {QStringLiteral("AXDescription"), QStringLiteral("AXTitle")});
    });
    if (!gevonden)
        return lees(p.wortel, maxMelding).knoppen;
    QList<AXLezer::Knop> uit;
    for (const auto& [el, label] : *gevonden)
        uit.append({label, el});
    return uit;
}

std::optional<AXElement> TeamsVenster::Lezer::belBediening(Pagina& p, qint64 nu)
{
    const auto gevonden = zoekOpPagina(p, p.groepen, QStringLiteral("AXGroup"), nu, [this](const AXElement& g) {
        return AXLezer::attr(m_ax, g, QStringLiteral("AXTitle")).value_or(QString()).toLower();
    });
    if (!gevonden)
        return zoek(p.wortel, maxBelBediening, [this](const AXElement& e) { return isBelBediening(e); });
    for (const auto& [el, titel] : *gevonden)
        if (heeftWoord(titel, belBedieningWoorden))
            return el;
    return std::nullopt;
}

AXLezer::Vondst TeamsVenster::Lezer::gebiedRond(const AXElement& vanaf, const Pagina& p, int maxElementen)
{
    // A page as a whole holds more than the call: a history of numbers and
    // times.
    AXLezer::Vondst v;
    std::optional<AXElement> gebied = vanaf;
    for (int niveau = 0; gebied && niveau < maxNiveaus; ++niveau) {
        if (p.isPagina && *gebied == p.wortel)
            break;
        v = lees(*gebied, maxElementen);
        if (XelionVenster::nummer(v.teksten) || *gebied == p.wortel || *gebied == p.venster)
            break;
        gebied = AXLezer::element(m_ax, *gebied, QStringLiteral("AXParent"));
    }
    return v;
}

std::optional<TeamsVenster::Lezer::Inhoud> TeamsVenster::Lezer::leesMelding(const QList<TeamsApp>& apps, qint64 nu)
{
    QString stand = QStringLiteral("processen %1").arg(apps.size());
    std::optional<Inhoud> uit;
    for (const TeamsApp& app : apps) {
        stand += QStringLiteral(", vensters %1").arg(app.vensters.size());
        for (const AXElement& venster : app.vensters) {
            Pagina& p = pagina(venster, nu);
            std::optional<AXElement> opnemen;
            std::optional<AXElement> ouder;
            for (int poging = 0; poging < 2; ++poging) {
                const QList<AXLezer::Knop> knoppen = knoppenVan(p, nu);
                // Sound first: "accept with video" is never the answer.
                opnemen = eersteKnop(knoppen, [](const QString& l) { return heeftWoord(l, eersteOpnemen); });
                if (!opnemen)
                    opnemen = eersteKnop(knoppen, [](const QString& l) {
                        return heeftWoord(l, tweedeOpnemen) && !l.contains(QLatin1String("video"));
                    });
                ouder = opnemen ? AXLezer::element(m_ax, *opnemen, QStringLiteral("AXParent")) : std::nullopt;
                // A button kept from before that went without a word from the
                // page: the page is searched whole.
                if (!opnemen || ouder)
                    break;
                p.knoppen = {};
            }
            // The notification is what lies around its answer button.
            AXLezer::Vondst v;
            if (ouder)
                v = gebiedRond(*ouder, p, maxMelding);
            const auto nummer = XelionVenster::nummer(v.teksten);
            QStringList labels;
            for (const AXLezer::Knop& k : std::as_const(v.knoppen))
                labels << geciteerd(k.label);
            stand += QStringLiteral(", teksten %1, knoppen [%2], nummer %3")
                         .arg(v.teksten.size())
                         .arg(labels.join(QStringLiteral(", ")), nummer ? QStringLiteral("ja") : QStringLiteral("nee"));
            if (!opnemen)
                continue;
            Inhoud inhoud;
            inhoud.venster = venster;
            inhoud.nummer = nummer;
            inhoud.knoppen.insert(ElevateActie::opnemen, *opnemen);
            if (const auto weigeren =
                    eersteKnop(v.knoppen, [](const QString& l) { return heeftWoord(l, weigerWoorden); }))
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

std::optional<TeamsVenster::Lezer::Inhoud> TeamsVenster::Lezer::leesGesprek(const QList<TeamsApp>& apps, qint64 nu)
{
    for (const TeamsApp& app : apps) {
        for (const AXElement& venster : app.vensters) {
            const auto titelNummer =
                XelionVenster::nummer({AXLezer::attr(m_ax, venster, QStringLiteral("AXTitle")).value_or(QString())});
            Inhoud inhoud;
            inhoud.venster = venster;
            AXLezer::Vondst v;
            std::optional<AXElement> ophangen;
            if (titelNummer) {
                // A client's call window carries the number as its title.
                v = lees(venster, maxGesprek);
                ophangen = ophangKnop(venster);
            } else {
                // Elsewhere a call is there while its calling controls are.
                Pagina& p = pagina(venster, nu);
                auto bediening = belBediening(p, nu);
                auto ouder = bediening ? AXLezer::element(m_ax, *bediening, QStringLiteral("AXParent")) : std::nullopt;
                // Controls kept from before that went unnoticed.
                if (bediening && !ouder) {
                    p.groepen = {};
                    bediening = belBediening(p, nu);
                    ouder = bediening ? AXLezer::element(m_ax, *bediening, QStringLiteral("AXParent")) : std::nullopt;
                }
                if (!bediening)
                    continue;
                if (ouder)
                    v = gebiedRond(*ouder, p, maxGesprek);
                ophangen = ophangIn(*bediening);
            }
            inhoud.nummer = titelNummer ? titelNummer : XelionVenster::nummer(v.teksten);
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
    const auto stand = gespreksVenster ? std::nullopt : AXLezer::stand(m_ax, QStringList{bundleID} + browsers());
    if (stand && m_vorige && m_vorige->first == *stand && nu - m_vorigeGelezen < vangnet.count())
        return m_vorige->second;
    m_vorige.reset();
    w = leesAlles(nu, gespreksVenster, w);
    if (stand && !w.vastgelopen) {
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
    // its tab, behind.
    if (gespreksVenster && !w.vensters.contains(*gespreksVenster) && alleVensters.contains(*gespreksVenster))
        w.achtergrond =
            m_tabbladen.heeftAchter(*gespreksVenster, [](const QString& tab) { return tab.contains(naam); });
    m_tabbladen.behoud(alleVensters);
    w.draait = vastgelopen || !apps.isEmpty() || w.achtergrond;
    // Windows that closed or lost their Teams title are forgotten.
    m_paginas.removeIf([&](const Pagina& p) { return !w.vensters.contains(p.venster); });
    if (apps.isEmpty()) {
        m_knoppen.clear();
        return w;
    }
    const auto melding = vastgelopen ? std::nullopt : leesMelding(apps, nu);
    const auto gesprek = vastgelopen ? std::nullopt : leesGesprek(apps, nu);
    for (const TeamsApp& app : std::as_const(apps))
        vastgelopen = vastgelopen || m_ax.reageertNiet(app.app);
    // Teams busy is not Teams without a call.
    if (vastgelopen) {
        w.vastgelopen = true;
        return w;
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
    m_knoppen = knoppen;
    return w;
}

bool TeamsVenster::Lezer::druk(ElevateActie actie)
{
    // The button the last look found, as 3CX's are: a new read of the page
    // would keep the user waiting. One that is gone by now is not pressed.
    const AXElement knop = m_knoppen.value(actie);
    return knop.isGeldig() && AXLezer::attr(m_ax, knop, QStringLiteral("AXRole")) == QLatin1String("AXButton")
        && m_ax.druk(knop);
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
        m_ritme.naLook(w.vertrouwd, false);
    else
        m_ritme.naLook(w.vertrouwd, true, {w.appStand, w.wekOp});
    const bool leesbaar = zetStatusNaLook(w.draait, w.vertrouwd);
    if (!w.draait)
        sluit();
    if (!leesbaar || w.vastgelopen)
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
