#include "card/KaartBediening.h"

#include "calls/CallCenter.h"
#include "card/KaartDiensten.h"
#include "card/KaartPanel.h"
#include "card/KaartRegels.h"
#include "recording/GesprekOpname.h"
#include "sources/VensterBron.h"
#include "theme/Opmaak.h"

using namespace std::chrono_literals;

namespace {

constexpr auto bezigTijd = 1500ms;
constexpr auto toastTijd = 1400ms;
constexpr auto tikTijd = 1000ms;

} // namespace

KaartBediening::KaartBediening(QObject* ouder) : QObject(ouder) {}

KaartBediening::KaartBediening(KaartDiensten& diensten, QObject* ouder)
    : QObject(ouder), m_diensten(&diensten), m_compleet(true)
{
    volg(diensten);
}

KaartBediening::~KaartBediening() = default;

void KaartBediening::componentComplete()
{
    // Only now is it known whether the card brought services of its own;
    // without, it uses the app's.
    m_compleet = true;
    if (!m_volg) {
        volg(d());
        volgTijd(true);
    }
}

KaartDiensten& KaartBediening::d() const { return m_diensten ? *m_diensten : KaartDiensten::shared(); }

Klok& KaartBediening::klok() const
{
    // Until it is complete a card from QML may still get services of its own.
    if (!m_compleet && !m_diensten)
        return Klok::systeem();
    Klok* klok = d().bronnen().klok;
    return klok ? *klok : Klok::systeem();
}

void KaartBediening::volg(KaartDiensten& diensten)
{
    disconnect(m_volg);
    m_volg = connect(&diensten, &KaartDiensten::gewijzigd, this, &KaartBediening::werkBij);
    werkBij();
}

void KaartBediening::setDiensten(KaartDiensten* diensten)
{
    if (diensten == m_diensten)
        return;
    m_diensten = diensten;
    if (m_compleet || m_diensten) {
        volg(d());
        volgTijd(true);
    }
    Q_EMIT dienstenGewijzigd();
}

void KaartBediening::setLijn(const Lijn& lijn)
{
    if (lijn == m_lijn)
        return;
    // Another call on the same card (the panel keeps one card for every
    // line): nothing of the last call's button press, access hint or toast.
    const bool andereLijn = lijn.id != m_lijn.id;
    m_lijn = lijn;
    if (andereLijn)
        begin();
    Q_EMIT lijnGewijzigd();
    if (!m_compleet && !m_diensten)
        return;
    volgTijd(false);
    werkBij();
}

void KaartBediening::volgTijd(bool andereKlok)
{
    Q_EMIT pilTijdGewijzigd();
    if (m_lijn.staat != Lijn::Staat::inGesprek) {
        m_tikTaak.annuleer();
        return;
    }
    if (m_tikTaak.loopt() && !andereKlok)
        return;
    // The running time is drawn again every second.
    QPointer<KaartBediening> zelf(this);
    Klok* klok = &this->klok();
    m_tikTaak.start([zelf, klok](Token token) -> QCoro::Task<> {
        for (;;) {
            auto wacht = klok->slaap(tikTijd, token);
            const bool uitgeslapen = co_await wacht;
            if (!uitgeslapen || !zelf)
                co_return;
            Q_EMIT zelf->pilTijdGewijzigd();
        }
    });
}

void KaartBediening::volgElevate()
{
    // Nothing tells when Elevate quits: while its hotkeys are offered, the
    // card asks once a second whether it still runs.
    const auto draait = d().bronnen().elevateDraait;
    if (m_knoppen.isEmpty() || !draait || GesprekId::bestemming(m_lijn.id) != GesprekId::Bestemming::elevate) {
        m_elevateTaak.annuleer();
        return;
    }
    if (m_elevateTaak.loopt())
        return;
    QPointer<KaartBediening> zelf(this);
    Klok* klok = &this->klok();
    m_elevateTaak.start([zelf, klok, draait](Token token) -> QCoro::Task<> {
        for (;;) {
            auto wacht = klok->slaap(tikTijd, token);
            const bool uitgeslapen = co_await wacht;
            if (!uitgeslapen || !zelf)
                co_return;
            if (!draait()) {
                // Not from inside this task, which werkBij() ends.
                QMetaObject::invokeMethod(zelf, &KaartBediening::werkBij, Qt::QueuedConnection);
                co_return;
            }
        }
    });
}

