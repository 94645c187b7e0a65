/*
 * Turns telephony events into lines keyed by call ID, and drives what follows from them: lookups,
 * tips polls, recording, sound and the panel. Events enter through verwerk, whose handlers change
 * m_lijnen; lookups, a ringing card, the hide delay and the answer sound wait in fields until
 * naLeesbeurt's queued pass, so a burst of events shares one pass. Longer work runs in coroutines
 * that keep a line's ID and find the line again after a wait, since it may be gone by then. Ended
 * lines are removed at once or stay until ruimOp trims them.
 */
#include "calls/CallCenter.h"

#include "base/Ids.h"
#include "base/Instellingen.h"
#include "base/Log.h"
#include "calls/CallerLookupDienst.h"
#include "calls/DemoData.h"
#include "calls/GespreksTipsDienst.h"
#include "platform/Geheugen.h"
#include "platform/Geluid.h"
#include "recording/GesprekOpname.h"
#include "service/Tekstgrens.h"
#include "service/VelmorClient.h"
#include "sources/DriecxVenster.h"
#include "sources/TeamsVenster.h"
#include "sources/XelionVenster.h"

#include <QPointer>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

// The waiting labels are emptied when their number reaches this, so at most 20 stay behind after
// an event.
constexpr int maxGekozenVooraf = 21;
constexpr int bewaardeBeeindigd = 5;
constexpr qint64 tipsVenster = 1800; // seconds before the answer
constexpr auto tipsPauze = 2500ms;
constexpr auto tipsPauzeNaFout = 10s;
constexpr auto demoTipPauze = 1500ms;
constexpr int geheugenNaLijnen = 100;
constexpr auto geheugenNaRust = 2s;

CallerProfile plaatshouder(const QString& nummer, const std::optional<QString>& naam)
{
    CallerProfile p;
    p.status = CallerProfile::Zoeken{};
    p.nummer = nummer;
    p.elevateNaam = naam;
    p.gescandDagen = 30;
    p.samenvattingWachten = false;
    return p;
}

int numeriekeTekens(const QString& s)
{
    return int(std::count_if(s.begin(), s.end(), [](QChar c) { return c.isNumber(); }));
}

} // namespace

// The services are function statics made on the first call. The coordinator comes from new and is
// not deleted here, so no destructor of it runs at exit while the services it points to are torn
// down.
CallCenter& CallCenter::shared()
{
    static CallCenter* centrum = [] {
        static CallerLookupDienst lookup(VelmorClient::shared(), Klok::systeem());
        static GespreksTipsDienst tips(VelmorClient::shared());
        Diensten d;
        d.klok = &Klok::systeem();
        d.instellingen = &Instellingen::shared();
        d.lookup = &lookup;
        d.tips = &tips;
        d.opname = &GesprekOpname::shared();
        d.geluid = &Geluid::systeem();
        d.watcher = std::make_unique<ElevateLogWatcher>();
        d.vensters = {&XelionVenster::shared(), &DriecxVenster::shared(), &TeamsVenster::shared()};
        return new CallCenter(std::move(d));
    }();
    return *centrum;
}

CallCenter::CallCenter(Diensten diensten, QObject* ouder) : QObject(ouder), m_d(std::move(diensten)) {}

CallCenter::~CallCenter() = default;

void CallCenter::start()
{
    // The callbacks stay behind in sources this object does not own, such as the shared windows,
    // so they hold a weak pointer instead of a bare `this`.
    QPointer<CallCenter> zelf(this);
    auto naarVerwerk = [zelf](const ElevateEvent& e) {
        if (zelf)
            zelf->verwerk(e);
    };
    // Both callbacks are set before the watcher starts, so its first event already finds a
    // receiver.
    if (m_d.watcher) {
        m_d.watcher->onEvent = naarVerwerk;
        m_d.watcher->onStatus = [zelf](const ElevateLogWatcher::Status& status) {
            if (!zelf)
                return;
            zelf->m_elevateStatus = status;
            Q_EMIT zelf->elevateStatusGewijzigd();
        };
        m_d.watcher->start();
    }
    for (TelefonieBron* bron : std::as_const(m_d.vensters)) {
        bron->onEvent = naarVerwerk;
        bron->start();
    }
}

