/*
 * Runs the OAuth sign-in and keeps the tokens that come out of it. A sign-in goes through
 * `voerFlowUit`: listener, client registration when no id is stored, browser, callback, code
 * exchange, then `bewaar` puts the tokens in memory, vault and settings. Callers then ask
 * `geldigToken`, which serves the held token, the vault's copy, or a refresh shared by everyone
 * waiting. Network traffic goes through `post`, and static readers turn the answers into values or
 * failures. Code after a `co_await` may find the object destroyed, the flow replaced or the
 * session changed, so `QPointer`, `m_flow` and `m_sessie` are checked before state is touched
 * again.
 */
#include "service/VelmorOAuth.h"

#include "base/Adressen.h"
#include "base/Geheimen.h"
#include "base/Instellingen.h"
#include "base/Signaal.h"
#include "platform/Workspace.h"
#include "service/Antwoordgrens.h"
#include "service/Kluis.h"
#include "service/LoopbackServer.h"
#include "service/Tekstgrens.h"
#include "service/VelmorClient.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QQmlEngine>
#include <QRandomGenerator>
#include <QSysInfo>

#include <cmath>
#include <coroutine>
#include <vector>

const QString VelmorOAuth::scope = QStringLiteral("velmor.lezen");

namespace {

const QString geenVerbinding = QStringLiteral("Geen verbinding met Velmor");
const QString nietGekoppeld = QStringLiteral("Niet gekoppeld");
const QString afgesloten = QStringLiteral("Afgesloten");
const QString ingetrokken = QStringLiteral("De koppeling met Velmor is verlopen of ingetrokken. Koppel opnieuw.");
// Names of the vault entries. Renaming one makes tokens stored under the old name unfindable,
// which for the refresh token means signing in again.
const QString toegangSleutel = QStringLiteral("velmor-access");
const QString refreshSleutel = QStringLiteral("velmor-refresh");
const QString clientSleutel = QStringLiteral("velmorClientID");

// The URL-safe alphabet uses "-" and "_" for "+" and "/", and the "=" padding is dropped, so the
// result can stand in a query without escaping.
QString base64url(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// `n` bytes (a multiple of 4) from the system's secure source, base64url.
QString willekeurig(int n)
{
    // Filled as whole 32-bit words: for n = 48 that is 12 words, read back as 48 bytes and encoded
    // to 64 characters.
    std::vector<quint32> woorden(size_t(n / 4));
    QRandomGenerator::system()->fillRange(woorden.data(), qsizetype(woorden.size()));
    return base64url(QByteArray(reinterpret_cast<const char*>(woorden.data()), n));
}

// The S256 challenge of PKCE: the hash is taken over the verifier's text, not over the random
// bytes behind it. Its 32 bytes become 43 characters.
QString uitdaging(const QString& verifier)
{
    return base64url(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256));
}

// Everything but the unreserved characters escaped, "+" too: a form-decoding
// server reads a bare "+" as a blank.
QString procent(const QString& waarde) { return QString::fromLatin1(QUrl::toPercentEncoding(waarde)); }

QString paren(const QList<std::pair<QString, QString>>& lijst)
{
    QStringList delen;
    for (const auto& [naam, waarde] : lijst)
        delen << naam + QLatin1Char('=') + procent(waarde);
    return delen.join(QLatin1Char('&'));
}

// A missing key, a value that is not a string and an empty string all read as empty and give
// `anders`.
QString tekstOf(const QJsonObject& object, QLatin1String sleutel, const QString& anders)
{
    const QString tekst = object.value(sleutel).toString();
    return tekst.isEmpty() ? anders : Tekstgrens::getoond(tekst);
}

} // namespace

// One sign-in attempt, shared by `m_flow` and the coroutine running it. Cancelling lets go of
// `m_flow` only; the attempt lives on until its coroutine has noticed and returned.
struct VelmorOAuth::Flow {
    Token token = nieuwToken();
    QPointer<LoopbackServer> server;

    // The server is also a child of the VelmorOAuth object and may be gone already, hence the
    // check. `deleteLater` leaves the deletion to the event loop, so a flow that ends inside a
    // call from the server does not delete it under that call.
    ~Flow()
    {
        if (server) {
            server->stop();
            server->deleteLater();
        }
    }
};

