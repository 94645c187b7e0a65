#include "sources/XelionVenster.h"

#include "base/Ids.h"
#include "base/Log.h"
#include "sources/GesprekId.h"

#include <QRegularExpression>

namespace {

// The words a button label must contain for each action, tried in this order.
const QStringList& woorden(ElevateActie actie)
{
    static const QStringList opnemen{QStringLiteral("opnemen"),  QStringLiteral("beantwoord"),
                                     QStringLiteral("aannemen"), QStringLiteral("accepteer"),
                                     QStringLiteral("answer"),   QStringLiteral("accept")};
    static const QStringList weigeren{QStringLiteral("weiger"), QStringLiteral("afwijzen"), QStringLiteral("decline"),
                                      QStringLiteral("reject")};
    static const QStringList ophangen{QStringLiteral("beëindigen"), QStringLiteral("hang op"),
                                      QStringLiteral("hang up"), QStringLiteral("ophangen"),
                                      QStringLiteral("end call")};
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

// "+31 (0)20 …": the "(0)" after a country code is the trunk zero written
// for callers inside the country, and is not dialled from abroad.
QString zonderLandNul(const QString& tekst, bool naPlus)
{
    static const QRegularExpression landNul(QStringLiteral("^(\\s*(\\+?)\\s*[0-9]{1,3}\\s*)\\(0\\)"));
    const auto m = landNul.match(tekst);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && !naPlus))
        return tekst;
    return m.captured(1) + tekst.mid(m.capturedEnd(0));
}

} // namespace

XelionVenster::XelionVenster(Accessibility& ax, Workspace& workspace, Klok& klok, QObject* ouder)
    : VensterBron(ouder), m_ax(ax), m_workspace(workspace), m_klok(klok), m_ritme(ax, klok, interval)
{}

XelionVenster& XelionVenster::shared()
{
    static auto* venster = new XelionVenster(Accessibility::systeem(), Workspace::systeem(), Klok::systeem());
    return *venster;
}

bool XelionVenster::isGeinstalleerd(Workspace& workspace) { return workspace.isGeinstalleerd(bundleID); }

std::optional<QString> XelionVenster::nummer(const QStringList& uit)
{
    for (qsizetype i = 0; i < uit.size(); ++i) {
        const bool naPlus = i > 0 && uit.at(i - 1) == QLatin1String("+");
        static const QRegularExpression scheiding(QStringLiteral("[ \\-().]"));
        QString rest = zonderLandNul(uit.at(i), naPlus);
        rest.remove(scheiding);
        if (rest.size() < 3)
            continue;
        // Only decimal digits count, read as ASCII whatever their script;
        // fractions, numerals and a lone run of "+" are no number.
        QString cijfers;
        bool anders = false;
        for (const QChar c : std::as_const(rest)) {
            if (c.category() == QChar::Number_DecimalDigit)
                cijfers += QLatin1Char(char('0' + c.digitValue()));
            else if (c != QLatin1Char('+'))
                anders = true;
        }
        if (anders || cijfers.isEmpty())
            continue;
        if (rest.startsWith(QLatin1Char('+')) || naPlus)
            cijfers.prepend(QLatin1Char('+'));
        else if (cijfers.startsWith(QLatin1String("00")))
            cijfers.replace(0, 2, QStringLiteral("+"));
        else if (cijfers.startsWith(QLatin1Char('0')) && cijfers.size() == 10)
            cijfers.replace(0, 1, QStringLiteral("+31"));
        if (cijfers.size() > (cijfers.startsWith(QLatin1Char('+')) ? 1 : 0))
            return cijfers;
    }
    return std::nullopt;
}

XelionVenster::Inhoud XelionVenster::lees(Accessibility& ax, const AXElement& venster)
{
    AXLezer::Wandeling wandeling;
    wandeling.maxDiepte = 11;
    wandeling.maxKinderen = 100;
    wandeling.label = [](Accessibility& a, const AXElement& e) {
        return AXLezer::label(
            a, e, {QStringLiteral("AXIdentifier"), QStringLiteral("AXDescription"), QStringLiteral("AXTitle")});
    };
    const AXLezer::Vondst vondst = AXLezer::loop(ax, venster, wandeling);
    Inhoud inhoud;
    inhoud.nummer = nummer(vondst.teksten);
    for (const QString& tekst : vondst.teksten) {
        const QString klein = tekst.toLower();
        inhoud.bellen =
            inhoud.bellen || klein.startsWith(QLatin1String("bellen")) || klein.startsWith(QLatin1String("calling"));
        inhoud.timer = inhoud.timer || AXLezer::isTimer(tekst);
    }
    inhoud.knoppen = vondst.knoppen;
    inhoud.kanOpnemen = knop(ElevateActie::opnemen, inhoud.knoppen).has_value();
    return inhoud;
}

std::optional<AXElement> XelionVenster::knop(ElevateActie voor, const QList<AXLezer::Knop>& in)
{
    auto zoek = [&](ElevateActie actie) -> std::optional<AXElement> {
        for (const AXLezer::Knop& k : in)
            for (const QString& woord : woorden(actie))
                if (k.label.contains(woord))
                    return k.el;
        return std::nullopt;
    };
    if (auto gevonden = zoek(voor))
        return gevonden;
    // A ringing call without a reject button is rejected by hanging up.
    if (voor == ElevateActie::weigeren && zoek(ElevateActie::opnemen))
        return zoek(ElevateActie::ophangen);
    return std::nullopt;
}

