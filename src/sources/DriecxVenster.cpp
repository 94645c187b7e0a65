#include "sources/DriecxVenster.h"

#include "base/Ids.h"
#include "base/Log.h"
#include "sources/AXLezer.h"
#include "sources/GesprekId.h"
#include "sources/XelionVenster.h"

namespace {

const QString rolKnop = QStringLiteral("AXButton");

// The words of each action, in the order they are tried.
const QStringList& woorden(ElevateActie actie)
{
    static const QStringList opnemen{QStringLiteral("answer"), QStringLiteral("accept"), QStringLiteral("beantwoord"),
                                     QStringLiteral("aannemen")};
    static const QStringList weigeren{QStringLiteral("decline"), QStringLiteral("reject"), QStringLiteral("weiger"),
                                      QStringLiteral("afwijzen")};
    static const QStringList ophangen{
        QStringLiteral("drop"),     QStringLiteral("hang up"),  QStringLiteral("hangup"),    QStringLiteral("end call"),
        QStringLiteral("ophangen"), QStringLiteral("beëindig"), QStringLiteral("beëindigen")};
    switch (actie) {
    case ElevateActie::opnemen:
        return opnemen;
    case ElevateActie::weigeren:
        return weigeren;
    case ElevateActie::ophangen:
        break;
    }
    return ophangen;
}

bool isBlank(QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; }

// The first of title and description that has text, trimmed of blanks (not
// of line breaks), in lower case.
QString label(Accessibility& ax, const AXElement& e)
{
    for (const char* naam : {"AXTitle", "AXDescription"}) {
        QString tekst = AXLezer::attr(ax, e, QLatin1String(naam)).value_or(QString());
        qsizetype begin = 0, eind = tekst.size();
        while (begin < eind && isBlank(tekst.at(begin)))
            ++begin;
        while (eind > begin && isBlank(tekst.at(eind - 1)))
            --eind;
        if (eind > begin)
            return tekst.mid(begin, eind - begin).toLower();
    }
    return {};
}

bool isGespreksKnop(Accessibility& ax, const AXElement& e, const QString& rol)
{
    return rol == rolKnop && DriecxVenster::isGespreksLabel(label(ax, e));
}

// A window of 3CX by its title: a page of the web client, or an installed
// web app of one of these names.
bool isDriecx(const QString& titel, const QStringList& webApps)
{
    return titel.contains(QLatin1String("3CX"))
        || std::any_of(webApps.cbegin(), webApps.cend(),
                       [&](const QString& naam) { return titel.contains(naam, Qt::CaseInsensitive); });
}

std::optional<AXElement> knop(ElevateActie voor, const QList<AXLezer::Knop>& in)
{
    for (const AXLezer::Knop& k : in)
        if (DriecxVenster::noemt(k.label, voor))
            return k.el;
    return std::nullopt;
}

} // namespace

// Everything of one watcher that lives on the accessibility thread: the
// cached call area and its window, the buttons of the last read (what a
// press uses), what the area searches read of the page, the browsers' tab
// strips, and the browser apps whose tree was switched on.
class DriecxVenster::Lezer {
public:
    Lezer(Accessibility& ax, Workspace& workspace) : m_ax(ax), m_workspace(workspace), m_tabbladen(ax) {}

    // `volgtGesprek`: a call is tracked.
    Resultaat lees(qint64 nu, bool volgtGesprek);

    // The button for the action in the last read.
    std::optional<AXElement> knopVoor(ElevateActie actie) const { return knop(actie, m_knoppen); }

private:
    // The browsers on the bus: each with what it had told of changes in its
    // windows as the read began, all its windows and those of 3CX.
    struct Browser {
        AXElement app;
        std::optional<quint64> stand;
        QList<AXElement> vensters;
        QList<AXElement> ramen; // of 3CX
    };
    // A read of the windows; `r` holds what was found before it.
    Resultaat leesAlles(qint64 nu, bool volgtGesprek, Resultaat r);
    QList<Browser> browsersOpBus(bool& vastgelopen);
    bool heeftGespreksKnop(const AXElement& e);

