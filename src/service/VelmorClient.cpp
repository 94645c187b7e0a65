/*
 * Sends MCP tool calls and caller lookups over HTTP and reduces each answer to JSON, a failure
 * text, a cancellation or, for a lookup, nothing. A tool call goes from tool to vraag, which
 * settles the credential and builds the message, then to stuur, which runs the request; gelezen
 * hands the raw status and body to leesToolAntwoord. callerLookup shares stuur but has its own
 * reader, leesLookup. These calls are coroutines, so the client can be destroyed while one waits:
 * what is needed after a wait is held in locals or checked through a QPointer. POSTs share the
 * counter m_teVersturen, on which verstuurd waits.
 */
#include "service/VelmorClient.h"

#include "base/Adressen.h"
#include "base/Geheimen.h"
#include "base/Instellingen.h"
#include "base/Log.h"
#include "base/Signaal.h"
#include "service/Antwoordgrens.h"
#include "service/Kluis.h"
#include "service/OAuthBron.h"
#include "service/Tekstgrens.h"
#include "service/VelmorOAuth.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

namespace {

const QString geenVerbinding = QStringLiteral("Geen verbinding met Velmor");
const QString onverwacht = QStringLiteral("Onverwacht antwoord van Velmor");

// Nothing for empty bytes, malformed JSON or a top-level array, so callers have a single case to
// handle for everything that is not an object.
std::optional<QJsonObject> alsObject(const QByteArray& bytes)
{
    QJsonParseError fout;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &fout);
    if (fout.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

// The service's own text of a failure, as the card or a window may show
// it: cut to a paragraph first, and only that part scrubbed, so that an
// error of megabytes costs what a short one does wherever it goes next.
VelmorClient::Fout dienstFout(const QString& tekst) { return VelmorClient::Fout{Tekstgrens::getoond(tekst)}; }

// From this size on an answer is read on a thread of the pool: Qt reads the
// escaped text of a tool's answer at some 20 ms a megabyte, and the GUI
// thread has to keep up with the softphone meanwhile.
constexpr qsizetype grootAntwoord = 256 * 1024;

// Reads a text/event-stream answer as it arrives and keeps the JSON-RPC
// response whose id is the request's; other messages (notifications, requests
// of the server) are passed over.
class StroomLezer {
public:
    explicit StroomLezer(qint64 id) : m_id(id) {}

    // True once the response has been seen.
    bool voeg(const QByteArray& bytes)
    {
        for (const char c : bytes) {
            // Whatever follows the response in the same piece is dropped, and after an overflow
            // nothing more is taken in.
            if (m_bericht || m_teGroot)
                break;
            // A CR has already ended the line, so the LF of a CRLF pair is skipped. Read as a line
            // of its own it would be a blank line, which ends the event after its first data line.
            // The flag is a member because a pair can be split: "data: x\r" in one piece and "\n"
            // at the start of the next.
            if (c == '\n' && m_naCr) {
                m_naCr = false;
                continue;
            }
            m_naCr = c == '\r';
            if (c == '\n' || c == '\r') {
                regel(std::exchange(m_regel, {}));
                continue;
            }
            m_regel.append(c);
            // The unfinished line and the event's collected data count together, so neither one
            // endless line nor an endless run of data lines gets past the limit.
            m_teGroot = m_regel.size() + m_dataGrootte > Antwoordgrens::dienst;
        }
        return m_bericht.has_value();
    }

    // A line, or an event's data, past what any real answer holds.
    bool teGroot() const { return m_teGroot; }

    // The stream ended: a last event without its blank line still counts.
    bool sluit()
    {
        if (!m_bericht) {
            if (!m_regel.isEmpty())
                regel(std::exchange(m_regel, {}));
            verstuur();
        }
        return m_bericht.has_value();
    }

    QByteArray bericht() const { return m_bericht.value_or(QByteArray()); }

private:
    void regel(const QByteArray& r)
    {
        // A blank line ends an event. Comment lines and fields other than "data" leave the
        // collected data as it is.
        if (r.isEmpty()) {
            verstuur();
            return;
        }
        if (r.startsWith(':'))
            return;
        const qsizetype dubbelepunt = r.indexOf(':');
        // A line without a colon is a field name with an empty value, so a bare "data" adds an
        // empty line to the event.
        const QByteArray veld = dubbelepunt < 0 ? r : r.left(dubbelepunt);
        if (veld != "data")
            return;
        QByteArray waarde = dubbelepunt < 0 ? QByteArray() : r.mid(dubbelepunt + 1);
        // Only one space belongs to the separator: "data:  x" with two spaces gives " x".
        if (waarde.startsWith(' '))
            waarde.remove(0, 1);
        // The extra 1 stands for the newline that verstuur puts between values: "data: {" and
        // "data: }" count as 4, while the joined text has 3 bytes. It also makes empty data lines
        // count towards the limit.
        m_dataGrootte += waarde.size() + 1;
        m_data.append(waarde);
    }

    void verstuur()
    {
        if (m_data.isEmpty())
            return;
        const QByteArray json = m_data.join('\n');
        // Emptied before the checks below, so that a message passed over leaves nothing behind for
        // the next event.
        m_data.clear();
        m_dataGrootte = 0;
        const auto bericht = alsObject(json);
        // A request of the server has an id from the server's own numbering, which can equal ours;
        // the "method" key tells it from a response.
        if (!bericht || bericht->contains(QLatin1String("method")))
            return;
        const QJsonValue id = bericht->value(QLatin1String("id"));
        // A fraction such as 1.5 becomes -1 here and matches no id of vraag, whose ids start at 1.
        // An id sent as text is not accepted.
        if (id.isDouble() && id.toInteger(-1) == m_id)
            m_bericht = json;
    }

    qint64 m_id;
    QByteArray m_regel;
    bool m_naCr = false;
    QByteArrayList m_data;
    qsizetype m_dataGrootte = 0;
    bool m_teGroot = false;
    std::optional<QByteArray> m_bericht;
};

// Network-layer failures: no answer, or an answer cut off. Statuses that Qt
// also reports as errors (401, 404, 503 …) are answers.
bool transportFout(QNetworkReply::NetworkError fout)
{
    // The range includes OperationCanceledError, which abort() leaves behind. stuur therefore has
    // to sort out the aborts it made on purpose before it asks this.
    return (fout >= QNetworkReply::ConnectionRefusedError && fout <= QNetworkReply::UnknownNetworkError)
        || fout == QNetworkReply::ProtocolFailure;
}

} // namespace

// What stuur found, before anyone judges the content. Status and body mean something only with
// Soort::antwoord. An event stream that ended without the response is still an antwoord with an
// empty body, which leesToolAntwoord turns into the "unexpected answer" failure when the status is
// 200.
struct VelmorClient::Ontvangen {
    enum class Soort { antwoord, geenVerbinding, geannuleerd, teGroot };
    Soort soort = Soort::geenVerbinding;
    int status = 0;
    // For an event stream: the JSON-RPC response with the request's id, if any.
    QByteArray body;
};

VelmorClient::VelmorClient(Instellingen& instellingen, Kluis& kluis, OAuthBron& oauth, Klok& klok, QObject* ouder)
    : QObject(ouder), m_instellingen(instellingen), m_kluis(kluis), m_oauth(oauth), m_klok(klok),
      m_net(new QNetworkAccessManager(this))
{
    // Qt would resend the Authorization header to wherever a redirect points.
    m_net->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    // stuur reads status and body after the reply has finished and then calls deleteLater itself.
    m_net->setAutoDeleteReplies(false);
    connect(&m_oauth, &OAuthBron::koppelingGewijzigd, this, &VelmorClient::koppelingGewijzigd);
}

VelmorClient::~VelmorClient() = default;

VelmorClient& VelmorClient::shared()
{
    // Never deleted, so it stays usable until the process ends and takes no part in the
    // destruction of statics at exit.
    static auto* client = new VelmorClient(Instellingen::shared(), Kluis::shared(), VelmorOAuth::shared());
    return *client;
}

QString VelmorClient::basisURL() const
{
    const QString basis = m_instellingen.velmorBase();
    return basis.isEmpty() ? QString(Adressen::apiBasis) : basis;
}

std::optional<QUrl> VelmorClient::adres(const QString& basis, const QString& pad)
{
    const QString tekst = basis + pad;
    // QUrl is lenient about blanks, empty hosts and the scheme's case: check the text itself.
    for (const QChar c : tekst)
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return std::nullopt;
    const QUrl url(tekst, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    if (tekst.startsWith(QLatin1String("https://")) && url.scheme() == QLatin1String("https"))
        return url;
    // Plain http would carry the bearer credential unencrypted, so it is accepted only for these
    // exact hosts. QUrl::host() gives an IPv6 address without brackets, hence "::1".
    static const QStringList lokaal = {QStringLiteral("127.0.0.1"), QStringLiteral("::1"), QStringLiteral("localhost")};
    if (tekst.startsWith(QLatin1String("http://")) && url.scheme() == QLatin1String("http")
        && lokaal.contains(url.host()))
        return url;
    return std::nullopt;
}

// Looks at state and settings only and does not open the vault, so it can be true while bearer
// still fails, for instance when the vault gives no key.
bool VelmorClient::isGekoppeld() const { return m_oauth.isGekoppeld() || m_instellingen.velmorHeeftMcpSleutel(); }

// While signed in, a failed OAuth token is the outcome; there is no fallback to the MCP key.
// Nothing after either wait touches a member, because the client may be gone by then.
QCoro::Task<VelmorClient::Uitkomst<QString>> VelmorClient::bearer(Token annulering)
{
    OAuthBron& oauth = m_oauth;
    if (oauth.isGekoppeld()) {
        auto ophalen = oauth.geldigToken();
        const OAuthBron::Toegang toegang = co_await ophalen;
        if (geannuleerd(annulering))
            co_return Geannuleerd{};
        if (auto* token = std::get_if<QString>(&toegang))
            co_return *token;
        co_return Fout{std::get<OAuthBron::Fout>(toegang).tekst};
    }
    if (m_instellingen.velmorHeeftMcpSleutel()) {
        auto lezen = m_kluis.getAsync(QStringLiteral("velmor-mcp"));
        const std::optional<QString> sleutel = co_await lezen;
        if (geannuleerd(annulering))
            co_return Geannuleerd{};
        // A settings flag without a readable, non-empty key in the vault ends in the same "not
        // linked" failure as having no key.
        if (sleutel && !sleutel->isEmpty())
            co_return *sleutel;
    }
    co_return Fout{QStringLiteral("Niet gekoppeld met Velmor")};
}

QCoro::Task<> VelmorClient::leesErgens(qsizetype grootte, std::function<void()> werk)
{
    // The limit is 262144 bytes: an answer of 262143 is read here, at about 5 ms by the rate
    // above, and one of 262144 goes to the pool. The caller waits either way, so `werk` has
    // finished when this task ends.
    if (grootte < grootAntwoord) {
        werk();
        co_return;
    }
    co_await QtConcurrent::run(std::move(werk));
}

QCoro::Task<VelmorClient::Uitkomst<QJsonValue>> VelmorClient::tool(QString naam, QJsonObject argumenten,
                                                                   Token annulering, std::optional<QString> sleutel)
{
    auto vragen = vraag(std::move(naam), std::move(argumenten), std::move(annulering), std::move(sleutel));
    // The reader passes the value through unchanged; going through gelezen still gets a large
    // answer parsed off the calling thread.
    auto lezen = gelezen(co_await vragen, [](const QJsonValue& waarde) { return waarde; });
    co_return co_await lezen;
}

QCoro::Task<VelmorClient::Uitkomst<VelmorClient::Ruw>> VelmorClient::vraag(QString naam, QJsonObject argumenten,
                                                                           Token annulering,
                                                                           std::optional<QString> sleutel)
{
    // Taken before the first wait. The references beside it reach the clock and the OAuth source
    // without going through `this`, which may no longer exist once a wait ends.
    QPointer<VelmorClient> zelf(this);
    Klok& klok = m_klok;
    OAuthBron& oauth = m_oauth;

    QString credential;
    if (sleutel) {
        credential = *sleutel;
    } else {
        auto kiezen = bearer(annulering);
        const Uitkomst<QString> gekozen = co_await kiezen;
        if (auto* fout = std::get_if<Fout>(&gekozen))
            co_return *fout;
        // Checked before basisURL and m_rpcID are used below, as both need a living client.
        if (!zelf || std::holds_alternative<Geannuleerd>(gekozen))
            co_return Geannuleerd{};
        credential = std::get<QString>(gekozen);
    }
    Geheimen::onthoud(credential);

    // A fresh id for each call lets StroomLezer pick this call's response out of a stream. A call
    // that fails on the address below uses up a number, which does no harm.
    const qint64 id = ++m_rpcID;
    const auto url = adres(basisURL(), QStringLiteral("/functions/v1/mcp"));
    if (!url)
        co_return Fout{QStringLiteral("Ongeldige API-URL")};
    if (geannuleerd(annulering))
        co_return Geannuleerd{};

    QNetworkRequest verzoek(*url);
    verzoek.setRawHeader("Authorization", "Bearer " + credential.toUtf8());
    verzoek.setRawHeader("Content-Type", "application/json");
    verzoek.setRawHeader("Accept", "application/json, text/event-stream");
    verzoek.setRawHeader("MCP-Protocol-Version", "2025-06-18");
    const QJsonObject bericht{
        {QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
        {QStringLiteral("id"), id},
        {QStringLiteral("method"), QStringLiteral("tools/call")},
        {QStringLiteral("params"),
         QJsonObject{{QStringLiteral("name"), naam}, {QStringLiteral("arguments"), argumenten}}},
    };

    const qint64 begin = klok.monotoon();
    auto sturen = stuur(verzoek, QJsonDocument(bericht).toJson(QJsonDocument::Compact), annulering, id);
    const Ontvangen ontvangen = co_await sturen;
    // Logged before the outcome is looked at, so failed and cancelled requests show their duration
    // too. The clock counts in milliseconds: 1234 is printed as "1.23s".
    print("[velmor]", naam, QString::number(double(klok.monotoon() - begin) / 1000.0, 'f', 2) + QLatin1Char('s'));

    switch (ontvangen.soort) {
    case Ontvangen::Soort::geannuleerd:
        co_return Geannuleerd{};
    case Ontvangen::Soort::geenVerbinding:
        co_return Fout{geenVerbinding};
    case Ontvangen::Soort::teGroot:
        co_return Fout{onverwacht};
    case Ontvangen::Soort::antwoord:
        break;
    }

    if (ontvangen.status == 401 && zelf && oauth.isGekoppeld())
        oauth.markeerVerlopen();
    // Any HTTP status counts as an answer here; leesToolAntwoord decides what a status other than
    // 200 means.
    co_return Ruw{ontvangen.status, ontvangen.body};
}

VelmorClient::Uitkomst<QJsonValue> VelmorClient::leesToolAntwoord(int status, const QByteArray& antwoord)
{
    // A body that is no object becomes an empty one, so the checks below still reach a fitting
    // message: a 503 with an HTML page gives "Velmor gaf HTTP 503".
    const QJsonObject body = alsObject(antwoord).value_or(QJsonObject());
    if (status != 200) {
        const QJsonValue fout = body.value(QLatin1String("error"));
        // The service's own text goes before the fixed sentences, also for a 401. At HTTP level
        // "error" is a plain string; in the JSON-RPC answer below it is an object with a
        // "message".
        if (fout.isString())
            return dienstFout(fout.toString());
        if (status == 401)
            return Fout{QStringLiteral("Sleutel ongeldig of ingetrokken")};
        return Fout{QStringLiteral("Velmor gaf HTTP %1").arg(status)};
    }

    if (const QJsonValue fout = body.value(QLatin1String("error")); fout.isObject()) {
        const QJsonValue melding = fout.toObject().value(QLatin1String("message"));
        return melding.isString() ? dienstFout(melding.toString()) : Fout{QStringLiteral("MCP-fout")};
    }
    const QJsonValue resultaat = body.value(QLatin1String("result"));
    const QJsonArray inhoud = resultaat.toObject().value(QLatin1String("content")).toArray();
    // True for an empty list as well. That case is caught by `tekst`, which is then null and not a
    // string.
    const bool alleObjecten =
        std::all_of(inhoud.begin(), inhoud.end(), [](const QJsonValue& v) { return v.isObject(); });
    const QJsonValue tekst = inhoud.isEmpty() ? QJsonValue() : inhoud.first().toObject().value(QLatin1String("text"));
    if (!resultaat.isObject() || !alleObjecten || !tekst.isString())
        return Fout{onverwacht};
    // The tool itself failed: its text is then a message for people and not JSON, so this has to
    // come before the parsing below.
    if (resultaat.toObject().value(QLatin1String("isError")) == QJsonValue(true))
        return dienstFout(tekst.toString());

    QJsonParseError leesFout;
    // The result is JSON packed as text inside JSON, hence a second parse: the text "[1,2]" comes
    // out as an array of two numbers.
    const QJsonDocument waarde = QJsonDocument::fromJson(tekst.toString().toUtf8(), &leesFout);
    if (leesFout.error != QJsonParseError::NoError)
        return Fout{QStringLiteral("Kon antwoord niet lezen")};
    if (waarde.isArray())
        return QJsonValue(waarde.array());
    return QJsonValue(waarde.object());
}

QCoro::Task<> VelmorClient::verstuurd(std::chrono::milliseconds hoogstens)
{
    if (m_teVersturen == 0)
        co_return;
    const Token voorbij = nieuwToken();
    // The token is the context of its own connection, so the connection goes when the token does.
    // The lambda holds a bare pointer, since a shared one would keep the token alive through its
    // own connection.
    connect(this, &VelmorClient::allesVerstuurd, voorbij.get(), [a = voorbij.get()] { a->annuleer(); });
    // The sleep ends when the token is cancelled or the time is up, whichever comes first. Nothing
    // after it uses the client.
    auto wacht = m_klok.slaap(hoogstens, voorbij);
    co_await wacht;
}

QCoro::Task<std::optional<QJsonObject>> VelmorClient::callerLookup(QString token, QString cli, Token annulering)
{
    auto url = adres(basisURL(), QStringLiteral("/functions/v1/caller-lookup"));
    if (!url)
        co_return std::nullopt;
    // Every character but the unreserved ones is escaped, "+" too: a form-decoding
    // server would read a bare "+" in "+31…" as a blank.
    url->setQuery(QStringLiteral("token=") + QString::fromLatin1(QUrl::toPercentEncoding(token))
                      + QStringLiteral("&cli=") + QString::fromLatin1(QUrl::toPercentEncoding(cli)),
                  QUrl::StrictMode);

    // Without a body stuur sends a GET, which m_teVersturen does not count; without an rpcId the
    // answer is never read as an event stream.
    auto sturen = stuur(QNetworkRequest(*url), std::nullopt, annulering, std::nullopt);
    const Ontvangen ontvangen = co_await sturen;
    if (ontvangen.soort != Ontvangen::Soort::antwoord || ontvangen.status != 200)
        co_return std::nullopt;
    co_return leesLookup(ontvangen.body);
}

std::optional<QJsonObject> VelmorClient::leesLookup(const QByteArray& antwoord)
{
    auto object = alsObject(antwoord);
    if (!object)
        return std::nullopt;
    // Two answer forms are accepted. In the flat one the marker is taken out:
    // {"found":true,"name":"A"} gives {"name":"A"}. Anything but a JSON true, such as the text
    // "true", falls through to the other form.
    if (object->value(QLatin1String("found")) == QJsonValue(true)) {
        object->remove(QLatin1String("found"));
        return object;
    }
    const QJsonValue gelukt = object->value(QLatin1String("success"));
    if (!gelukt.isBool() || !gelukt.toBool())
        return std::nullopt;
    const QJsonValue parameters = object->value(QLatin1String("parameters"));
    const QJsonArray lijst = parameters.toArray();
    // One element that is no object rejects the whole list, even though only the first is used:
    // {"success":true,"parameters":[{"a":1},{"b":2}]} gives {"a":1}.
    if (!parameters.isArray() || lijst.isEmpty()
        || !std::all_of(lijst.begin(), lijst.end(), [](const QJsonValue& v) { return v.isObject(); }))
        return std::nullopt;
    return lijst.first().toObject();
}

// Runs one request to its end and tells why it ended. Cancellation, both time limits, the size
// limits and a complete stream all stop the reply early, so each leaves a mark of its own that is
// read, in a fixed order, after the wait.
QCoro::Task<VelmorClient::Ontvangen> VelmorClient::stuur(QNetworkRequest verzoek, std::optional<QByteArray> body,
                                                         Token annulering, std::optional<qint64> rpcId)
{
    if (geannuleerd(annulering))
        co_return Ontvangen{Ontvangen::Soort::geannuleerd};
    verzoek.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    verzoek.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferNetwork);

    Klok& klok = m_klok;
    // The reply belongs to m_net and so dies with the client; the QPointer then turns null, which
    // is checked after the wait.
    QPointer<QNetworkReply> reply = body ? m_net->post(verzoek, *body) : m_net->get(verzoek);
    // Set up before the posted events below are run, so that a reply finishing during them finds
    // the wait in place.
    WachtOpSignaal klaar(reply.data(), &QNetworkReply::finished);
    // Qt starts a POST from the event loop, after whatever the GUI thread
    // does next: at a ring, building the card. Started now, it connects
    // while the ring's work goes on.
    QCoreApplication::sendPostedEvents(reply, QEvent::MetaCall);
    if (body) {
        ++m_teVersturen;
        QPointer<VelmorClient> zelf(this);
        // Three signals can report the same body as sent, and the shared flag lets only the first
        // one lower the counter. A normal POST raises uploadProgress(n, n), then finished, then
        // destroyed, and counts once.
        auto af = std::make_shared<bool>(false);
        auto verstuurd = [zelf, af] {
            if (std::exchange(*af, true) || !zelf)
                return;
            if (--zelf->m_teVersturen == 0)
                Q_EMIT zelf->allesVerstuurd();
        };
        connect(reply, &QNetworkReply::uploadProgress, this, [verstuurd](qint64 gedaan, qint64 totaal) {
            if (gedaan == totaal)
                verstuurd();
        });
        // Covers a request that fails before its body was taken; destroyed below covers a reply
        // deleted without finishing. Without them the counter could stay above zero and verstuurd
        // would wait out its full time at each later call.
        connect(reply, &QNetworkReply::finished, this, verstuurd);
        connect(reply, &QObject::destroyed, this, verstuurd);
    }

    // Shared by the coroutine and the handlers. `verlopen` means a timer stopped the reply,
    // `afgebroken` that the stream reader did, with the response in or its limit passed; `stroom`
    // says the answer is an event stream.
    struct Staat {
        bool verlopen = false;
        bool afgebroken = false;
        bool stroom = false;
        quint64 wekker = 0;
        quint64 termijnWekker = 0;
        std::optional<StroomLezer> lezer;
    };
    auto staat = std::make_shared<Staat>();
    if (rpcId)
        staat->lezer.emplace(*rpcId);
    auto stop = [staat, reply] {
        // Marked before abort(), which emits finished while it runs; afterwards the mark could
        // come too late for whoever handles that signal.
        staat->verlopen = true;
        if (reply)
            reply->abort();
    };
    // A service that keeps trickling never trips the idle limit: the whole
    // request has a deadline of its own.
    staat->termijnWekker = klok.plan(termijn, stop);

    // The idle limit counts from the last sign of life, as long answers may
    // stream. Every arrival counts: downloadProgress is held back to one
    // report per 100 ms of real time, readyRead is not.
    auto wek = [&klok, staat, stop, reply] {
        // A reply stopped inside this same signal has already been waited for.
        if (!reply || reply->isFinished())
            return;
        klok.schrap(staat->wekker);
        staat->wekker = klok.plan(tijdslimiet, stop);
    };
    // Started at once, so a server that gives no sign at all is dropped after 20 s. With bytes at
    // 15, 30 and 45 s this timer moves to 35, 50 and 65 s, and the deadline ends the request at 60
    // s.
    wek();
    const std::shared_ptr<const bool> teGroot = Antwoordgrens::bewaak(reply, Antwoordgrens::dienst);
    connect(reply, &QNetworkReply::uploadProgress, reply, wek);
    connect(reply, &QNetworkReply::metaDataChanged, reply, wek);
    connect(reply, &QNetworkReply::readyRead, reply, wek);
    connect(reply, &QNetworkReply::metaDataChanged, reply, [staat, reply] {
        const QString type = reply->header(QNetworkRequest::ContentTypeHeader).toString().trimmed().toLower();
        // Matched on the beginning, because parameters such as "; charset=utf-8" may follow the
        // type.
        staat->stroom = staat->lezer && type.startsWith(QLatin1String("text/event-stream"));
    });
    // Only event streams are emptied as they arrive. Any other body stays in the reply until the
    // readAll at the end.
    connect(reply, &QNetworkReply::readyRead, reply, [staat, reply, teGroot] {
        if (!staat->stroom || staat->afgebroken || *teGroot)
            return;
        // A stream may stay open after the response: stop reading once it is in.
        const bool binnen = staat->lezer->voeg(reply->readAll());
        if (binnen || staat->lezer->teGroot()) {
            staat->afgebroken = true;
            reply->abort();
        }
    });
    if (annulering)
        connect(annulering.get(), &Annulering::geannuleerd, reply, [reply] { reply->abort(); });

    co_await klaar;
    // Both timers are dropped before anything else, also when the reply is already gone.
    klok.schrap(staat->wekker);
    klok.schrap(staat->termijnWekker);
    if (!reply)
        co_return Ontvangen{Ontvangen::Soort::geenVerbinding};
    // Deferred, as this code may be running inside the reply's own finished signal.
    reply->deleteLater();

    // Comes first, so a cancelled caller gets no answer even if one had fully arrived.
    if (geannuleerd(annulering))
        co_return Ontvangen{Ontvangen::Soort::geannuleerd};
    // Has to precede the `afgebroken` check: the reader's limit sets that mark too, and would
    // otherwise pass for a complete response.
    if (*teGroot || (staat->lezer && staat->lezer->teGroot()))
        co_return Ontvangen{Ontvangen::Soort::teGroot};
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Our own abort leaves a cancel error on the reply, which transportFout below would take for a
    // lost connection.
    if (staat->afgebroken)
        co_return Ontvangen{Ontvangen::Soort::antwoord, status.toInt(), staat->lezer->bericht()};
    if (staat->verlopen || !status.isValid() || transportFout(reply->error()))
        co_return Ontvangen{Ontvangen::Soort::geenVerbinding};
    if (staat->stroom) {
        // The stream ended by itself: take in what was not read yet, then let sluit finish a last
        // event that lacks its blank line.
        staat->lezer->voeg(reply->readAll());
        staat->lezer->sluit();
        if (staat->lezer->teGroot())
            co_return Ontvangen{Ontvangen::Soort::teGroot};
        co_return Ontvangen{Ontvangen::Soort::antwoord, status.toInt(), staat->lezer->bericht()};
    }
    co_return Ontvangen{Ontvangen::Soort::antwoord, status.toInt(), reply->readAll()};
}

QString beschrijving(const VelmorClient::Fout& fout) { return fout.tekst; }

// Uses the same reader as stuur, so pieces may be cut anywhere, even within a CRLF. Pieces after
// the one that completes the response are not read.
QByteArray VelmorClient::leesStroom(const QByteArrayList& stukken, qint64 id)
{
    StroomLezer lezer(id);
    for (const QByteArray& stuk : stukken)
        if (lezer.voeg(stuk))
            return lezer.bericht();
    lezer.sluit();
    return lezer.bericht();
}