void CallCenter::verwerk(const ElevateEvent& event)
{
    // Shortcut events stop here: they touch neither the last-event time nor the log. The signal
    // goes out on a real change, so a repeated "active" for the same binding is silent.
    if (const auto* toets = std::get_if<ElevateEvent::Sneltoets>(&event)) {
        const bool gewijzigd =
            toets->actief ? !m_sneltoetsen.contains(toets->binding) : m_sneltoetsen.contains(toets->binding);
        if (toets->actief)
            m_sneltoetsen.insert(toets->binding);
        else
            m_sneltoetsen.remove(toets->binding);
        if (gewijzigd)
            Q_EMIT elevateSneltoetsenGewijzigd();
        return;
    }
    m_laatsteEvent = m_d.klok->nu();
    Q_EMIT laatsteEventGewijzigd();
    print(QStringLiteral("[elevate] ") + beschrijving(event));

    // The cast hands std::visit the variant base of ElevateEvent. An event type without a branch
    // below has been logged and timed by now, and does nothing more.
    std::visit(
        [this](const auto& e) {
            using T = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<T, ElevateEvent::Ringing>)
                overgaan(e);
            else if constexpr (std::is_same_v<T, ElevateEvent::Dialling>)
                kiezen(e);
            else if constexpr (std::is_same_v<T, ElevateEvent::Answered>)
                opgenomen(e.callID);
            else if constexpr (std::is_same_v<T, ElevateEvent::Ended>)
                beeindigd(e.callID);
            else if constexpr (std::is_same_v<T, ElevateEvent::Dialled>)
                gekozen(e);
        },
        static_cast<const ElevateEvent::variant&>(event));
}

// Makes the line for an incoming call. A second ringing event for a known ID is dropped, because a
// new line would throw away the state, profile and tips gathered so far.
void CallCenter::overgaan(const ElevateEvent::Ringing& e)
{
    if (m_lijnen.contains(e.callID))
        return;
    Lijn lijn;
    lijn.id = e.callID;
    lijn.nummer = e.number;
    lijn.elevateNaam = ElevateEvent::contactName(e.displayName, e.number, e.huntGroup);
    lijn.groep = e.huntGroup;
    // The dialled label can arrive before the ringing event; gekozen then parks it under the call
    // ID, and take() moves it out so that it does not linger.
    if (m_gekozenVooraf.contains(e.callID))
        lijn.gekozen = m_gekozenVooraf.take(e.callID);
    lijn.overgaanSinds = m_d.klok->nu();
    lijn.staat = Lijn::Staat::overgaan;
    lijn.profiel = plaatshouder(lijn.nummer, lijn.elevateNaam);
    zetLijn(lijn);
    zoekNaLeesbeurt(lijn.id);
    // A ringing call does not push aside a shown call in progress. The field holds one ID, so of
    // several calls ringing in one burst the last gets the card.
    if (m_d.instellingen->toonInkomend() && m_d.instellingen->toonBijOvergaan() && !isInGesprek()) {
        // After the read, and after its lookup has started.
        m_toonStraks = lijn.id;
        naLeesbeurt();
    }
}

void CallCenter::toonNaVerzoek(const QString& id)
{
    // Making the card holds the GUI thread, and the lookup's first request
    // still needs it once to hand over its body: the card waits for that,
    // briefly. Whatever happened to the line meanwhile decides anew.
    QPointer<CallCenter> zelf(this);
    LookupDienst* lookup = m_d.lookup;
    // One task serves the cards of all lines. It captures the lookup pointer itself, so the wait
    // does not have to go through this object.
    m_kaartTaak.start([zelf, lookup, id](Token token) -> QCoro::Task<> {
        if (lookup) {
            auto wacht = lookup->verstuurd(verzoekVoorKaart);
            co_await wacht;
        }
        if (!zelf || geannuleerd(token))
            co_return;
        // If the call was answered during the wait, opgenomen has already decided about the panel;
        // if it ended, there is nothing to show. Only a line still ringing, not yet shown and not
        // competing with a shown call gets through.
        const auto lijn = zelf->m_lijnen.constFind(id);
        if (lijn == zelf->m_lijnen.constEnd() || lijn->staat != Lijn::Staat::overgaan || zelf->m_getoond == id
            || zelf->isInGesprek())
            co_return;
        zelf->toon(id);
    });
}