// The refresh now running; every caller that needs a token meanwhile waits for
// its outcome.
struct VelmorOAuth::Verversing {
    std::optional<Toegang> uitkomst;
    std::vector<std::coroutine_handle<>> wachtend;

    void klaar(Toegang toegang)
    {
        // Stored before anyone is resumed: a resumed caller reads it, and a late one finds
        // `await_ready` true and does not suspend.
        uitkomst = std::move(toegang);
        // The list is taken out first, so a resumed coroutine cannot change the vector being
        // walked.
        for (auto h : std::exchange(wachtend, {}))
            h.resume();
    }

    // The awaiter shares ownership, so the outcome outlives `m_verversing` being reset. Each
    // waiter gets a copy, because several may read the same outcome.
    struct Wacht {
        std::shared_ptr<Verversing> verversing;
        bool await_ready() const { return verversing->uitkomst.has_value(); }
        void await_suspend(std::coroutine_handle<> h) { verversing->wachtend.push_back(h); }
        Toegang await_resume() const { return *verversing->uitkomst; }
    };
};

struct VelmorOAuth::Ontvangen {
    // `antwoord` covers error statuses and redirects too; judging the status is left to the
    // readers.
    enum class Soort { antwoord, geenVerbinding, geannuleerd };
    Soort soort = Soort::geenVerbinding;
    int status = 0;
    QJsonObject body; // empty when the body is not a JSON object
};

VelmorOAuth::VelmorOAuth(Instellingen& instellingen, Kluis& kluis, Workspace& workspace, QString uitgever, Klok& klok,
                         QObject* ouder)
    : OAuthBron(ouder), m_instellingen(instellingen), m_kluis(kluis), m_workspace(workspace),
      m_uitgever(std::move(uitgever)), m_klok(klok), m_net(new QNetworkAccessManager(this))
{
    // Qt would resend the body, refresh token included, to wherever a redirect points.
    m_net->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    // `post` still reads the status and body after `finished`, and deletes the reply itself.
    m_net->setAutoDeleteReplies(false);
    m_gekoppeld = m_instellingen.velmorOAuthGekoppeld();
    const double verloopt = m_instellingen.velmorAccessExp().value_or(0);
    // Converting a double that is NaN or out of range to an integer is undefined, hence the
    // bounds. The setting holds seconds: 1700000000.5 becomes 1700000000500 ms. A rejected or
    // absent value leaves 0, which counts as expired and leads to a refresh.
    if (std::isfinite(verloopt) && std::abs(verloopt) < 1e12)
        m_verlooptMs = qint64(verloopt * 1000);
    controleerEersteStart();
}

VelmorOAuth::~VelmorOAuth() = default;

VelmorOAuth& VelmorOAuth::shared()
{
    // Never deleted, so no destructor runs during static teardown at exit, when other singletons
    // may already be gone.
    static auto* oauth = new VelmorOAuth(Instellingen::shared(), Kluis::shared(), Workspace::systeem(),
                                         QString(Adressen::oauthUitgever));
    return *oauth;
}

VelmorOAuth* VelmorOAuth::create(QQmlEngine*, QJSEngine*)
{
    auto* oauth = &shared();
    // Without this the QML engine could take ownership and delete an object that C++ code still
    // uses.
    QQmlEngine::setObjectOwnership(oauth, QQmlEngine::CppOwnership);
    return oauth;
}

// Fills in the linked state when the settings have none yet, by looking for a refresh token in the
// vault. Once the state is recorded, later starts return at once.
void VelmorOAuth::controleerEersteStart()
{
    if (m_instellingen.heeft(QStringLiteral("velmorOAuthGekoppeld")))
        return;
    // The lambda captures nothing on purpose: the closure dies at the end of this statement, while
    // parameters are copied into the coroutine frame and survive its suspensions.
    [](QPointer<VelmorOAuth> zelf) -> QCoro::Task<> {
        auto lezen = zelf->m_kluis.lees(refreshSleutel);
        const Kluis::Lezing lezing = co_await lezen;
        // Only a definite answer is recorded: a locked keyring says nothing
        // about the sign-in, and the next start asks again. A sign-in or
        // sign-out in the meantime has recorded the state already.
        if (!zelf || std::holds_alternative<Kluis::Onleesbaar>(lezing)
            || zelf->m_instellingen.heeft(QStringLiteral("velmorOAuthGekoppeld")))
            co_return;
        const bool gevonden = std::holds_alternative<Kluis::Gevonden>(lezing);
        zelf->zetGekoppeld(gevonden);
        if (gevonden)
            Q_EMIT zelf->koppelingGewijzigd();
    }(this);
}

