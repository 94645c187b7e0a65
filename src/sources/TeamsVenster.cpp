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

// Everything of the watcher that lives on the accessibility thread: the
// call windows found by their calling controls, when they were last searched
// for, and the last summary of the notification read.
class TeamsVenster::Lezer {
public:
    Lezer(Accessibility& ax, Workspace& workspace) : m_ax(ax), m_workspace(workspace) {}

    Waarneming kijk(qint64 nu);
    // Reads the notification or the call window afresh and presses the
    // action's button there; false when there is none or the press failed.
    bool druk(ElevateActie actie, qint64 nu);

private:
    // A notification or call window as read.
    struct Inhoud {
        std::optional<QString> nummer;
        bool verbonden = false;
        QHash<ElevateActie, AXElement> knoppen;

        Gezien gezien() const
        {
            Gezien g{nummer, verbonden, {}};
            for (auto it = knoppen.cbegin(); it != knoppen.cend(); ++it)
                g.acties.insert(it.key());
            return g;
        }
    };
    // One process of Teams on the bus with its Teams windows: all windows of
    // a client, a browser's only where the title names Teams.
    struct TeamsApp {
        AXElement app;
        QList<AXElement> vensters;
    };

    QList<TeamsApp> teamsApps(bool& vastgelopen);
    bool draaitZonderToegang();
    std::optional<Inhoud> leesMelding(const QList<TeamsApp>& apps);
    std::optional<Inhoud> leesGesprek(const QList<AXElement>& ramen, qint64 nu);
    AXLezer::Vondst lees(const AXElement& venster, int maxElementen);
    std::optional<AXElement> zoek(const AXElement& in, int maxElementen,
                                  const std::function<bool(const AXElement&)>& test);
    bool heeftBelBediening(const AXElement& venster);
    std::optional<AXElement> ophangKnop(const AXElement& venster);

    Accessibility& m_ax;
    Workspace& m_workspace;
    QList<AXElement> m_gespreksVensters;
    std::optional<qint64> m_laatsteZoek;
    QString m_vorigeMeldingStand;
};