// Makes the line for an outgoing call. Unlike overgaan it shows the card at once, without waiting
// for the lookup's request to leave.
void CallCenter::kiezen(const ElevateEvent::Dialling& e)
{
    if (m_lijnen.contains(e.callID))
        return;
    // Counts numeric characters, so a plus sign or spaces add nothing: "112" has 3 and makes no
    // line, "+31 20 123" has 7 and does. Without a line, a later answer for this ID finds nothing
    // and is ignored.
    if (numeriekeTekens(e.number) < 7)
        return;
    Lijn lijn;
    lijn.id = e.callID;
    lijn.nummer = e.number;
    lijn.overgaanSinds = m_d.klok->nu();
    lijn.staat = Lijn::Staat::overgaan;
    lijn.profiel = plaatshouder(lijn.nummer, std::nullopt);
    lijn.uitgaand = true;
    zetLijn(lijn);
    zoekNaLeesbeurt(lijn.id);
    if (m_d.instellingen->toonUitgaand() && !isInGesprek())
        toon(lijn.id);
    print(QStringLiteral("[panel] uitgaand naar ") + ontsnapt(lijn.id));
}

// Moves a line to the in-call state and starts what belongs to it. The direction is read before
// the signal, and the iterator is not used after it, since a connected slot may change the map.
void CallCenter::opgenomen(const QString& id)
{
    auto it = m_lijnen.find(id);
    if (it == m_lijnen.end())
        return;
    const bool uitgaand = it->uitgaand;
    it->staat = Lijn::Staat::inGesprek;
    it->opgenomen = m_d.klok->nu();
    Q_EMIT lijnenGewijzigd();
    volgTips(id);
    // Tips and recording start before the display settings are looked at, so they also run for
    // calls whose panel is switched off.
    if (m_d.opname) {
        const Lijn lijn = m_lijnen.value(id);
        m_d.opname->start({lijn.id, lijn.nummer, lijn.uitgaand, lijn.opgenomen});
    }

    if (uitgaand ? !m_d.instellingen->toonUitgaand() : !m_d.instellingen->toonInkomend())
        return;
    // An answered incoming call takes the panel, even from another call. An outgoing one takes it
    // if it is already shown or if the shown line is not a call in progress.
    if (!uitgaand) {
        if (m_d.instellingen->geluid() && m_d.geluid)
            tinkVoor(id);
        toon(id);
    } else if (m_getoond == id || !isInGesprek()) {
        toon(id);
    }
    print(QStringLiteral("[panel] getoond voor ") + ontsnapt(id));
}

// The recording is stopped before the line is looked up, so a call without a line is covered too.
// A repeated end event then returns early and leaves the first end time standing.
void CallCenter::beeindigd(const QString& id)
{
    if (m_d.opname)
        m_d.opname->stop(id);
    auto it = m_lijnen.find(id);
    if (it == m_lijnen.end() || it->staat == Lijn::Staat::beeindigd)
        return;
    const Lijn::Staat vorige = it->staat;
    it->staat = Lijn::Staat::beeindigd;
    it->beeindigd = m_d.klok->nu();
    const bool uitgaand = it->uitgaand;
    Q_EMIT lijnenGewijzigd();

    // A call that was answered keeps its line, and its card closes after the delay. An unanswered
    // outgoing call does the same while the mouse is over its card. Any other unanswered call
    // disappears at once, with its card.
    if (vorige == Lijn::Staat::inGesprek) {
        if (m_getoond == id)
            planSluiten();
    } else if (uitgaand && m_getoond == id && m_d.panel && m_d.panel->muisErboven()) {
        planSluiten();
    } else {
        // The tasks go together with the line, so the two task maps hold no entry for a line that
        // no longer exists.
        m_taken.erase(id);
        m_tipTaken.erase(id);
        if (m_getoond == id) {
            annuleerSluiten();
            if (m_d.panel)
                m_d.panel->verberg();
        }
        // m_getoond may still name this line afterwards; huidige copes with that by returning
        // nothing.
        verwijderLijn(id);
    }
    ruimOp();
}