// The setting is written even when the value stays the same, so that a first "not linked" is
// recorded as well. The signal goes out only on a real change.
void VelmorOAuth::zetGekoppeld(bool waarde)
{
    m_instellingen.setVelmorOAuthGekoppeld(waarde);
    if (m_gekoppeld == waarde)
        return;
    m_gekoppeld = waarde;
    Q_EMIT gekoppeldGewijzigd();
}

void VelmorOAuth::zetFout(std::optional<QString> fout)
{
    if (m_fout == fout)
        return;
    m_fout = std::move(fout);
    Q_EMIT foutGewijzigd();
}

void VelmorOAuth::koppel()
{
    if (m_flow)
        return;
    auto flow = std::make_shared<Flow>();
    // Set before the coroutine starts, because `isHuidig` compares with it and a second call must
    // see a sign-in running.
    m_flow = flow;
    Q_EMIT bezigGewijzigd();
    zetFout(std::nullopt);
    [](QPointer<VelmorOAuth> zelf, std::shared_ptr<Flow> flow) -> QCoro::Task<> {
        auto uitvoeren = zelf->voerFlowUit(flow);
        const std::optional<OAuthFout> fout = co_await uitvoeren;
        // Cancelled, or replaced by a newer sign-in: that one owns the state now.
        if (!zelf || !zelf->isHuidig(flow))
            co_return;
        if (fout) {
            zelf->zetFout(fout->tekst);
        } else {
            zelf->zetGekoppeld(true);
            Q_EMIT zelf->naarVoren();
            Q_EMIT zelf->koppelingGewijzigd();
        }
        // Slots on the signals above may have deleted this object.
        if (zelf)
            zelf->beeindig(flow);
    }(this, flow);
}

// Ends the flow only if it is still the current one, so a late finisher cannot switch off `bezig`
// for a newer sign-in.
void VelmorOAuth::beeindig(const std::shared_ptr<Flow>& flow)
{
    if (!isHuidig(flow))
        return;
    // Reset before the signal, so that a slot reading `bezig` already gets false.
    m_flow.reset();
    if (flow->server)
        flow->server->stop();
    Q_EMIT bezigGewijzigd();
}

void VelmorOAuth::annuleer()
{
    if (!m_flow)
        return;
    // The local pointer keeps the flow and its token alive after `m_flow` is emptied, as both are
    // needed below.
    const std::shared_ptr<Flow> flow = std::exchange(m_flow, nullptr);
    if (flow->server)
        flow->server->stop();
    Q_EMIT bezigGewijzigd();
    zetFout(LoopbackServer::geannuleerd);
    // Last: aborting a request resumes the flow at once, and it must find itself cancelled.
    flow->token->annuleer();
}