std::optional<AXElement> XelionVenster::gespreksVenster(Accessibility& ax, const AXElement& app)
{
    for (const AXElement& venster : AXLezer::kinderen(ax, app, QStringLiteral("AXWindows")))
        if (AXLezer::attr(ax, venster, QStringLiteral("AXIdentifier")) == QLatin1String("activeCall"))
            return venster;
    return std::nullopt;
}

XelionVenster::Waarneming XelionVenster::neemWaar(Accessibility& ax, Workspace& workspace)
{
    Waarneming w;
    w.vertrouwd = ax.vertrouwd();
    if (!w.vertrouwd) {
        // Only to tell a missing Xelion from missing access: a look at every
        // process costs more than asking the accessibility bus.
        w.draait = workspace.draait(bundleID);
        return w;
    }
    // Before the apps are asked for: one that comes after it is told of.
    w.appStand = ax.appStand();
    // With access, Xelion is there when it shows itself to the desktop's
    // accessibility; otherwise there is nothing to read of it either.
    const QList<AXElement> apps = ax.apps(bundleID);
    w.draait = !apps.isEmpty();
    if (!w.draait)
        return w;
    const auto venster = gespreksVenster(ax, apps.constFirst());
    const Inhoud inhoud = venster ? lees(ax, *venster) : Inhoud{};
    if (ax.reageertNiet(apps.constFirst())) {
        w.vastgelopen = true;
        return w;
    }
    if (!venster)
        return w;
    w.venster = true;
    w.nummer = inhoud.nummer;
    w.bellen = inhoud.bellen;
    w.timer = inhoud.timer;
    w.kanOpnemen = inhoud.kanOpnemen;
    for (const ElevateActie actie : alleActies)
        if (knop(actie, inhoud.knoppen))
            w.acties.insert(actie);
    return w;
}

void XelionVenster::start()
{
    m_ritme.start(this, true, [this] { kijk(); });
}

void XelionVenster::kijk()
{
    m_ritme.lees(
        this, [ax = &m_ax, ws = &m_workspace] { return neemWaar(*ax, *ws); },
        [this](const Waarneming& w) { pasToe(w); });
}

void XelionVenster::pasToe(const Waarneming& w)
{
    // Without Xelion there is nothing to look at until it comes.
    m_ritme.naLook(w.vertrouwd, !w.draait, {w.appStand, {}});
    const bool leesbaar = zetStatusNaLook(w.draait, w.vertrouwd);
    if (!w.draait)
        sluit();
    // A busy Xelion has not closed its window: wait for an answer.
    if (!leesbaar || w.vastgelopen)
        return;
    if (!w.venster) {
        sluit();
        return;
    }
    // Another number in the window is another call. It ends before the new
    // call's buttons are published, so that they stay.
    if (w.nummer && m_huidig && m_huidig->nummer != *w.nummer)
        sluit();
    zetBeschikbaar(w.acties);
    if (!w.nummer)
        return;
    if (!m_huidig) {
        m_huidig = Gesprek{nieuweGesprekId(GesprekId::xelion), *w.nummer, m_klok.monotoon(), std::nullopt, false};
        print(QStringLiteral("[xelion] gesprek in beeld"));
    }
    Gesprek& g = *m_huidig;
    const QString id = g.id;
    if (!g.richting) {
        if (w.bellen) {
            g.richting = Richting::uitgaand;
            meld(ElevateEvent::Dialling{id, g.nummer});
        } else if (w.timer || w.kanOpnemen || m_klok.monotoon() - g.sinds > beslisTijd.count()) {
            g.richting = Richting::inkomend;
            meld(ElevateEvent::Ringing{id, g.nummer, std::nullopt, std::nullopt});
        } else {
            return;
        }
    }
    // The coordinator may have acted on the event; the call is looked up again.
    if (w.timer && m_huidig && m_huidig->id == id && !m_huidig->opgenomen) {
        m_huidig->opgenomen = true;
        meld(ElevateEvent::Answered{id});
    }
}

void XelionVenster::sluit()
{
    zetBeschikbaar({});
    if (!m_huidig)
        return;
    const Gesprek oud = *std::exchange(m_huidig, std::nullopt);
    if (oud.richting)
        meld(ElevateEvent::Ended{oud.id});
}

bool XelionVenster::doe(ElevateActie actie)
{
    return drukMetVoorrang(m_ax, actie, QStringLiteral("xelion"), QStringLiteral("Xelion"), [ax = &m_ax, actie] {
        // The window as it is now: the button of the last look may be gone.
        const QList<AXElement> apps = ax->apps(bundleID);
        const auto venster = apps.isEmpty() ? std::nullopt : gespreksVenster(*ax, apps.constFirst());
        const auto el = venster ? knop(actie, lees(*ax, *venster).knoppen) : std::nullopt;
        return el && ax->druk(*el);
    });
}