// Picks the label for the dialled number: the name, unless it starts with "Auto attendant", else
// the formatted number, else none. A known line gets it directly; otherwise it waits for overgaan.
void CallCenter::gekozen(const ElevateEvent::Dialled& e)
{
    std::optional<QString> label;
    if (e.name && !e.name->startsWith(QLatin1String("Auto attendant")))
        label = e.name;
    else if (e.number)
        label = mooiNummer(*e.number);

    auto it = m_lijnen.find(e.callID);
    if (it != m_lijnen.end()) {
        it->gekozen = label;
        Q_EMIT lijnenGewijzigd();
    } else if (label) {
        m_gekozenVooraf.insert(e.callID, *label);
    }
    // Labels of calls that never ring here would pile up. The 21st empties the whole map, itself
    // included.
    if (m_gekozenVooraf.size() >= maxGekozenVooraf)
        m_gekozenVooraf.clear();
}

void CallCenter::tinkVoor(const QString& id)
{
    // One sound for the answered call still in progress once the events in
    // hand are handled: a backlog of answered calls gives one, and a call
    // that was over before the app read it gives none.
    m_tinkVoor = id;
    naLeesbeurt();
}

void CallCenter::zoekNaLeesbeurt(const QString& id)
{
    // A line that is gone again before the read is done (a backlog of calls
    // read at once) costs no lookup.
    m_zoekStraks.append(id);
    naLeesbeurt();
}

void CallCenter::naLeesbeurt()
{
    if (m_naLeesbeurtGepland)
        return;
    // One flag covers all waiting work: whoever comes first posts the pass, later callers join it.
    // It runs when control is back in the event loop, and clears the flag first so that work added
    // during the pass gets a pass of its own.
    m_naLeesbeurtGepland = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_naLeesbeurtGepland = false;
            // The list is taken out before the loop, so an ID added meanwhile goes to the next
            // pass and does not change the list being walked.
            for (const QString& id : std::exchange(m_zoekStraks, {}))
                if (m_lijnen.contains(id))
                    zoek(id);
            // This comes after the lookups, because the card waits for a request that they have to
            // start.
            if (const auto id = std::exchange(m_toonStraks, std::nullopt))
                toonNaVerzoek(*id);
            if (const auto seconden = std::exchange(m_sluitStraks, std::nullopt))
                m_sluitTaak.start([this, s = *seconden](Token token) { return sluitNaWachten(s, token); });
            // tinkVoor is called only when there is a sound service, so it is used here without a
            // null check.
            if (const auto voor = std::exchange(m_tinkVoor, std::nullopt)) {
                auto it = m_lijnen.constFind(*voor);
                if (it != m_lijnen.constEnd() && it->staat == Lijn::Staat::inGesprek)
                    m_d.geluid->speel(QStringLiteral("Tink"));
            }
        },
        Qt::QueuedConnection);
}

std::optional<Lijn> CallCenter::huidige() const
{
    if (!m_getoond)
        return std::nullopt;
    auto it = m_lijnen.constFind(*m_getoond);
    if (it == m_lijnen.constEnd())
        return std::nullopt;
    return *it;
}

// Looks at the shown line alone: a call in progress behind another card does not count. Demo lines
// are left out, so a demo does not keep a real call off the panel.
bool CallCenter::isInGesprek() const
{
    const auto lijn = huidige();
    return lijn && !lijn->isDemo() && lijn->staat == Lijn::Staat::inGesprek;
}

bool CallCenter::heeftLaatste() const
{
    return std::any_of(m_lijnen.begin(), m_lijnen.end(), [](const Lijn& l) { return l.opgenomen.has_value(); });
}