void KaartBediening::setOpPanel(bool opPanel)
{
    if (opPanel == m_opPanel)
        return;
    m_opPanel = opPanel;
    Q_EMIT opPanelGewijzigd();
    if (m_compleet || m_diensten)
        werkBij();
}

QString KaartBediening::titel() const
{
    if (const auto naam = KaartRegels::bellerNaam(m_lijn.profiel))
        return *naam;
    // A caller who withholds the number still gets a title.
    if (m_lijn.nummer.trimmed().isEmpty())
        return QStringLiteral("Onbekend nummer");
    return mooiNummer(m_lijn.nummer);
}

QString KaartBediening::subregel() const
{
    const CallerProfile& p = m_lijn.profiel;
    if (KaartRegels::bellerNaam(p))
        return {}; // the number line
    if (std::holds_alternative<CallerProfile::Zoeken>(p.status))
        return m_lijn.uitgaand ? QStringLiteral("Opzoeken in Velmor…") : QStringLiteral("Beller opzoeken in Velmor…");
    if (std::holds_alternative<CallerProfile::Klaar>(p.status) && p.gesprekken.isEmpty() && p.crm.isEmpty())
        return m_lijn.uitgaand ? QStringLiteral("Onbekend in Velmor") : QStringLiteral("Onbekende beller");
    return {};
}

bool KaartBediening::nummerRegel() const
{
    return KaartRegels::bellerNaam(m_lijn.profiel) && !m_lijn.nummer.trimmed().isEmpty();
}

bool KaartBediening::laden() const
{
    const CallerProfile& p = m_lijn.profiel;
    return std::holds_alternative<CallerProfile::Zoeken>(p.status) && p.gesprekken.isEmpty() && p.crm.isEmpty();
}

QString KaartBediening::pilLabel() const
{
    switch (m_lijn.staat) {
    case Lijn::Staat::overgaan:
        return m_lijn.uitgaand ? QStringLiteral("Belt…") : QStringLiteral("Gaat over");
    case Lijn::Staat::inGesprek:
        return QStringLiteral("In gesprek");
    case Lijn::Staat::beeindigd:
        break;
    }
    return QStringLiteral("Opgehangen");
}

QString KaartBediening::pilTijd() const
{
    switch (m_lijn.staat) {
    case Lijn::Staat::overgaan:
        return {};
    case Lijn::Staat::inGesprek: {
        const qint64 s = m_lijn.opgenomen ? m_lijn.opgenomen->secsTo(klok().nu()) : 0;
        return duurTekst(std::max<qint64>(s, 0));
    }
    case Lijn::Staat::beeindigd:
        break;
    }
    if (!m_lijn.opgenomen || !m_lijn.beeindigd)
        return {};
    return duurTekst(std::max<qint64>(m_lijn.opgenomen->secsTo(*m_lijn.beeindigd), 0));
}

bool KaartBediening::enigeInkomende() const
{
    const CallCenter* cc = d().bronnen().cc;
    if (!cc)
        return true;
    int rinkelend = 0;
    for (const Lijn& l : cc->lijnen())
        if (l.staat == Lijn::Staat::overgaan && !l.uitgaand)
            ++rinkelend;
    return rinkelend < 2;
}