    Accessibility& m_ax;
    Workspace& m_workspace;
    std::optional<AXElement> m_gebied;
    AXElement m_gebiedVenster; // where the area was last found
    // Replaced only once a read is complete: a press made halfway through
    // a read uses the buttons of the one before.
    QList<AXLezer::Knop> m_knoppen;
    QList<AXElement> m_aangezet;
    std::optional<qint64> m_laatsteZoek;
    // The highest count of changes of the 3CX windows' browsers at the last search.
    std::optional<quint64> m_zoekStand;
    QList<std::pair<AXElement, AXLezer::Geheugen>> m_geheugens; // per 3CX window
    AXLezer::Tabbladen m_tabbladen;
    QStringList m_webApps; // names of 3CX web apps, as the last read found them
    // The last read without a call, and what the desktop had told as it began.
    std::optional<std::pair<AXLezer::Stand, Resultaat>> m_vorige;
};

QList<DriecxVenster::Lezer::Browser> DriecxVenster::Lezer::browsersOpBus(bool& vastgelopen)
{
    QList<Browser> uit;
    m_webApps.clear();
    for (const QString& browser : browsers()) {
        const QList<AXElement> apps = m_ax.apps(browser);
        if (apps.isEmpty())
            continue;
        // An installed web app's windows are the browser's, titled with its name.
        QStringList webApps;
        for (const Workspace::WebApp& app : m_workspace.webApps(browser))
            if (app.naam.contains(QLatin1String("3cx"), Qt::CaseInsensitive))
                webApps << app.naam;
        m_webApps << webApps;
        for (const AXElement& app : apps) {
            if (!m_aangezet.contains(app)) {
                m_ax.zetBoomAan(app);
                m_aangezet.append(app);
            }
            Browser b{app, m_ax.inhoudStand(app), AXLezer::kinderen(m_ax, app, QStringLiteral("AXWindows")), {}};
            for (const AXElement& venster : std::as_const(b.vensters))
                if (isDriecx(AXLezer::attr(m_ax, venster, QStringLiteral("AXTitle")).value_or(QString()), webApps))
                    b.ramen.append(venster);
            vastgelopen = vastgelopen || m_ax.reageertNiet(app);
            uit.append(b);
        }
    }
    return uit;
}

bool DriecxVenster::Lezer::heeftGespreksKnop(const AXElement& e)
{
    for (const AXElement& kind : AXLezer::kinderen(m_ax, e, QStringLiteral("AXChildren")))
        if (isGespreksKnop(m_ax, kind, AXLezer::attr(m_ax, kind, QStringLiteral("AXRole")).value_or(QString())))
            return true;
    return false;
}

std::optional<AXElement> DriecxVenster::zoekGebied(Accessibility& ax, const AXElement& venster,
                                                   AXLezer::Geheugen* geheugen)
{
    // A browser finds its buttons itself, in document order, in one call;
    // walking a page costs a call per element.
    if (const auto knoppen = ax.zoekRolDoorApp(venster, rolKnop)) {
        const auto leesLabel = [&ax](const AXElement& k) { return label(ax, k); };
        std::optional<AXElement> gebied;
        for (const AXElement& k : *knoppen)
            if (isGespreksLabel(geheugen ? geheugen->tekst(k, leesLabel) : label(ax, k)))
                if ((gebied = AXLezer::element(ax, k, QStringLiteral("AXParent"))))
                    break;
        if (geheugen)
            geheugen->eind();
        return gebied;
    }
    int bezocht = 0;
    std::function<std::optional<AXElement>(const AXElement&, int)> stap = [&](const AXElement& e,
                                                                              int diepte) -> std::optional<AXElement> {
        if (++bezocht >= maxZoekElementen || diepte >= maxZoekDiepte)
            return std::nullopt;
        if (isGespreksKnop(ax, e, AXLezer::attr(ax, e, QStringLiteral("AXRole")).value_or(QString())))
            if (auto ouder = AXLezer::element(ax, e, QStringLiteral("AXParent")))
                return ouder;
        for (const AXElement& kind : AXLezer::kinderen(ax, e, QStringLiteral("AXChildren")))
            if (auto gebied = stap(kind, diepte + 1))
                return gebied;
        return std::nullopt;
    };
    return stap(venster, 0);
}

DriecxVenster::Resultaat DriecxVenster::Lezer::lees(qint64 nu, bool volgtGesprek)
{
    Resultaat r;
    r.vertrouwd = m_ax.vertrouwd();
    if (!r.vertrouwd)
        return r;
    // Before the apps are asked for: what comes after it is told of.
    r.appStand = m_ax.appStand();
    // Without a call, where nothing has changed since the last read, what
    // that read found stands. A browser does not tell of every change of its
    // own tabs: with a call every read reads.
    const auto stand = volgtGesprek ? std::nullopt : AXLezer::stand(m_ax, browsers());
    if (stand && m_vorige && m_vorige->first == *stand)
        return m_vorige->second;
    m_vorige.reset();
    r = leesAlles(nu, volgtGesprek, r);
    if (stand && !r.vastgelopen)
        m_vorige = {*stand, r};
    return r;
}