// Shows the answered line that began ringing last, whatever the order of answering. If A rang at
// 10:00 and was answered at 10:05, and B rang at 10:02 and was answered at 10:03, B is shown.
void CallCenter::toonLaatste()
{
    const Lijn* laatste = nullptr;
    for (const Lijn& l : m_lijnen) {
        if (l.opgenomen && (!laatste || l.overgaanSinds > laatste->overgaanSinds))
            laatste = &l;
    }
    if (laatste)
        toon(laatste->id);
}

void CallCenter::zetLijn(const Lijn& lijn)
{
    m_lijnen.insert(lijn.id, lijn);
    Q_EMIT lijnenGewijzigd();
}

void CallCenter::verwijderLijn(const QString& id)
{
    if (!m_lijnen.remove(id))
        return;
    Q_EMIT lijnenGewijzigd();
    weggehaald(1);
}

void CallCenter::weggehaald(int lijnen)
{
    // A backlog read at once (hundreds of calls) leaves the heap large once its
    // lines and their lookups are gone; give that back when the burst is over.
    m_weggehaald += lijnen;
    // Removals add up until they reach 100. With 300 lines removed in a burst, the 100th starts
    // the wait and the other 200 only raise the count while it runs.
    if (m_weggehaald < geheugenNaLijnen || m_geheugenTaak.loopt())
        return;
    Klok* klok = m_d.klok;
    QPointer<CallCenter> zelf(this);
    m_geheugenTaak.start([klok, zelf](Token token) -> QCoro::Task<> {
        auto wacht = klok->slaap(geheugenNaRust, token);
        if (!co_await wacht || !zelf)
            co_return;
        zelf->m_weggehaald = 0;
        Geheugen::geefTerug();
    });
}

void CallCenter::toon(const QString& id)
{
    print(QStringLiteral("[panel] toon ") + ontsnapt(id));
    // A delay planned for the previous card must not hide this one.
    annuleerSluiten();
    if (!id.startsWith(QLatin1String("demo-"))) {
        bool weg = false;
        // A real line clears the demo lines away; showing a demo line leaves the others in place.
        // erase() returns the next iterator, so the loop advances itself only when it keeps a
        // line.
        for (auto it = m_lijnen.begin(); it != m_lijnen.end();) {
            if (it->isDemo()) {
                it = m_lijnen.erase(it);
                weg = true;
            } else {
                ++it;
            }
        }
        if (weg)
            Q_EMIT lijnenGewijzigd();
    }
    // The ID is set and announced before the panel opens, so the panel's readers already find the
    // new line.
    m_getoond = id;
    Q_EMIT getoondGewijzigd();
    if (m_d.panel)
        m_d.panel->toon();
}

// Starts or restarts the lookup of one line. Number and name are copied first, because the line
// may be removed while the lookup is still running.
void CallCenter::zoek(const QString& id)
{
    auto it = m_lijnen.constFind(id);
    if (it == m_lijnen.constEnd() || !m_d.lookup)
        return;
    const QString nummer = it->nummer;
    const std::optional<QString> naam = it->elevateNaam;
    QPointer<CallCenter> zelf(this);
    LookupDienst* lookup = m_d.lookup;
    m_taken[id].start([zelf, lookup, id, nummer, naam](Token token) -> QCoro::Task<> {
        // A lookup that a newer one replaced publishes nothing more: its token
        // is cancelled the moment the new one starts.
        auto publiceer = [zelf, id, token](const CallerProfile& profiel) {
            if (!zelf || geannuleerd(token))
                return;
            auto lijn = zelf->m_lijnen.find(id);
            if (lijn == zelf->m_lijnen.end())
                return;
            // The line keeps no more of a text than its card can show.
            lijn->profiel = Tekstgrens::ingekort(profiel);
            Q_EMIT zelf->lijnenGewijzigd();
        };
        auto taak = lookup->run(nummer, naam, publiceer, token);
        co_await taak;
    });
}

// An entry in m_tipTaken means this line already has a poll; pollTips erases it when it ends by
// itself, after which a new one may start. Demo lines get their tips from voerDemoTips instead.
void CallCenter::volgTips(const QString& id)
{
    if (m_tipTaken.count(id) || !m_d.tips || m_d.tips->uit() || id.startsWith(QLatin1String("demo-")))
        return;
    // The poll checks a weak pointer after every wait, so it may start from `this`.
    m_tipTaken[id].start([this, id](Token token) { return pollTips(id, token); });
}