QList<TeamsVenster::Lezer::TeamsApp> TeamsVenster::Lezer::teamsApps(bool& vastgelopen)
{
    QList<TeamsApp> uit;
    auto voegToe = [&](const AXElement& app, bool alleVensters) {
        TeamsApp t{app, {}};
        for (const AXElement& venster : AXLezer::kinderen(m_ax, app, QStringLiteral("AXWindows")))
            if (alleVensters
                || AXLezer::attr(m_ax, venster, QStringLiteral("AXTitle")).value_or(QString()).contains(naam))
                t.vensters.append(venster);
        vastgelopen = vastgelopen || m_ax.reageertNiet(app);
        if (alleVensters || !t.vensters.isEmpty())
            uit.append(t);
    };
    for (const AXElement& app : m_ax.apps(bundleID))
        voegToe(app, true);
    for (const QString& browser : browsers())
        for (const AXElement& app : m_ax.apps(browser))
            voegToe(app, false);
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

bool TeamsVenster::Lezer::heeftBelBediening(const AXElement& venster)
{
    return zoek(venster, maxBelBediening,
                [this](const AXElement& e) {
                    return AXLezer::attr(m_ax, e, QStringLiteral("AXRole")) == QLatin1String("AXGroup")
                        && heeftWoord(AXLezer::attr(m_ax, e, QStringLiteral("AXTitle")).value_or(QString()).toLower(),
                                      belBedieningWoorden);
                })
        .has_value();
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
    return zoek(*bediening, maxOphangKnop, [this](const AXElement& e) {
        return AXLezer::attr(m_ax, e, QStringLiteral("AXRole")) == QLatin1String("AXButton");
    });
}

std::optional<TeamsVenster::Lezer::Inhoud> TeamsVenster::Lezer::leesMelding(const QList<TeamsApp>& apps)
{
    QString stand = QStringLiteral("processen %1").arg(apps.size());
    std::optional<Inhoud> uit;
    for (const TeamsApp& app : apps) {
        stand += QStringLiteral(", vensters %1").arg(app.vensters.size());
        for (const AXElement& venster : app.vensters) {
            const AXLezer::Vondst v = lees(venster, maxMelding);
            const auto nummer = XelionVenster::nummer(v.teksten);
            QStringList labels;
            for (const AXLezer::Knop& k : v.knoppen)
                labels << geciteerd(k.label);
            stand += QStringLiteral(", teksten %1, knoppen [%2], nummer %3")
                         .arg(v.teksten.size())
                         .arg(labels.join(QStringLiteral(", ")), nummer ? QStringLiteral("ja") : QStringLiteral("nee"));
            // Sound first: "accept with video" is never the answer.
            auto opnemen = eersteKnop(v.knoppen, [](const QString& l) { return heeftWoord(l, eersteOpnemen); });
            if (!opnemen)
                opnemen = eersteKnop(v.knoppen, [](const QString& l) {
                    return heeftWoord(l, tweedeOpnemen) && !l.contains(QLatin1String("video"));
                });
            if (!opnemen)
                continue;
            Inhoud inhoud;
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

std::optional<TeamsVenster::Lezer::Inhoud> TeamsVenster::Lezer::leesGesprek(const QList<AXElement>& ramen, qint64 nu)
{
    m_gespreksVensters.removeIf([&](const AXElement& v) { return !ramen.contains(v); });
    auto titelNummer = [this](const AXElement& venster) {
        return XelionVenster::nummer({AXLezer::attr(m_ax, venster, QStringLiteral("AXTitle")).value_or(QString())});
    };
    QList<AXElement> kandidaten;
    for (const AXElement& venster : ramen)
        if (titelNummer(venster) || m_gespreksVensters.contains(venster))
            kandidaten.append(venster);
    if (kandidaten.isEmpty() && (!m_laatsteZoek || nu - *m_laatsteZoek > zoekPauze.count())) {
        m_laatsteZoek = nu;
        for (const AXElement& venster : ramen) {
            if (!heeftBelBediening(venster))
                continue;
            if (!m_gespreksVensters.contains(venster))
                m_gespreksVensters.append(venster);
            kandidaten.append(venster);
        }
    }
    for (const AXElement& venster : std::as_const(kandidaten)) {
        const AXLezer::Vondst v = lees(venster, maxGesprek);
        auto nummer = titelNummer(venster);
        if (!nummer)
            nummer = XelionVenster::nummer(v.teksten);
        if (!nummer)
            continue;
        Inhoud inhoud;
        inhoud.nummer = nummer;
        inhoud.verbonden = std::any_of(v.teksten.cbegin(), v.teksten.cend(), AXLezer::isTimer);
        auto ophangen = ophangKnop(venster);
        if (!ophangen)
            ophangen = eersteKnop(v.knoppen, [](const QString& l) { return heeftWoord(l, ophangWoorden); });
        if (ophangen)
            inhoud.knoppen.insert(ElevateActie::ophangen, *ophangen);
        return inhoud;
    }
    return std::nullopt;
}

TeamsVenster::Waarneming TeamsVenster::Lezer::kijk(qint64 nu)
{
    Waarneming w;
    w.vertrouwd = m_ax.vertrouwd();
    if (!w.vertrouwd) {
        w.draait = draaitZonderToegang();
        return w;
    }
    bool vastgelopen = false;
    const QList<TeamsApp> apps = teamsApps(vastgelopen);
    w.draait = vastgelopen || !apps.isEmpty();
    if (!w.draait)
        return w;
    const auto melding = vastgelopen ? std::nullopt : leesMelding(apps);
    const auto gesprek = vastgelopen ? std::nullopt : leesGesprek(apps.constFirst().vensters, nu);
    for (const TeamsApp& app : apps)
        vastgelopen = vastgelopen || m_ax.reageertNiet(app.app);
    // Teams busy is not Teams without a call.
    if (vastgelopen) {
        w.vastgelopen = true;
        return w;
    }
    if (melding)
        w.melding = melding->gezien();
    if (gesprek)
        w.gesprek = gesprek->gezien();
    return w;
}

bool TeamsVenster::Lezer::druk(ElevateActie actie, qint64 nu)
{
    bool vastgelopen = false;
    const QList<TeamsApp> apps = teamsApps(vastgelopen);
    std::optional<AXElement> knop;
    if (actie == ElevateActie::ophangen) {
        if (!apps.isEmpty())
            if (const auto gesprek = leesGesprek(apps.constFirst().vensters, nu))
                knop = gesprek->knoppen.value(actie);
    } else if (const auto melding = leesMelding(apps)) {
        if (melding->knoppen.contains(actie))
            knop = melding->knoppen.value(actie);
    }
    return knop && knop->isGeldig() && m_ax.druk(*knop);
}

TeamsVenster::TeamsVenster(Accessibility& ax, Workspace& workspace, Klok& klok, QObject* ouder)
    : VensterBron(ouder), m_ax(ax), m_klok(klok), m_lezer(std::make_shared<Lezer>(ax, workspace)),
      m_ritme(klok, interval)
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
    m_ritme.lees(
        m_ax, this, [lezer = m_lezer, nu = m_klok.monotoon()] { return lezer->kijk(nu); },
        [this](const Waarneming& w) { pasToe(w); });
}

void TeamsVenster::pasToe(const Waarneming& w)
{
    m_ritme.zetToegang(w.vertrouwd);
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
        sluit();
        return;
    }
    // Another number is another call. It ends before the new call's buttons
    // are published, so that they stay.
    if (m_huidig && m_huidig->nummer != *nummer)
        sluit();
    zetBeschikbaar(acties);
    const bool nieuw = !m_huidig;
    if (nieuw) {
        m_huidig = Gesprek{nieuweGesprekId(GesprekId::teams), *nummer, false};
        print(QStringLiteral("[teams] gesprek in beeld"));
    }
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
                           [lezer = m_lezer, actie, nu = m_klok.monotoon()] { return lezer->druk(actie, nu); });
}