DriecxVenster::Resultaat DriecxVenster::Lezer::leesAlles(qint64 nu, bool volgtGesprek, Resultaat r)
{
    bool vastgelopen = false;
    const QList<Browser> browsers = browsersOpBus(vastgelopen);
    // A browser that did not answer has not closed its windows.
    if (vastgelopen) {
        r.gevonden = r.vastgelopen = true;
        return r;
    }
    QList<AXElement> ramen;
    QList<AXElement> alleVensters;
    std::optional<quint64> stand;
    QList<std::pair<AXElement, quint64>> alleBrowsers;
    for (const Browser& b : browsers) {
        ramen << b.ramen;
        alleVensters << b.vensters;
        // The page in a window of 3CX showing its call, or another window
        // turning into one: either is told as a change of the browser.
        if (b.stand) {
            alleBrowsers.append({b.app, *b.stand});
            if (!b.ramen.isEmpty()) {
                r.wekOp.append({b.app, *b.stand});
                stand = std::max(stand.value_or(0), *b.stand);
            }
        }
    }
    m_tabbladen.behoud(alleVensters);
    m_geheugens.removeIf([&](const auto& g) { return !ramen.contains(g.first); });
    // The call's tab behind another tab of its window: the call stays as it
    // is, and its page, which cannot be read now, is kept for when it is back.
    if (volgtGesprek && m_gebied && !ramen.contains(m_gebiedVenster) && alleVensters.contains(m_gebiedVenster)
        && m_tabbladen.heeftTab(m_gebiedVenster, [this](const QString& tab) { return isDriecx(tab, m_webApps); })) {
        r.gevonden = r.achtergrond = true;
        m_knoppen.clear();
        return r;
    }
    if (ramen.isEmpty()) {
        m_gebied.reset();
        m_knoppen.clear();
        r.wekOp = alleBrowsers;
        return r;
    }
    r.gevonden = true;

    std::optional<AXElement> gebied = m_gebied;
    if (gebied && (!AXLezer::attr(m_ax, *gebied, QStringLiteral("AXRole")) || !heeftGespreksKnop(*gebied))) {
        if (m_ax.reageertNiet(*gebied)) {
            r.vastgelopen = true;
            return r;
        }
        gebied.reset();
    }
    // The search waits a while after a fruitless one, unless a 3CX window's
    // browser has told of a change since.
    const bool veranderd = stand && (!m_zoekStand || *stand > *m_zoekStand);
    if (!gebied && (veranderd || !m_laatsteZoek || nu - *m_laatsteZoek > zoekPauze.count())) {
        m_laatsteZoek = nu;
        m_zoekStand = stand;
        for (const AXElement& venster : std::as_const(ramen)) {
            auto geheugen =
                std::find_if(m_geheugens.begin(), m_geheugens.end(), [&](const auto& g) { return g.first == venster; });
            if (geheugen == m_geheugens.end()) {
                m_geheugens.append({venster, {}});
                geheugen = std::prev(m_geheugens.end());
            }
            geheugen->second.begin(m_ax, venster, nu, zoekPauze);
            if ((gebied = zoekGebied(m_ax, venster, &geheugen->second))) {
                m_gebiedVenster = venster;
                break;
            }
        }
    }
    m_gebied = gebied;
    if (!gebied) {
        m_knoppen.clear();
        return r;
    }
    // The area found: no change has to bring the next look forward.
    r.wekOp.clear();

    AXLezer::Wandeling wandeling;
    wandeling.maxDiepte = 11;
    wandeling.maxKinderen = 80;
    wandeling.label = label;
    const AXLezer::Vondst vondst = AXLezer::loop(m_ax, *gebied, wandeling);
    if (m_ax.reageertNiet(*gebied)) {
        r.vastgelopen = true;
        return r;
    }
    m_knoppen = vondst.knoppen;
    Inhoud inhoud;
    inhoud.nummer = XelionVenster::nummer(vondst.teksten);
    inhoud.timer = std::any_of(vondst.teksten.cbegin(), vondst.teksten.cend(), AXLezer::isTimer);
    for (const ElevateActie actie : alleActies)
        if (knop(actie, m_knoppen))
            inhoud.acties.insert(actie);
    if (!inhoud.acties.isEmpty())
        r.inhoud = inhoud;
    return r;
}