// Asks for tips on the newest conversation in the line's profile, about every 2.5 seconds, until
// the line ends or goes, the service is off or unlinked, or the token is cancelled. ID and token
// are taken by value, so they live as long as the coroutine.
QCoro::Task<> CallCenter::pollTips(QString id, Token token)
{
    QPointer<CallCenter> zelf(this);
    // The loop condition runs before the weak pointer is checked, so it needs its own copies of
    // these pointers.
    Klok* klok = m_d.klok;
    TipsDienst* dienst = m_d.tips;
    QSet<QString> geenToegang;
    std::optional<QString> laatstGevraagd;
    std::optional<QString> cursor;

    while (!geannuleerd(token) && !dienst->uit() && dienst->isGekoppeld()) {
        if (!zelf)
            co_return;
        auto it = zelf->m_lijnen.constFind(id);
        if (it == zelf->m_lijnen.constEnd())
            break;
        // A copy, because the map may change during the request. The state dates from before the
        // request: a call that ends meanwhile gets one more round, which fetches the last tips.
        const Lijn lijn = *it;
        const Lijn::Staat staat = lijn.staat;

        if (!lijn.profiel.gesprekken.isEmpty()) {
            const Gesprek& nieuwste = lijn.profiel.gesprekken.first();
            // The conversation must have begun less than 30 minutes before the answer: for a call
            // answered at 14:00, after 13:30. An older one belongs to an earlier contact.
            const QDateTime grens = lijn.opgenomen.value_or(klok->nu()).addSecs(-tipsVenster);
            if (nieuwste.begin > grens && !geenToegang.contains(nieuwste.id)) {
                // The cursor is a position within one conversation, so a newer conversation starts
                // without one.
                if (laatstGevraagd != nieuwste.id) {
                    laatstGevraagd = nieuwste.id;
                    cursor.reset();
                }
                auto verzoek = dienst->haal(nieuwste.id, cursor, token);
                const GespreksTips::Antwoord antwoord = co_await verzoek;
                if (const auto* tips = std::get_if<GespreksTips::Tips>(&antwoord)) {
                    if (zelf)
                        zelf->voegToe(tips->tips, id);
                    if (tips->tot)
                        cursor = tips->tot;
                } else if (std::holds_alternative<GespreksTips::GeenToegang>(antwoord)) {
                    // This conversation is not asked for again, but the poll goes on, since the
                    // lookup may still bring in a newer one.
                    geenToegang.insert(nieuwste.id);
                } else if (std::holds_alternative<GespreksTips::Mislukt>(antwoord)) {
                    // After a failure the next try comes after 10 seconds, and `continue` skips
                    // the usual pause. A line that had already ended is not retried.
                    if (staat == Lijn::Staat::beeindigd)
                        break;
                    co_await klok->slaap(tipsPauzeNaFout, token);
                    continue;
                }
            }
        }
        if (staat == Lijn::Staat::beeindigd)
            break;
        co_await klok->slaap(tipsPauze, token);
    }
    // A cancelled run leaves the map alone, as the entry may be gone or belong to a newer run.
    if (zelf && !geannuleerd(token))
        zelf->m_tipTaken.erase(id);
}

// Adds the tips whose ID is not yet on the line. With a and b present, an answer of b and c adds c
// and signals once; an answer with nothing new signals nothing.
void CallCenter::voegToe(const QList<Tip>& tips, const QString& aan)
{
    auto it = m_lijnen.find(aan);
    if (it == m_lijnen.end())
        return;
    QSet<QString> bekend;
    for (const Tip& t : it->tips)
        bekend.insert(t.id);
    QList<Tip> nieuw;
    for (const Tip& t : tips)
        if (!bekend.contains(t.id))
            nieuw.append(Tekstgrens::ingekort(t));
    if (nieuw.isEmpty())
        return;
    it->tips.append(nieuw);
    Q_EMIT lijnenGewijzigd();
    print(QStringLiteral("[tips] ") + QString::number(nieuw.size()) + QStringLiteral(" nieuw voor ") + ontsnapt(aan));
}