// Gives nothing on success and the failure to show otherwise. It only reports: `koppel` sets the
// error, the linked state and the end of the flow.
QCoro::Task<std::optional<VelmorOAuth::OAuthFout>> VelmorOAuth::voerFlowUit(std::shared_ptr<Flow> flow)
{
    QPointer<VelmorOAuth> zelf(this);
    const Token token = flow->token;
    const OAuthFout weg{LoopbackServer::geannuleerd};
    // Asked after each suspension, before members are used. The order matters: `zelf` comes first,
    // and a server that has vanished counts as cancelled.
    auto af = [&] { return !zelf || geannuleerd(token) || !flow->server; };

    const QString uitgever = m_uitgever;
    // 48 bytes give a verifier of 64 characters, within the 43 to 128 that PKCE allows. It stays
    // in this coroutine until the code exchange; the browser sees only its hash.
    const QString verifier = willekeurig(48);
    const QString state = willekeurig(24);
    // The filter captures copies, not `this`, so it does not depend on this object's members or
    // thread. It is true only when `beoordeel` finds a code: a matching state with
    // error=access_denied gives false.
    flow->server = new LoopbackServer(
        m_klok,
        [state, uitgever](const QUrlQuery& query) {
            return std::holds_alternative<QString>(beoordeel(query, state, uitgever));
        },
        this);

    // The listener must run before the address is built, because its port is part of the redirect.
    auto starten = flow->server->start();
    const auto gestart = co_await starten;
    if (af())
        co_return weg;
    if (const auto* fout = std::get_if<LoopbackServer::Fout>(&gestart))
        co_return *fout;
    const QString redirect = QStringLiteral("http://127.0.0.1:%1/callback").arg(std::get<quint16>(gestart));

    QString client;
    // A client id is registered once and reused by later sign-ins, until the server rejects it.
    if (const auto opgeslagen = m_instellingen.velmorClientID()) {
        client = *opgeslagen;
    } else {
        auto registreren = registreer(token);
        const auto geregistreerd = co_await registreren;
        if (af())
            co_return weg;
        if (const auto* fout = std::get_if<OAuthFout>(&geregistreerd))
            co_return *fout;
        client = std::get<QString>(geregistreerd);
    }

    // The same resource goes into the authorization, the code exchange and later refreshes, so the
    // tokens are requested for one and the same service.
    const QString resource = uitgever + QStringLiteral("/mcp");
    std::optional<QUrl> adres = VelmorClient::adres(uitgever, QStringLiteral("/authorize"));
    if (!adres)
        co_return OAuthFout{geenVerbinding};
    // `paren` has already escaped the values, so the query is parsed strictly as encoded text.
    adres->setQuery(paren({
                        {QStringLiteral("response_type"), QStringLiteral("code")},
                        {QStringLiteral("client_id"), client},
                        {QStringLiteral("redirect_uri"), redirect},
                        {QStringLiteral("scope"), scope},
                        {QStringLiteral("state"), state},
                        {QStringLiteral("code_challenge"), uitdaging(verifier)},
                        {QStringLiteral("code_challenge_method"), QStringLiteral("S256")},
                        {QStringLiteral("resource"), resource},
                    }),
                    QUrl::StrictMode);
    // Waiting five minutes for a browser that never opened helps nobody, also
    // when the opener started and then gave up.
    const QString geenBrowser = QStringLiteral("De browser kon niet worden geopend");
    // The opener may report its failure after the flow has ended, so its callback holds a guarded
    // pointer instead of the flow.
    const QPointer<LoopbackServer> server = flow->server;
    if (!m_workspace.openAdres(*adres, [server, geenBrowser] {
            if (server)
                server->breekAf(geenBrowser);
        }))
        co_return OAuthFout{geenBrowser};

    auto wachten = flow->server->wachtOpCallback(wachtLimiet);
    const auto callback = co_await wachten;
    if (af())
        co_return weg;
    if (const auto* fout = std::get_if<LoopbackServer::Fout>(&callback))
        co_return *fout;

    // Judged a second time, now for the content: the filter gave only yes or no, while here the
    // code or the text of the refusal is needed.
    const auto oordeel = beoordeel(QUrlQuery(std::get<QUrl>(callback)), state, uitgever);
    if (const auto* weigering = std::get_if<Weigering>(&oordeel)) {
        // The stored id is of no use to this server any more; without it the next sign-in
        // registers afresh.
        if (weigering->vergeetClient)
            m_instellingen.verwijder(clientSleutel);
        co_return OAuthFout{weigering->tekst};
    }

    // The redirect must be the exact text sent in the authorization request, port included, and
    // the verifier must be the one behind its challenge.
    auto wisselen = tokenVerzoek(
        {
            {QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
            {QStringLiteral("code"), std::get<QString>(oordeel)},
            {QStringLiteral("redirect_uri"), redirect},
            {QStringLiteral("code_verifier"), verifier},
            {QStringLiteral("client_id"), client},
            {QStringLiteral("resource"), resource},
        },
        token);
    const TokenUitkomst uitkomst = co_await wisselen;
    if (af() || !isHuidig(flow))
        co_return weg;
    // A refused code leaves the session there is alone: only a refresh so answered ends it.
    if (const auto* fout = std::get_if<TokenFout>(&uitkomst))
        co_return OAuthFout{fout->tekst};
    // Raised before storing, so a refresh still under way for the previous session finds another
    // number and drops its answer instead of overwriting these tokens.
    ++m_sessie;
    bewaar(std::get<Tokens>(uitkomst));
    co_return std::nullopt;
}

// The checks run in a fixed order: state, issuer, error, code. A query with both an error and a
// code is therefore a refusal.
std::variant<QString, VelmorOAuth::Weigering> VelmorOAuth::beoordeel(const QUrlQuery& query, const QString& state,
                                                                     const QString& uitgever)
{
    // The first of a repeated item counts; an item without a value is the empty text.
    auto waarde = [&query](const char* naam) -> std::optional<QString> {
        const QString sleutel = QString::fromLatin1(naam);
        if (!query.hasQueryItem(sleutel))
            return std::nullopt;
        return query.queryItemValue(sleutel, QUrl::FullyDecoded);
    };
    // State and issuer first: until they match, the callback may come from
    // any web page, and nothing it says is believed.
    if (waarde("state") != state)
        return Weigering{QStringLiteral("Onverwacht antwoord (state klopt niet)")};
    // An absent issuer is accepted, but one that is present must equal `uitgever` character for
    // character.
    if (const auto iss = waarde("iss"); iss && *iss != uitgever)
        return Weigering{QStringLiteral("Antwoord van een onbekende server")};
    if (const auto fout = waarde("error")) {
        Weigering weigering;
        // Only these two errors are about the client itself; after any other the registration
        // stays.
        weigering.vergeetClient =
            *fout == QLatin1String("invalid_client") || *fout == QLatin1String("unauthorized_client");
        if (*fout == QLatin1String("access_denied"))
            weigering.tekst = QStringLiteral("Je hebt de koppeling geweigerd");
        else
            weigering.tekst = Geheimen::schoon(waarde("error_description").value_or(QString()));
        // The text falls back in steps: the description, then the error code, then a fixed
        // sentence. With error=server_error and no description, the code itself is shown, passed
        // through `Geheimen::schoon`.
        if (weigering.tekst.isEmpty())
            weigering.tekst = fout->isEmpty() ? QStringLiteral("Koppelen niet gelukt") : Geheimen::schoon(*fout);
        return weigering;
    }
    if (const auto code = waarde("code"))
        return *code;
    return Weigering{QStringLiteral("Geen code ontvangen")};
}

// Registers this installation as a public client, without a secret, and stores the id it gets.
QCoro::Task<std::variant<QString, VelmorOAuth::OAuthFout>> VelmorOAuth::registreer(Token annulering)
{
    QPointer<VelmorOAuth> zelf(this);
    const QString computer = QSysInfo::machineHostName();
    const QJsonObject aanvraag{
        {QStringLiteral("client_name"),
         QStringLiteral("Velmor Call (%1)").arg(computer.isEmpty() ? QStringLiteral("Linux") : computer)},
        // Without a port: the authorization and token requests carry the listener's.
        {QStringLiteral("redirect_uris"), QJsonArray{QStringLiteral("http://127.0.0.1/callback")}},
        {QStringLiteral("grant_types"),
         QJsonArray{QStringLiteral("authorization_code"), QStringLiteral("refresh_token")}},
        {QStringLiteral("response_types"), QJsonArray{QStringLiteral("code")}},
        {QStringLiteral("token_endpoint_auth_method"), QStringLiteral("none")},
    };
    auto sturen = post(QStringLiteral("/register"), "application/json",
                       QJsonDocument(aanvraag).toJson(QJsonDocument::Compact), verzoekLimiet, annulering);
    const Ontvangen ontvangen = co_await sturen;
    if (!zelf || ontvangen.soort == Ontvangen::Soort::geannuleerd || geannuleerd(annulering))
        co_return OAuthFout{LoopbackServer::geannuleerd};
    if (ontvangen.soort == Ontvangen::Soort::geenVerbinding)
        co_return OAuthFout{geenVerbinding};
    auto gelezen = leesRegistratie(ontvangen.status, ontvangen.body);
    // Stored at once, so a sign-in that fails further on does not cause another registration next
    // time.
    if (const auto* client = std::get_if<QString>(&gelezen))
        m_instellingen.zet(clientSleutel, *client);
    co_return gelezen;
}

std::variant<QString, VelmorOAuth::OAuthFout> VelmorOAuth::leesRegistratie(int status, const QJsonObject& body)
{
    const QJsonValue client = body.value(QLatin1String("client_id"));
    // Only 201 counts as registered; even a 200 with a client id is a failure.
    if (status != 201 || !client.isString())
        return OAuthFout{
            tekstOf(body, QLatin1String("error_description"), QStringLiteral("Registreren bij Velmor mislukt"))};
    return client.toString();
}

QCoro::Task<VelmorOAuth::TokenUitkomst> VelmorOAuth::tokenVerzoek(QList<std::pair<QString, QString>> lijst,
                                                                  Token annulering)
{
    // Taken before the suspension: after it this object may be gone, and a member read would go
    // through a dead `this`.
    Klok& klok = m_klok;
    auto sturen = post(QStringLiteral("/token"), "application/x-www-form-urlencoded", paren(lijst).toUtf8(),
                       verzoekLimiet, annulering);
    const Ontvangen ontvangen = co_await sturen;
    if (ontvangen.soort == Ontvangen::Soort::geannuleerd)
        co_return TokenFout{LoopbackServer::geannuleerd};
    if (ontvangen.soort == Ontvangen::Soort::geenVerbinding)
        co_return TokenFout{geenVerbinding};

    // The clock is read after the answer arrived, since the lifetime in the answer is counted from
    // that moment.
    co_return leesTokens(ontvangen.status, ontvangen.body, klok.nu().toMSecsSinceEpoch());
}

// Needs both status 200 and a string access token for success; everything else becomes a
// `TokenFout`.
VelmorOAuth::TokenUitkomst VelmorOAuth::leesTokens(int status, const QJsonObject& body, qint64 nuMs)
{
    const QJsonValue access = body.value(QLatin1String("access_token"));
    if (status == 200 && access.isString()) {
        Tokens tokens;
        tokens.access = access.toString();
        // Only a whole number counts; anything else means an hour.
        const double over = body.value(QLatin1String("expires_in")).toDouble(std::nan(""));
        // 120 received at 1000 ms expires at 121000 ms. Text such as "120", a fraction like 0.5 or
        // a value from 1e9 up is replaced by 3600. Zero and negative whole numbers pass and give a
        // token that is already expired.
        const bool geheel = std::isfinite(over) && std::trunc(over) == over && std::abs(over) < 1e9;
        tokens.verlooptMs = nuMs + qint64(geheel ? over : 3600) * 1000;
        if (const QJsonValue refresh = body.value(QLatin1String("refresh_token")); refresh.isString())
            tokens.refresh = refresh.toString();
        return tokens;
    }
    // Looked at whatever the status is. Only this error sets `ingetrokken`, on which `ververs`
    // clears the session; other failures leave it in place.
    if (body.value(QLatin1String("error")) == QLatin1String("invalid_grant"))
        return TokenFout{ingetrokken, true};
    return TokenFout{tekstOf(body, QLatin1String("error_description"), QStringLiteral("Token ophalen mislukt"))};
}

// Used after both a sign-in and a refresh. Memory is set first, so the new token can be used
// without waiting for the vault.
void VelmorOAuth::bewaar(const Tokens& tokens)
{
    m_accessToken = tokens.access;
    m_verlooptMs = tokens.verlooptMs;
    m_kluis.setAsync(tokens.access, toegangSleutel);
    // Kept in seconds with the milliseconds as a fraction; the constructor multiplies by 1000
    // again.
    m_instellingen.zet(QStringLiteral("velmorAccessExp"), double(tokens.verlooptMs) / 1000.0);
    // An answer without a refresh token keeps the stored one.
    if (tokens.refresh)
        m_kluis.setAsync(*tokens.refresh, refreshSleutel);
    zetGekoppeld(true);
}

// Tries the cheapest source first: the token in memory, then the vault, then a refresh. The vault
// is read only while the stored expiry is still good.
QCoro::Task<VelmorOAuth::Toegang> VelmorOAuth::geldigToken()
{
    QPointer<VelmorOAuth> zelf(this);
    Klok& klok = m_klok;
    auto nogGeldig = [&klok](qint64 verlooptMs) {
        // With the clock at 1000000 ms and a margin of 60 seconds, an expiry of 1060000 is already
        // too close and 1060001 is still good.
        return verlooptMs > klok.nu().toMSecsSinceEpoch() + std::chrono::milliseconds(marge).count();
    };

    // The usual case after a restart: the expiry came from the settings, but the token is not in
    // memory yet.
    if (!m_accessToken && nogGeldig(m_verlooptMs)) {
        const quint64 sessie = m_sessie;
        auto lezen = m_kluis.getAsync(toegangSleutel);
        const std::optional<QString> opgeslagen = co_await lezen;
        if (!zelf)
            co_return Fout{afgesloten};
        // During the read a sign-out, sign-in or refresh may have happened; the vault's older
        // value must not replace what that left behind.
        if (m_sessie == sessie && !m_accessToken)
            m_accessToken = opgeslagen;
    }
    // A copy: QCoro moves from an lvalue it is given, which would empty the
    // held token for the next call.
    if (m_accessToken && nogGeldig(m_verlooptMs))
        co_return QString(*m_accessToken);

    // One refresh at a time; whoever comes meanwhile gets its outcome.
    std::shared_ptr<Verversing> verversing = m_verversing;
    if (!verversing) {
        verversing = std::make_shared<Verversing>();
        // Published before the coroutine starts, because that may run to its end without
        // suspending and then has to find and clear this entry.
        m_verversing = verversing;
        [](QPointer<VelmorOAuth> zelf, std::shared_ptr<Verversing> verversing) -> QCoro::Task<> {
            auto verversen = zelf->ververs();
            const Toegang toegang = co_await verversen;
            // Cleared before the waiters are resumed, so one that asks again at once starts a new
            // refresh instead of getting the finished one.
            if (zelf && zelf->m_verversing == verversing)
                zelf->m_verversing.reset();
            // Also reached when the object is gone: without it the waiting callers would never
            // resume.
            verversing->klaar(toegang);
        }(zelf, verversing);
    }
    Verversing::Wacht wacht{verversing};
    const Toegang toegang = co_await wacht;
    co_return toegang;
}

// Does one refresh and gives the token or the reason there is none. `geldigToken` makes sure no
// two run at once.
QCoro::Task<VelmorOAuth::Toegang> VelmorOAuth::ververs()
{
    QPointer<VelmorOAuth> zelf(this);
    // Compared after each suspension, since a sign-out or new sign-in makes the token read here
    // obsolete.
    const quint64 sessie = m_sessie;
    auto lezen = m_kluis.lees(refreshSleutel);
    const Kluis::Lezing lezing = co_await lezen;
    if (!zelf)
        co_return Fout{afgesloten};
    if (m_sessie != sessie)
        co_return Fout{nietGekoppeld};
    // A locked keyring may well hold the token: keep the link, try again later.
    if (std::holds_alternative<Kluis::Onleesbaar>(lezing))
        co_return Fout{QStringLiteral("Kan de sleutelbos niet lezen")};
    const auto* refresh = std::get_if<Kluis::Gevonden>(&lezing);
    const std::optional<QString> client = m_instellingen.velmorClientID();
    if (!refresh || !client) {
        // Without them no refresh can ever work: say so everywhere.
        const bool was = m_gekoppeld;
        wis();
        if (was)
            Q_EMIT koppelingGewijzigd();
        co_return Fout{nietGekoppeld};
    }

    auto vragen = tokenVerzoek(
        {
            {QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
            {QStringLiteral("refresh_token"), refresh->waarde},
            {QStringLiteral("client_id"), *client},
            {QStringLiteral("resource"), m_uitgever + QStringLiteral("/mcp")},
        },
        {});
    const TokenUitkomst uitkomst = co_await vragen;
    if (!zelf)
        co_return Fout{afgesloten};
    // Signed out (or in anew) meanwhile: this answer belongs to a session that is gone.
    if (m_sessie != sessie)
        co_return Fout{nietGekoppeld};
    if (const auto* fout = std::get_if<TokenFout>(&uitkomst)) {
        // Only a revoked or expired grant ends the session. After a network failure or another
        // error the refresh token stays and a later call can try again.
        if (fout->ingetrokken)
            wis();
        co_return Fout{fout->tekst};
    }
    bewaar(std::get<Tokens>(uitkomst));
    // `bewaar` can emit a signal, and a slot that signs out would have emptied the token again.
    if (!m_accessToken)
        co_return Fout{QStringLiteral("Geen token ontvangen")};
    co_return QString(*m_accessToken);
}

// The token itself stays in memory, but an expiry of 0 never passes `nogGeldig`, so the next
// `geldigToken` refreshes.
void VelmorOAuth::markeerVerlopen() { m_verlooptMs = 0; }

// Clears the local session but keeps the client id for the next sign-in. Announcing it with
// `koppelingGewijzigd` is up to the caller.
void VelmorOAuth::wis()
{
    // Makes vault reads and token requests already under way recognise their result as outdated.
    ++m_sessie;
    m_accessToken.reset();
    m_verlooptMs = 0;
    m_kluis.setAsync(std::nullopt, toegangSleutel);
    m_kluis.setAsync(std::nullopt, refreshSleutel);
    zetGekoppeld(false);
}

// Signs out locally at once, also without a network; revoking the token at the server follows in
// the background.
void VelmorOAuth::ontkoppel()
{
    const std::optional<QString> client = m_instellingen.velmorClientID();
    // Asked before the entries are cleared; the vault answers in call order.
    auto lezen = m_kluis.getAsync(refreshSleutel);
    wis();
    Q_EMIT koppelingGewijzigd();
    // The running read is moved into the coroutine's frame, as the local variable ends with this
    // function.
    [](QPointer<VelmorOAuth> zelf, QCoro::Task<std::optional<QString>> lezen,
       std::optional<QString> client) -> QCoro::Task<> {
        const std::optional<QString> refresh = co_await lezen;
        if (!zelf || !refresh || !client)
            co_return;
        const QString body = QStringLiteral("token=") + procent(*refresh)
            + QStringLiteral("&token_type_hint=refresh_token&client_id=") + procent(*client);
        auto sturen =
            zelf->post(QStringLiteral("/revoke"), "application/x-www-form-urlencoded", body.toUtf8(), intrekLimiet, {});
        // The result is ignored: the local tokens are cleared whatever the server answers.
        co_await sturen;
    }(this, std::move(lezen), client);
}

// Sends one form or JSON body and waits for an answer, the time limit or a cancellation. It
// reports only how the exchange ended; the meaning of status and body is for the callers.
QCoro::Task<VelmorOAuth::Ontvangen> VelmorOAuth::post(QString pad, QByteArray type, QByteArray body,
                                                      std::chrono::seconds limiet, Token annulering)
{
    // An already cancelled token emits no further signal to rely on, so it is checked before
    // anything is sent.
    if (geannuleerd(annulering))
        co_return Ontvangen{Ontvangen::Soort::geannuleerd};
    const std::optional<QUrl> adres = VelmorClient::adres(m_uitgever, pad);
    if (!adres)
        co_return Ontvangen{Ontvangen::Soort::geenVerbinding};
    QNetworkRequest verzoek(*adres);
    verzoek.setRawHeader("Content-Type", type);
    verzoek.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    Klok& klok = m_klok;
    QPointer<QNetworkReply> reply = m_net->post(verzoek, body);
    WachtOpSignaal klaar(reply.data(), &QNetworkReply::finished);
    const std::shared_ptr<const bool> teGroot = Antwoordgrens::bewaak(reply, Antwoordgrens::dienst);
    // Aborting also ends in `finished`, so this flag is what tells a timeout from an ordinary end.
    // It is shared because the timer's callback may outlive this frame.
    auto verlopen = std::make_shared<bool>(false);
    const quint64 wekker = klok.plan(limiet, [verlopen, reply] {
        *verlopen = true;
        if (reply)
            reply->abort();
    });
    // The reply is the context object, so the connection disappears with it. `abort` emits
    // `finished` directly, which resumes this coroutine from within the cancellation.
    if (annulering)
        connect(annulering.get(), &Annulering::geannuleerd, reply, [reply] { reply->abort(); });

    co_await klaar;
    // Through the local reference, not `m_klok`: this object may have been destroyed during the
    // wait. The same goes for the reply, checked next.
    klok.schrap(wekker);
    if (!reply)
        co_return Ontvangen{Ontvangen::Soort::geenVerbinding};
    reply->deleteLater();
    // Comes before the other outcomes, because an aborted reply would otherwise pass for a lost
    // connection.
    if (geannuleerd(annulering))
        co_return Ontvangen{Ontvangen::Soort::geannuleerd};
    // A status means the service answered, a redirect or an error status included.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // An answer too large to be one is read as one without a usable body.
    if (*teGroot)
        co_return Ontvangen{Ontvangen::Soort::antwoord, 0, {}};
    if (*verlopen || !status.isValid())
        co_return Ontvangen{Ontvangen::Soort::geenVerbinding};
    // A body that is not a JSON object becomes an empty one. The status is kept, so a 502 with an
    // HTML page ends in the reader's own default sentence.
    co_return Ontvangen{Ontvangen::Soort::antwoord, status.toInt(), QJsonDocument::fromJson(reply->readAll()).object()};
}