DriecxVenster::DriecxVenster(Accessibility& ax, Workspace& workspace, Klok& klok, QObject* ouder)
    : VensterBron(ouder), m_ax(ax), m_klok(klok), m_lezer(std::make_shared<Lezer>(ax, workspace)),
      m_ritme(ax, klok, interval)
{}

DriecxVenster::~DriecxVenster() = default;

DriecxVenster& DriecxVenster::shared()
{
    static auto* venster = new DriecxVenster(Accessibility::systeem(), Workspace::systeem(), Klok::systeem());
    return *venster;
}

bool DriecxVenster::noemt(const QString& label, ElevateActie actie)
{
    for (const QString& woord : woorden(actie))
        if (label == woord || label.startsWith(woord + QLatin1Char(' ')) || label.contains(QLatin1Char(' ') + woord))
            return true;
    return false;
}

bool DriecxVenster::isGespreksLabel(const QString& label)
{
    for (const ElevateActie actie : alleActies)
        for (const QString& woord : woorden(actie))
            if (label == woord || label.startsWith(woord + QLatin1Char(' ')))
                return true;
    return false;
}

void DriecxVenster::start()
{
    m_ritme.start(this, false, [this] { kijk(); });
}

void DriecxVenster::kijk()
{
    m_ritme.lees(
        this,
        [lezer = m_lezer, nu = m_klok.monotoon(), volgt = m_huidig.has_value()] { return lezer->lees(nu, volgt); },
        [this](const Resultaat& r) { verwerk(r); });
}

void DriecxVenster::verwerk(const Resultaat& r)
{
    // Without a window of 3CX there is nothing to look at until an app comes
    // or a browser's window changes; while its call area is not found, a
    // change in its page brings the next look forward.
    m_ritme.naLook(r.vertrouwd, !r.gevonden && !m_huidig, {r.appStand, r.wekOp});
    if (!r.vertrouwd) {
        // The tracked call is kept: the next trusted look goes on with it.
        zetStatus(Status::geenToegang);
        return;
    }
    zetStatus(r.gevonden ? Status::luistert : Status::geenApp);
    if (r.vastgelopen)
        return;
    // Its tab behind another: the call stays as it is until its tab is back.
    if (r.achtergrond) {
        zetBeschikbaar({});
        return;
    }
    if (!r.inhoud) {
        zetBeschikbaar({});
        sluit();
        return;
    }
    const Inhoud& inhoud = *r.inhoud;
    zetBeschikbaar(inhoud.acties);
    if (!inhoud.nummer)
        return;
    if (m_huidig && m_huidig->nummer != *inhoud.nummer)
        sluit();
    if (!m_huidig) {
        m_huidig = Gesprek{nieuweGesprekId(GesprekId::driecx), *inhoud.nummer, std::nullopt, false};
        print(QStringLiteral("[3cx] gesprek in beeld"));
    }
    const QString id = m_huidig->id;
    if (!m_huidig->richting) {
        if (inhoud.acties.contains(ElevateActie::opnemen)) {
            m_huidig->richting = Richting::inkomend;
            meld(ElevateEvent::Ringing{id, m_huidig->nummer, std::nullopt, std::nullopt});
        } else {
            m_huidig->richting = Richting::uitgaand;
            meld(ElevateEvent::Dialling{id, m_huidig->nummer});
        }
    }
    // The coordinator may have acted on the event; the call is looked up again.
    if (inhoud.timer && m_huidig && m_huidig->id == id && !m_huidig->opgenomen) {
        m_huidig->opgenomen = true;
        meld(ElevateEvent::Answered{id});
    }
}

void DriecxVenster::sluit()
{
    if (!m_huidig)
        return;
    const Gesprek oud = *std::exchange(m_huidig, std::nullopt);
    meld(ElevateEvent::Ended{oud.id});
}

bool DriecxVenster::doe(ElevateActie actie)
{
    // The button of the last read: the page is not read again.
    return drukMetVoorrang(m_ax, actie, QStringLiteral("3cx"), QStringLiteral("3CX"),
                           [lezer = m_lezer, ax = &m_ax, actie] {
                               const auto el = lezer->knopVoor(actie);
                               return el && ax->druk(*el);
                           });
}
