#include "service/CallerLookup.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

#include <algorithm>
#include <coroutine>
#include <memory>
#include <variant>

using namespace std::chrono_literals;

namespace {

constexpr qint64 zoekVenster = 2'592'000; // seconds: 30 days
constexpr int paginaGrootte = 50;
constexpr int maxPaginas = 6;
constexpr qint64 ververVenster = 7200; // seconds
constexpr auto ververPauze = 4s;
constexpr int maxCycli = 30;
// Cycles while nothing is found and no summary is awaited.
constexpr int maxCycliZonderGesprek = 4;
constexpr qint64 recent = 1800; // seconds since a conversation's begin
constexpr qint64 dag = 86'400;
constexpr int gescandMax = 30;

// A step that went through. (Not std::monostate: a QCoro task keeps its own
// monostate beside the result and would take a co_returned one for "no result".)
struct Gedaan {};
using Stap = VelmorClient::Uitkomst<Gedaan>;
using Publiceer = CallerLookup::Publiceer;

QString tijdstip(const QDateTime& t) { return t.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'")); }

bool isZoeken(const CallerProfile& p) { return std::holds_alternative<CallerProfile::Zoeken>(p.status); }

// The newest conversation is recent and its summary is still being written.
bool wachtOpSamenvatting(const CallerProfile& p, const QDateTime& nu)
{
    const auto laatste = p.laatste();
    if (!laatste)
        return false;
    // A begin in the future counts as recent too.
    return laatste->begin.secsTo(nu) < recent && !laatste->samenvatting;
}

// One page of "lijst_gesprekken": its conversations in the service's order,
// and the cursor of the next page. Read where the client reads the answer,
// on a thread of the pool when it is large.
struct Pagina {
    QList<Gesprek> gesprekken;
    std::optional<qint64> volgende;
};

Pagina leesPagina(const QJsonValue& antwoord)
{
    const QJsonObject object = antwoord.toObject();
    Pagina pagina;
    for (const QJsonValue& v : objectenLijst(object.value(QLatin1String("gesprekken"))).value_or(QJsonArray()))
        if (auto g = Gesprek::lees(v))
            pagina.gesprekken.append(std::move(*g));
    pagina.volgende = geheelGetal(object.value(QLatin1String("volgende")));
    return pagina;
}

QList<Gesprek> vanDezeLijn(const QList<Gesprek>& gesprekken, const QString& nummer)
{
    QList<Gesprek> uit;
    for (const Gesprek& g : gesprekken)
        if (CallerLookup::zelfdeNummer(g.nummer, nummer))
            uit.append(g);
    return uit;
}

QJsonObject lijstArgumenten(const QDateTime& van)
{
    return QJsonObject{{QStringLiteral("van"), tijdstip(van)}, {QStringLiteral("limiet"), paginaGrootte}};
}

template <typename T>
std::optional<Stap> fout(const VelmorClient::Uitkomst<T>& uitkomst)
{
    if (const auto* f = std::get_if<VelmorClient::Fout>(&uitkomst))
        return *f;
    if (std::holds_alternative<VelmorClient::Geannuleerd>(uitkomst))
        return VelmorClient::Geannuleerd{};
    return std::nullopt;
}

// ---- CRM lookups ---------------------------------------------------------------

// What the lookups of one run have found so far. The lookups and the collector
// share it, so a run that ends first leaves them nothing to dangle from.
struct CrmOogst {
    QList<Veld> velden;
    qsizetype open = 0;
    std::coroutine_handle<> wachter;
};

struct WachtOpOogst {
    std::shared_ptr<CrmOogst> oogst;
    bool await_ready() const noexcept { return oogst->open == 0; }
    void await_suspend(std::coroutine_handle<> h) noexcept { oogst->wachter = h; }
    void await_resume() const noexcept {}
};

QCoro::Task<> zoekInCrm(std::shared_ptr<CrmOogst> oogst, QPointer<VelmorClient> client, QString token, QString cli,
                        Token annulering)
{
    if (client) {
        auto vragen = client->callerLookup(token, cli, annulering);
        const std::optional<QJsonObject> record = co_await vragen;
        // A CRM may echo what it was asked with (a link carrying the lookup
        // token): the reader scrubs every value.
        if (record)
            oogst->velden.append(leesVelden(*record, Veld::crm));
    }
    if (--oogst->open == 0)
        if (auto wachter = std::exchange(oogst->wachter, {}))
            wachter.resume();
}

// The fields of all sources, in the order in which their lookups answer.
QCoro::Task<QList<Veld>> crmVelden(QPointer<VelmorClient> client, QStringList tokens, QString cli, Token annulering)
{
    auto oogst = std::make_shared<CrmOogst>();
    oogst->open = tokens.size();
    for (const QString& token : tokens)
        zoekInCrm(oogst, client, token, cli, annulering); // runs on by itself
    WachtOpOogst alles{oogst};
    co_await alles;
    co_return oogst->velden;
}

// ---- Conversations -------------------------------------------------------------

// The last 30 days, page by page; every page with matches is published.
QCoro::Task<Stap> zoekGesprekken(QPointer<VelmorClient> client, QDateTime nu, CallerProfile& p, Publiceer publiceer,
                                 Token token)
{
    const QJsonObject eerste = lijstArgumenten(nu.addSecs(-zoekVenster));
    QJsonObject argumenten = eerste;
    for (int paginaNr = 0;; ++paginaNr) {
        if (geannuleerd(token) || !client)
            co_return VelmorClient::Geannuleerd{};
        auto vragen = client->tool(QStringLiteral("lijst_gesprekken"), argumenten, leesPagina, token);
        const VelmorClient::Uitkomst<Pagina> uitkomst = co_await vragen;
        if (const auto f = fout(uitkomst))
            co_return *f;
        if (!client)
            co_return VelmorClient::Geannuleerd{};
        const Pagina& pagina = std::get<Pagina>(uitkomst);

        const QList<Gesprek> treffers = vanDezeLijn(pagina.gesprekken, p.nummer);
        const bool eerderGevonden = !p.gesprekken.isEmpty();
        p.gesprekken.append(treffers);
        if (!eerderGevonden && !p.gesprekken.isEmpty()) {
            publiceer(p);
            auto ophalen = CallerLookup::details(*client, p.gesprekken.constFirst().id, token);
            const auto antwoord = co_await ophalen;
            if (!client)
                co_return VelmorClient::Geannuleerd{};
            // Any failure, a cancellation too, only leaves the details out.
            const auto* gelezen = std::get_if<std::optional<GesprekDetails>>(&antwoord);
            p.details = gelezen ? *gelezen : std::nullopt;
            publiceer(p);
        } else if (!treffers.isEmpty()) {
            publiceer(p);
        }

        if (!pagina.volgende)
            co_return Gedaan{};
        if (paginaNr + 1 < maxPaginas) {
            argumenten = eerste;
            if (*pagina.volgende > 0)
                argumenten.insert(QStringLiteral("cursor"), *pagina.volgende);
            continue;
        }
        // The last page allowed still announces more: the search reached as
        // far back as this page's oldest conversation. Kept within the window,
        // as a conversation without a begin dates from the year 1.
        if (pagina.gesprekken.isEmpty()) {
            p.gescandDagen = 1;
        } else {
            const qint64 dagen = pagina.gesprekken.constLast().begin.secsTo(nu) / dag;
            p.gescandDagen = int(std::clamp<qint64>(dagen, 1, gescandMax));
        }
        co_return Gedaan{};
    }
}

// One refresh cycle: the last two hours, then the newest conversation's
// details again (so a summary written meanwhile arrives). A conversation read
// again replaces its older copy; none is ever dropped.
QCoro::Task<Stap> verversRecent(QPointer<VelmorClient> client, QDateTime nu, CallerProfile& p, Token token)
{
    if (!client)
        co_return VelmorClient::Geannuleerd{};
    auto vragen = client->tool(QStringLiteral("lijst_gesprekken"), lijstArgumenten(nu.addSecs(-ververVenster)),
                               leesPagina, token);
    const VelmorClient::Uitkomst<Pagina> uitkomst = co_await vragen;
    if (const auto f = fout(uitkomst))
        co_return *f;
    if (!client)
        co_return VelmorClient::Geannuleerd{};

    const QList<Gesprek> treffers = vanDezeLijn(std::get<Pagina>(uitkomst).gesprekken, p.nummer);
    if (!treffers.isEmpty()) {
        QList<Gesprek> lijst = treffers;
        for (const Gesprek& g : std::as_const(p.gesprekken))
            if (std::none_of(treffers.begin(), treffers.end(), [&g](const Gesprek& t) { return t.id == g.id; }))
                lijst.append(g);
        std::stable_sort(lijst.begin(), lijst.end(),
                         [](const Gesprek& a, const Gesprek& b) { return a.begin > b.begin; });
        p.gesprekken = lijst;
    }
    if (p.gesprekken.isEmpty())
        co_return Gedaan{};
    auto ophalen = CallerLookup::details(*client, p.gesprekken.constFirst().id, token);
    const auto antwoord = co_await ophalen;
    if (const auto f = fout(antwoord))
        co_return *f;
    p.details = std::get<std::optional<GesprekDetails>>(antwoord);
    co_return Gedaan{};
}

// ---- Numbers -------------------------------------------------------------------

struct Nummer {
    QString cijfers;
    // Country code and national number, when the number carries one.
    std::optional<QString> internationaal;
};

Nummer ontleed(const QString& tekst)
{
    const QString t = tekst.trimmed();
    const auto cijfersVan = [](const QString& s) {
        QString uit;
        for (const QChar c : s)
            if (c.isNumber())
                uit.append(c);
        return uit;
    };
    Nummer n{cijfersVan(t), std::nullopt};
    // "+31 (0)6 …": the trunk prefix between brackets is not dialled from abroad.
    const auto zonderNul = [&] { return cijfersVan(QString(t).remove(QStringLiteral("(0)"))); };
    if (t.startsWith(QLatin1Char('+')))
        n.internationaal = zonderNul();
    else if (n.cijfers.startsWith(QLatin1String("00")))
        n.internationaal = zonderNul().mid(2);
    else if (n.cijfers.startsWith(QLatin1Char('0')))
        n.internationaal = QStringLiteral("31") + n.cijfers.mid(1);
    return n;
}

} // namespace

namespace CallerLookup {

bool zelfdeNummer(const QString& a, const QString& b)
{
    const Nummer x = ontleed(a), y = ontleed(b);
    if (x.cijfers.size() < 7 || y.cijfers.size() < 7)
        return false;
    // The last 9 digits alone would take +33 6 12345678 for +31 6 12345678.
    if (x.internationaal && y.internationaal)
        return *x.internationaal == *y.internationaal;
    return x.cijfers.right(9) == y.cijfers.right(9);
}

QCoro::Task<VelmorClient::Uitkomst<std::optional<GesprekDetails>>> details(VelmorClient& client, QString gesprekId,
                                                                           Token token)
{
    return client.tool(
        QStringLiteral("gesprek_details"), QJsonObject{{QStringLiteral("gesprek_id"), gesprekId}},
        [](const QJsonValue& antwoord) { return antwoord.isObject() ? GesprekDetails::lees(antwoord) : std::nullopt; },
        std::move(token));
}

QCoro::Task<> run(VelmorClient& clientRef, Klok& klokRef, QString nummer, std::optional<QString> elevateNaam,
                  Publiceer publiceer, Token token)
{
    QPointer<VelmorClient> client(&clientRef);
    QPointer<Klok> klok(&klokRef);
    const auto voorbij = [&] { return geannuleerd(token) || !client || !klok; };

    CallerProfile p;
    p.status = CallerProfile::Zoeken{};
    p.nummer = nummer;
    p.elevateNaam = elevateNaam;
    publiceer(p);

    auto laden = client->laadGeheimen();
    co_await laden;
    if (voorbij())
        co_return;
    const QStringList tokens = client->lookupTokens();
    // The CRM lookups run beside the search; they stop with the run.
    auto crm = crmVelden(client, tokens, nummer, token);

    if (client->isGekoppeld()) {
        auto zoeken = zoekGesprekken(client, klok->nu(), p, publiceer, token);
        const Stap stap = co_await zoeken;
        if (std::holds_alternative<VelmorClient::Geannuleerd>(stap) || voorbij())
            co_return;
        if (const auto* f = std::get_if<VelmorClient::Fout>(&stap))
            p.status = CallerProfile::Fout{f->tekst};
    } else {
        p.status = CallerProfile::NietGekoppeld{};
    }

    // The card shows the conversations while the CRM lookups still run.
    if (!p.gesprekken.isEmpty() && isZoeken(p) && !tokens.isEmpty()) {
        p.status = CallerProfile::Klaar{};
        p.samenvattingWachten = wachtOpSamenvatting(p, klok->nu());
        publiceer(p);
    }

    const QList<Veld> velden = co_await crm;
    if (voorbij())
        co_return;
    p.crm = velden;
    if (isZoeken(p))
        p.status = CallerProfile::Klaar{};
    p.samenvattingWachten = wachtOpSamenvatting(p, klok->nu());
    publiceer(p);

    if (!client->isGekoppeld() || !std::holds_alternative<CallerProfile::Klaar>(p.status))
        co_return;
    if (wachtOpSamenvatting(p, klok->nu()) || p.gesprekken.isEmpty()) {
        for (int cyclus = 0;; ++cyclus) {
            auto pauze = klok->slaap(ververPauze, token);
            co_await pauze;
            if (voorbij())
                co_return;
            auto verversen = verversRecent(client, klok->nu(), p, token);
            const Stap stap = co_await verversen;
            if (std::holds_alternative<VelmorClient::Geannuleerd>(stap) || voorbij())
                co_return;
            // A failed cycle publishes nothing; what it changed goes out with the next.
            if (std::holds_alternative<Gedaan>(stap)) {
                p.samenvattingWachten = wachtOpSamenvatting(p, klok->nu());
                publiceer(p);
            }
            if (cyclus + 1 == maxCycli)
                break;
            const bool zonderGesprek = p.gesprekken.isEmpty() && cyclus + 1 < maxCycliZonderGesprek;
            if (!wachtOpSamenvatting(p, klok->nu()) && !zonderGesprek)
                break;
        }
    }
    if (p.samenvattingWachten) {
        p.samenvattingWachten = false;
        publiceer(p);
    }
}

QCoro::Task<> run(QString nummer, std::optional<QString> elevateNaam, Publiceer publiceer, Token token)
{
    return run(VelmorClient::shared(), Klok::systeem(), std::move(nummer), std::move(elevateNaam), std::move(publiceer),
               std::move(token));
}

} // namespace CallerLookup
