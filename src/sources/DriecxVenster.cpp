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

std::optional<AXElement> knop(ElevateActie voor, const QList<AXLezer::Knop>& in)
{
    for (const AXLezer::Knop& k : in)
        if (DriecxVenster::noemt(k.label, voor))
            return k.el;
    return std::nullopt;
}

} // namespace

// Everything of one watcher that lives on the accessibility thread: the
// cached call area, the buttons of the last read (what a press uses), and
// the browser apps whose tree was switched on.
class DriecxVenster::Lezer {
public:
    Lezer(Accessibility& ax, Workspace& workspace) : m_ax(ax), m_workspace(workspace) {}

    Resultaat lees(qint64 nu);

    // The button for the action in the last read.
    std::optional<AXElement> knopVoor(ElevateActie actie) const { return knop(actie, m_knoppen); }

private:
    QList<AXElement> vensters(bool& vastgelopen);
    bool heeftGespreksKnop(const AXElement& e);

    Accessibility& m_ax;
    Workspace& m_workspace;
    std::optional<AXElement> m_gebied;
    // Replaced only once a read is complete: a press made halfway through
    // a read uses the buttons of the one before.
    QList<AXLezer::Knop> m_knoppen;
    QList<AXElement> m_aangezet;
    std::optional<qint64> m_laatsteZoek;
};

QList<AXElement> DriecxVenster::Lezer::vensters(bool& vastgelopen)
{
    QList<AXElement> uit;
    for (const QString& browser : browsers()) {
        const QList<AXElement> apps = m_ax.apps(browser);
        if (apps.isEmpty())
            continue;
        // An installed web app's windows are the browser's, titled with its name.
        QStringList webApps;
        for (const Workspace::WebApp& app : m_workspace.webApps(browser))
            if (app.naam.contains(QLatin1String("3cx"), Qt::CaseInsensitive))
                webApps << app.naam;
        for (const AXElement& app : apps) {
            if (!m_aangezet.contains(app)) {
                m_ax.zetBoomAan(app);
                m_aangezet.append(app);
            }
            for (const AXElement& venster : AXLezer::kinderen(m_ax, app, QStringLiteral("AXWindows"))) {
                const QString titel = AXLezer::attr(m_ax, venster, QStringLiteral("AXTitle")).value_or(QString());
                if (titel.contains(QLatin1String("3CX"))
                    || std::any_of(webApps.cbegin(), webApps.cend(),
                                   [&](const QString& naam) { return titel.contains(naam, Qt::CaseInsensitive); }))
                    uit.append(venster);
            }
            vastgelopen = vastgelopen || m_ax.reageertNiet(app);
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

std::optional<AXElement> DriecxVenster::zoekGebied(Accessibility& ax, const AXElement& venster)
{
    // A browser finds its buttons itself, in document order, in one call;
    // walking a page costs a call per element.
    if (const auto knoppen = ax.zoekRolDoorApp(venster, rolKnop)) {
        for (const AXElement& k : *knoppen)
            if (isGespreksKnop(ax, k, rolKnop))
                if (auto ouder = AXLezer::element(ax, k, QStringLiteral("AXParent")))
                    return ouder;
        return std::nullopt;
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

DriecxVenster::Resultaat DriecxVenster::Lezer::lees(qint64 nu)
{
    Resultaat r;
    r.vertrouwd = m_ax.vertrouwd();
    if (!r.vertrouwd)
        return r;
    bool vastgelopen = false;
    const QList<AXElement> ramen = vensters(vastgelopen);
    // A browser that did not answer has not closed its windows.
    if (vastgelopen) {
        r.gevonden = r.vastgelopen = true;
        return r;
    }
    if (ramen.isEmpty()) {
        m_gebied.reset();
        m_knoppen.clear();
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
    if (!gebied && (!m_laatsteZoek || nu - *m_laatsteZoek > zoekPauze.count())) {
        m_laatsteZoek = nu;
        for (const AXElement& venster : ramen)
            if ((gebied = zoekGebied(m_ax, venster)))
                break;
    }
    m_gebied = gebied;
    if (!gebied) {
        m_knoppen.clear();
        return r;
    }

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
      m_ritme(klok, interval)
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
        m_ax, this, [lezer = m_lezer, nu = m_klok.monotoon()] { return lezer->lees(nu); },
        [this](const Resultaat& r) { verwerk(r); });
}

void DriecxVenster::verwerk(const Resultaat& r)
{
    m_ritme.zetToegang(r.vertrouwd);
    if (!r.vertrouwd) {
        // The tracked call is kept: the next trusted look goes on with it.
        zetStatus(Status::geenToegang);
        return;
    }
    zetStatus(r.gevonden ? Status::luistert : Status::geenApp);
    if (r.vastgelopen)
        return;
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