// The delay can be in two places: still waiting for the end of the events in hand, or already
// running. Both are cancelled.
void CallCenter::annuleerSluiten()
{
    m_sluitStraks.reset();
    if (auto t = m_sluitTaak.token())
        t->annuleer();
}

void CallCenter::planSluiten()
{
    annuleerSluiten();
    const int seconden = m_d.instellingen->sluitNaSeconden();
    // A setting below 1 means no auto-hide; a delay planned earlier has been cancelled by then.
    if (seconden < 1)
        return;
    // The wait starts once the events in hand are handled: in a backlog read
    // at once, the next line shown cancels it before it costs anything.
    m_sluitStraks = seconden;
    naLeesbeurt();
}

QCoro::Task<> CallCenter::sluitNaWachten(int seconden, Token token)
{
    QPointer<CallCenter> zelf(this);
    Klok* klok = m_d.klok;
    co_await klok->slaap(std::chrono::seconds(seconden), token);
    if (geannuleerd(token) || !zelf)
        co_return;
    // With the mouse over the panel the full delay starts again. At 10 seconds the check comes
    // after 10, 20 and so on, so the panel may stay a while after the mouse has left.
    if (zelf->m_d.panel && zelf->m_d.panel->muisErboven()) {
        zelf->planSluiten();
        co_return;
    }
    zelf->annuleerSluiten();
    if (zelf->m_d.panel)
        zelf->m_d.panel->verberg();
}

// Keeps the five ended lines that began ringing last, plus the shown one if it is older. With
// eight ended lines, the three oldest go, or two of them if the third is on the panel.
void CallCenter::ruimOp()
{
    QList<const Lijn*> beeindigd;
    for (const Lijn& l : m_lijnen)
        if (l.staat == Lijn::Staat::beeindigd)
            beeindigd.append(&l);
    if (beeindigd.size() <= bewaardeBeeindigd)
        return;
    std::stable_sort(beeindigd.begin(), beeindigd.end(),
                     [](const Lijn* a, const Lijn* b) { return a->overgaanSinds > b->overgaanSinds; });
    // IDs are collected before anything is removed, because the sorted pointers point into the
    // map.
    QStringList weg;
    for (qsizetype i = bewaardeBeeindigd; i < beeindigd.size(); ++i)
        if (beeindigd[i]->id != m_getoond)
            weg.append(beeindigd[i]->id);
    for (const QString& id : weg) {
        m_lijnen.remove(id);
        m_taken.erase(id);
        m_tipTaken.erase(id);
    }
    if (weg.isEmpty())
        return;
    Q_EMIT lijnenGewijzigd();
    weggehaald(int(weg.size()));
}

// Puts a made-up line on the panel. The "demo-" prefix of its ID is what toon and volgTips test to
// tell it from a real call.
void CallCenter::demo(Lijn::Staat staat, std::optional<CallerProfile> profiel, QList<Tip> tips)
{
    const QDateTime nu = m_d.klok->nu();
    const Lijn lijn = DemoData::lijn(nieuweGesprekId(QStringLiteral("demo-"), 6), staat,
                                     profiel ? std::move(*profiel) : DemoData::profiel(true, nu), nu, 50);
    zetLijn(lijn);
    toon(lijn.id);
    if (staat == Lijn::Staat::beeindigd)
        planSluiten();
    if (!tips.isEmpty()) {
        // Not kept anywhere: it cannot be cancelled and ends by itself.
        voerDemoTips(lijn.id, std::move(tips));
    }
}

// Adds the tips one by one: three of them appear after 1.5, 3 and 4.5 seconds. If the line is gone
// by then, voegToe ignores them and the loop simply runs out.
QCoro::Task<> CallCenter::voerDemoTips(QString id, QList<Tip> tips)
{
    QPointer<CallCenter> zelf(this);
    Klok* klok = m_d.klok;
    for (const Tip& tip : tips) {
        co_await klok->slaap(demoTipPauze);
        if (!zelf)
            co_return;
        zelf->voegToe({tip}, id);
    }
}