KaartBediening::Route KaartBediening::route() const
{
    const KaartDiensten::Bronnen& b = d().bronnen();
    const QString id = m_lijn.id;
    const GesprekId::Bestemming bestemming = GesprekId::bestemming(id);
    switch (bestemming) {
    case GesprekId::Bestemming::demo:
        // A demo call is its own softphone: the coordinator plays the answer or the end.
        return {[](ElevateActie) { return true; },
                [cc = b.cc, id](ElevateActie actie) {
                    if (cc) {
                        if (actie == ElevateActie::opnemen)
                            cc->verwerk(ElevateEvent::Answered{id});
                        else
                            cc->verwerk(ElevateEvent::Ended{id});
                    }
                    return true;
                }};
    case GesprekId::Bestemming::elevate:
        // Elevate offers what it registered as hotkeys, while it runs; a
        // hotkey that could not be posted always means missing access.
        return {[cc = b.cc, draait = b.elevateDraait](ElevateActie actie) {
                    return cc && cc->elevateSneltoetsen().contains(sneltoets(actie)) && (!draait || draait());
                },
                [elevate = b.elevate](ElevateActie actie) { return elevate && elevate(actie); }, true};
    case GesprekId::Bestemming::xelion:
    case GesprekId::Bestemming::driecx:
    case GesprekId::Bestemming::teams:
        break;
    }
    VensterBron* bron = d().venster(bestemming);
    return {[bron](ElevateActie actie) { return bron && bron->beschikbaar().contains(actie); },
            [bron](ElevateActie actie) { return bron && bron->doe(actie); }};
}

bool KaartBediening::kan(ElevateActie actie) const { return route().biedt(actie); }

void KaartBediening::werkBij()
{
    QStringList knoppen;
    const auto ophangen = QStringList{QStringLiteral("ophangen")};
    switch (m_lijn.staat) {
    case Lijn::Staat::overgaan:
        if (m_lijn.uitgaand) {
            if (kan(ElevateActie::ophangen))
                knoppen = ophangen;
        } else if (enigeInkomende() && kan(ElevateActie::opnemen)) {
            // Rejecting has no test of its own: it comes with answering.
            knoppen = {QStringLiteral("weigeren"), QStringLiteral("opnemen")};
        }
        break;
    case Lijn::Staat::inGesprek:
        if (kan(ElevateActie::ophangen))
            knoppen = ophangen;
        break;
    case Lijn::Staat::beeindigd:
        break;
    }
    if (knoppen != m_knoppen) {
        m_knoppen = knoppen;
        Q_EMIT knoppenGewijzigd();
    }
    volgElevate();

    const GesprekOpname* opname = d().bronnen().opname;
    const bool opgenomen = opname && !m_lijn.id.isEmpty() && opname->neemtOp(m_lijn.id);
    if (opgenomen != m_opgenomen) {
        m_opgenomen = opgenomen;
        Q_EMIT opgenomenGewijzigd();
    }

    const bool hint = m_toegangNodig && !d().heeftToegang();
    if (hint != m_toegangHint) {
        m_toegangHint = hint;
        Q_EMIT toegangGewijzigd();
    }

    const bool koppelBezig = d().koppelBezig();
    if (koppelBezig != m_koppelBezig) {
        m_koppelBezig = koppelBezig;
        Q_EMIT koppelBezigGewijzigd();
    }
    // A preview has no panel to put back.
    const KaartPanel* panel = d().bronnen().panel;
    const bool eigenPlek = m_opPanel && panel && panel->heeftEigenPlek();
    if (eigenPlek != m_eigenPlek) {
        m_eigenPlek = eigenPlek;
        Q_EMIT eigenPlekGewijzigd();
    }
}

void KaartBediening::begin()
{
    m_bezigTaak.annuleer();
    m_toastTaak.annuleer();
    if (m_bezig) {
        m_bezig.reset();
        Q_EMIT bezigGewijzigd();
    }
    if (m_toegangNodig) {
        m_toegangNodig = false;
        Q_EMIT toegangGewijzigd();
    }
    zetGekopieerd(QString());
}

void KaartBediening::zetToegangNodig(bool nodig)
{
    if (nodig != m_toegangNodig) {
        m_toegangNodig = nodig;
        Q_EMIT toegangGewijzigd();
    }
    werkBij();
}

void KaartBediening::bedien(const QString& naam)
{
    const auto actie = actieVan(naam);
    if (!actie || m_bezig)
        return;
    m_bezig = actie;
    Q_EMIT bezigGewijzigd();

    if (m_opPanel) {
        const Route r = route();
        if (!r.doe(*actie))
            zetToegangNodig(r.faaltOpToegang || !d().heeftToegang());
    }

    QPointer<KaartBediening> zelf(this);
    Klok* klok = &this->klok();
    m_bezigTaak.start([zelf, klok](Token token) -> QCoro::Task<> {
        auto wacht = klok->slaap(bezigTijd, token);
        co_await wacht;
        if (!zelf)
            co_return;
        zelf->m_bezig.reset();
        Q_EMIT zelf->bezigGewijzigd();
    });
}

void KaartBediening::zoekOpnieuw()
{
    if (CallCenter* cc = d().bronnen().cc; m_opPanel && cc)
        cc->zoek(m_lijn.id);
}

void KaartBediening::sluit()
{
    if (!m_opPanel)
        return;
    if (CallCenter* cc = d().bronnen().cc)
        cc->annuleerSluiten();
    if (KaartPanel* panel = d().bronnen().panel)
        panel->sluit();
}

void KaartBediening::zetGekopieerd(const QString& label)
{
    if (label == m_gekopieerd)
        return;
    m_gekopieerd = label;
    Q_EMIT gekopieerdGewijzigd();
}

void KaartBediening::flash(const QString& label)
{
    zetGekopieerd(label);
    QPointer<KaartBediening> zelf(this);
    Klok* klok = &this->klok();
    m_toastTaak.start([zelf, klok](Token token) -> QCoro::Task<> {
        auto wacht = klok->slaap(toastTijd, token);
        const bool uitgeslapen = co_await wacht;
        // A newer label restarted the time; it clears itself.
        if (!uitgeslapen || !zelf)
            co_return;
        zelf->zetGekopieerd(QString());
    });
}

void KaartBediening::kopieer(const QString& tekst, const QString& label)
{
    d().kopieer(tekst);
    flash(label);
}

void KaartBediening::kopieerNummer()
{
    if (m_lijn.nummer.trimmed().isEmpty())
        return;
    kopieer(m_lijn.nummer, QStringLiteral("Nummer"));
}

void KaartBediening::kopieerTip(const Tip& tip) { kopieer(tip.tekst, QStringLiteral("Tip")); }

void KaartBediening::kopieerVeld(const Veld& veld) { kopieer(veld.waarde, KaartRegels::veldLabel(veld.sleutel)); }

void KaartBediening::kopieerSamenvatting()
{
    if (const auto tekst = KaartRegels::kopieerTekst(m_lijn))
        kopieer(*tekst, QStringLiteral("Samenvatting"));
}

void KaartBediening::openGesprek(const Gesprek& gesprek)
{
    if (m_opPanel)
        d().openAdres(KaartRegels::gesprekAdres(gesprek));
}

void KaartBediening::openLaatste()
{
    if (m_opPanel)
        d().openAdres(KaartRegels::gesprekAdres(m_lijn.profiel.laatste()));
}

void KaartBediening::openCrm()
{
    const auto adres = KaartRegels::crmAdres(m_lijn.profiel);
    if (m_opPanel && adres)
        d().openAdres(*adres);
}

void KaartBediening::koppel()
{
    if (!m_opPanel)
        return;
    d().koppel();
    werkBij();
}

void KaartBediening::herstelPlek()
{
    if (!m_opPanel)
        return;
    if (KaartPanel* panel = d().bronnen().panel)
        panel->herstelPlek();
    werkBij();
}
