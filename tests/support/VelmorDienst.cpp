#include "VelmorDienst.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUuid>

#include <algorithm>

const QString VelmorDienst::testSleutel = QStringLiteral("vlm_live_test");

namespace {

const QString mcpPad = QStringLiteral("/functions/v1/mcp");
const QString lookupPad = QStringLiteral("/functions/v1/caller-lookup");
const QString scope = QStringLiteral("velmor.lezen");
const QString geenToegang = QStringLiteral("Gesprek niet gevonden of geen toegang");

QString willekeurig(const QString& voorvoegsel) { return voorvoegsel + QUuid::createUuid().toString(QUuid::Id128); }

QString cijfers(const QString& nummer)
{
    QString uit;
    for (const QChar c : nummer)
        if (c.isDigit())
            uit.append(c);
    return uit;
}

QByteArray reden(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 406:
        return "Not Acceptable";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

QString procentTerug(QByteArray tekst) { return QString::fromUtf8(QByteArray::fromPercentEncoding(tekst)); }

QDateTime leesTijd(const QString& tekst)
{
    QDateTime t = QDateTime::fromString(tekst, Qt::ISODateWithMs);
    return t.isValid() ? t : QDateTime::fromString(tekst, Qt::ISODate);
}

QString tijdTekst(const QDateTime& t) { return t.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss'Z'")); }

QString pkce(const QString& verifier)
{
    return QString::fromLatin1(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

VelmorDienst::Antwoord oauthFout(const QString& fout, const QString& uitleg, int status = 400)
{
    return VelmorDienst::Antwoord::json(
        status, QJsonObject{{QStringLiteral("error"), fout}, {QStringLiteral("error_description"), uitleg}});
}

} // namespace

// ---- Verzoek ------------------------------------------------------------------

QByteArray VelmorDienst::Verzoek::header(const QByteArray& naam) const
{
    for (const auto& [n, w] : headers)
        if (n.compare(naam, Qt::CaseInsensitive) == 0)
            return w;
    return {};
}

bool VelmorDienst::Verzoek::heeftHeader(const QByteArray& naam) const
{
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& h) { return h.first.compare(naam, Qt::CaseInsensitive) == 0; });
}

QJsonObject VelmorDienst::Verzoek::json() const { return QJsonDocument::fromJson(body).object(); }

QMap<QString, QString> VelmorDienst::Verzoek::formulier() const
{
    QMap<QString, QString> uit;
    for (const QByteArray& paar : body.split('&')) {
        if (paar.isEmpty())
            continue;
        const qsizetype is = paar.indexOf('=');
        QByteArray naam = is < 0 ? paar : paar.left(is);
        QByteArray waarde = is < 0 ? QByteArray() : paar.mid(is + 1);
        naam.replace('+', ' ');
        waarde.replace('+', ' ');
        const QString n = procentTerug(naam);
        if (!uit.contains(n))
            uit.insert(n, procentTerug(waarde));
    }
    return uit;
}

QString VelmorDienst::Verzoek::queryWaarde(const QString& naam) const
{
    return query.queryItemValue(naam, QUrl::FullyDecoded);
}

QString VelmorDienst::Verzoek::tool() const
{
    const QJsonObject j = json();
    if (j.value(QLatin1String("method")) != QLatin1String("tools/call"))
        return {};
    return j.value(QLatin1String("params")).toObject().value(QLatin1String("name")).toString();
}

QJsonObject VelmorDienst::Verzoek::argumenten() const
{
    return json().value(QLatin1String("params")).toObject().value(QLatin1String("arguments")).toObject();
}

QString VelmorDienst::Verzoek::route() const
{
    if (pad == mcpPad && methode == "POST") {
        const QString naam = tool();
        if (!naam.isEmpty())
            return naam;
    }
    return pad;
}

// ---- Antwoord -----------------------------------------------------------------

VelmorDienst::Antwoord VelmorDienst::Antwoord::na(Klok::Duur duur) const
{
    Antwoord a = *this;
    a.vertraging = duur;
    return a;
}

VelmorDienst::Antwoord VelmorDienst::Antwoord::inDelen(int aantal, Klok::Duur tussenpozen) const
{
    Antwoord a = *this;
    a.delen = aantal;
    a.tussenpoos = tussenpozen;
    return a;
}

VelmorDienst::Antwoord VelmorDienst::Antwoord::alsZonderLengte() const
{
    Antwoord a = *this;
    a.zonderLengte = true;
    return a;
}

VelmorDienst::Antwoord VelmorDienst::Antwoord::json(int status, const QJsonValue& body)
{
    QByteArray tekst;
    if (body.isObject())
        tekst = QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
    else if (body.isArray())
        tekst = QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact);
    return ruw(status, "application/json", tekst);
}

VelmorDienst::Antwoord VelmorDienst::Antwoord::ruw(int status, const QByteArray& type, const QByteArray& body)
{
    Antwoord a;
    a.status = status;
    if (!type.isEmpty())
        a.headers.emplaceBack("Content-Type", type);
    a.body = body;
    return a;
}

VelmorDienst::Antwoord VelmorDienst::Antwoord::doorsturen(int status, const QString& naar)
{
    Antwoord a;
    a.status = status;
    a.headers.emplaceBack("Location", naar.toUtf8());
    return a;
}

VelmorDienst::Antwoord VelmorDienst::Antwoord::toolTekst(const QString& tekst, bool isError)
{
    QJsonObject resultaat{
        {QStringLiteral("content"),
         QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("text"), tekst}}}},
        {QStringLiteral("isError"), isError},
    };
    return rpcBericht(QJsonObject{{QStringLiteral("result"), resultaat}});
}

VelmorDienst::Antwoord VelmorDienst::Antwoord::toolResultaat(const QJsonValue& waarde)
{
    const QByteArray tekst = waarde.isArray() ? QJsonDocument(waarde.toArray()).toJson(QJsonDocument::Compact)
                                              : QJsonDocument(waarde.toObject()).toJson(QJsonDocument::Compact);
    return toolTekst(QString::fromUtf8(tekst));
}

VelmorDienst::Antwoord VelmorDienst::Antwoord::rpcFout(const QJsonObject& fout)
{
    return rpcBericht(QJsonObject{{QStringLiteral("error"), fout}});
}

VelmorDienst::Antwoord VelmorDienst::Antwoord::rpcBericht(const QJsonObject& bericht)
{
    Antwoord a;
    a.rpc = bericht;
    return a;
}

VelmorDienst::Antwoord VelmorDienst::Antwoord::stil()
{
    Antwoord a;
    a.hangt = true;
    return a;
}

VelmorDienst::Antwoord VelmorDienst::Antwoord::zonderAntwoord()
{
    Antwoord a;
    a.verbreek = true;
    return a;
}

// ---- Server -------------------------------------------------------------------

struct VelmorDienst::Verbinding {
    QPointer<QTcpSocket> sok;
    QByteArray buffer;
    bool bezig = false;
};

VelmorDienst::VelmorDienst(Klok& klok, QObject* ouder) : QObject(ouder), m_klok(klok), m_server(new QTcpServer(this))
{
    m_sleutels.insert(testSleutel);
    connect(m_server, &QTcpServer::newConnection, this, &VelmorDienst::nieuweVerbinding);
}

VelmorDienst::~VelmorDienst() = default;

bool VelmorDienst::start(quint16 poort, const QString& host) { return m_server->listen(QHostAddress(host), poort); }

quint16 VelmorDienst::poort() const { return m_server->serverPort(); }

QString VelmorDienst::adres() const
{
    return QStringLiteral("http://%1:%2").arg(m_server->serverAddress().toString()).arg(poort());
}

void VelmorDienst::nieuweVerbinding()
{
    while (QTcpSocket* sok = m_server->nextPendingConnection()) {
        auto verbinding = std::make_shared<Verbinding>();
        verbinding->sok = sok;
        m_verbindingen.insert(sok, verbinding);
        connect(sok, &QTcpSocket::readyRead, this, [this, verbinding] {
            if (verbinding->sok)
                verbinding->buffer += verbinding->sok->readAll();
            verwerk(verbinding);
        });
        connect(sok, &QTcpSocket::disconnected, this, [this, sok] {
            m_verbindingen.remove(sok);
            sok->deleteLater();
        });
    }
}

void VelmorDienst::verwerk(const std::shared_ptr<Verbinding>& verbinding)
{
    if (verbinding->bezig || !verbinding->sok)
        return;
    const qsizetype eindKop = verbinding->buffer.indexOf("\r\n\r\n");
    if (eindKop < 0)
        return;
    const QList<QByteArray> regels = verbinding->buffer.left(eindKop).split('\n');
    const QList<QByteArray> eerste = regels.value(0).trimmed().split(' ');
    Verzoek verzoek;
    verzoek.methode = eerste.value(0);
    const QByteArray doel = eerste.value(1);
    const qsizetype vraagteken = doel.indexOf('?');
    verzoek.pad = QString::fromUtf8(vraagteken < 0 ? doel : doel.left(vraagteken));
    if (vraagteken >= 0)
        verzoek.query.setQuery(QString::fromUtf8(doel.mid(vraagteken + 1)));
    qsizetype lengte = 0;
    for (qsizetype i = 1; i < regels.size(); ++i) {
        const QByteArray regel = regels[i].trimmed();
        const qsizetype dp = regel.indexOf(':');
        if (dp <= 0)
            continue;
        const QByteArray naam = regel.left(dp).trimmed();
        const QByteArray waarde = regel.mid(dp + 1).trimmed();
        verzoek.headers.emplaceBack(naam, waarde);
        if (naam.compare("Content-Length", Qt::CaseInsensitive) == 0)
            lengte = waarde.toLongLong();
    }
    if (verbinding->buffer.size() < eindKop + 4 + lengte)
        return;
    verzoek.body = verbinding->buffer.mid(eindKop + 4, lengte);
    verbinding->buffer.remove(0, eindKop + 4 + lengte);
    verbinding->bezig = true;

    m_verzoeken.append(verzoek);
    Q_EMIT ontvangen(verzoek);
    Antwoord antwoord = beantwoord(verzoek);
    if (antwoord.vertraging.count() == 0)
        antwoord.vertraging = m_vertraging.value(verzoek.route(), m_vertraging.value(QString(), Klok::Duur(0)));
    stuur(verbinding, verzoek, antwoord);
}

void VelmorDienst::stuur(const std::shared_ptr<Verbinding>& verbinding, const Verzoek& verzoek, Antwoord antwoord)
{
    if (antwoord.hangt)
        return;
    // A delayed answer may fire after the stand-in is gone.
    auto verstuur = [zelf = QPointer(this), verbinding, verzoek, antwoord] {
        QTcpSocket* sok = verbinding->sok;
        if (!zelf || !sok)
            return;
        if (antwoord.verbreek) {
            sok->abort();
            return;
        }
        bool sluiten = verzoek.header("Connection").compare("close", Qt::CaseInsensitive) == 0;
        bool openHouden = false;
        const QByteArray bytes = zelf->verpak(verzoek, antwoord, sluiten, openHouden);
        auto klaar = [zelf, verbinding, sluiten, openHouden] {
            QTcpSocket* sok = verbinding->sok;
            if (!zelf || !sok || openHouden)
                return;
            if (sluiten) {
                sok->disconnectFromHost();
                return;
            }
            verbinding->bezig = false;
            QMetaObject::invokeMethod(
                zelf, [zelf, verbinding] { zelf->verwerk(verbinding); }, Qt::QueuedConnection);
        };
        QByteArrayList delen;
        const qsizetype kop = bytes.indexOf("\r\n\r\n") + 4;
        const qsizetype stuk =
            std::max<qsizetype>(1, (bytes.size() - kop + antwoord.delen - 1) / std::max(1, antwoord.delen));
        delen.append(bytes.first(std::min(bytes.size(), kop + stuk)));
        for (qsizetype i = kop + stuk; i < bytes.size(); i += stuk)
            delen.append(bytes.mid(i, stuk));
        zelf->stuurDelen(verbinding, delen, antwoord.tussenpoos, klaar);
    };
    if (antwoord.vertraging.count() > 0)
        m_klok.plan(antwoord.vertraging, verstuur);
    else
        verstuur();
}

void VelmorDienst::stuurDelen(const std::shared_ptr<Verbinding>& verbinding, QByteArrayList delen,
                              Klok::Duur tussenpoos, std::function<void()> klaar)
{
    QTcpSocket* sok = verbinding->sok;
    if (!sok)
        return;
    sok->write(delen.takeFirst());
    if (delen.isEmpty()) {
        klaar();
        return;
    }
    m_klok.plan(tussenpoos, [zelf = QPointer(this), verbinding, delen, tussenpoos, klaar] {
        if (zelf)
            zelf->stuurDelen(verbinding, delen, tussenpoos, klaar);
    });
}

QByteArray VelmorDienst::verpak(const Verzoek& verzoek, const Antwoord& antwoord, bool& sluiten, bool& openHouden) const
{
    QList<std::pair<QByteArray, QByteArray>> headers = antwoord.headers;
    QByteArray body = antwoord.body;
    bool stroom = false;
    if (antwoord.rpc) {
        QJsonObject bericht = *antwoord.rpc;
        bericht.insert(QStringLiteral("jsonrpc"), QStringLiteral("2.0"));
        bericht.insert(QStringLiteral("id"), verzoek.json().value(QLatin1String("id")));
        const QByteArray json = QJsonDocument(bericht).toJson(QJsonDocument::Compact);
        if (m_eventStream) {
            const QJsonObject melding{
                {QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                {QStringLiteral("method"), QStringLiteral("notifications/message")},
                {QStringLiteral("params"),
                 QJsonObject{{QStringLiteral("level"), QStringLiteral("info")},
                             {QStringLiteral("data"), QStringLiteral("bezig")}}},
            };
            headers.emplaceBack("Content-Type", "text/event-stream");
            headers.emplaceBack("Cache-Control", "no-cache");
            body = ": velmor\n\nevent: message\ndata: " + QJsonDocument(melding).toJson(QJsonDocument::Compact)
                + "\n\nid: 1\nevent: message\ndata: " + json + "\n\n";
            stroom = true;
        } else {
            headers.emplaceBack("Content-Type", "application/json");
            body = json;
        }
    }
    const bool alsStroom = stroom || std::any_of(headers.begin(), headers.end(), [](const auto& h) {
                               return h.second.startsWith("text/event-stream");
                           });
    // A stream has no length: it ends when the connection closes, or not at all.
    if (alsStroom) {
        openHouden = m_streamOpen;
        sluiten = !openHouden;
    }
    if (antwoord.zonderLengte)
        sluiten = true;
    QByteArray uit = "HTTP/1.1 " + QByteArray::number(antwoord.status) + ' ' + reden(antwoord.status) + "\r\n";
    for (const auto& [naam, waarde] : headers)
        uit += naam + ": " + waarde + "\r\n";
    if (!alsStroom && !antwoord.zonderLengte)
        uit += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    uit += sluiten || openHouden ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
    uit += "\r\n" + body;
    return uit;
}

// ---- Scripting and data -------------------------------------------------------

void VelmorDienst::volgende(const QString& route, const Antwoord& antwoord) { m_volgende[route].enqueue(antwoord); }

void VelmorDienst::zetRegel(Regel regel) { m_regel = std::move(regel); }

void VelmorDienst::zetVertraging(Klok::Duur duur, const QString& route) { m_vertraging.insert(route, duur); }

void VelmorDienst::zetEventStream(bool aan, bool openHouden)
{
    m_eventStream = aan;
    m_streamOpen = openHouden;
}

QList<VelmorDienst::Verzoek> VelmorDienst::verzoeken(const QString& route) const
{
    QList<Verzoek> uit;
    for (const Verzoek& v : m_verzoeken)
        if (v.route() == route)
            uit.append(v);
    return uit;
}

void VelmorDienst::zetGesprekken(const QJsonArray& gesprekken) { m_gesprekken = gesprekken; }
void VelmorDienst::zetTips(const QString& gesprekId, const QJsonArray& tips) { m_tips.insert(gesprekId, tips); }
void VelmorDienst::zetAgents(const QJsonArray& agents) { m_agents = agents; }
void VelmorDienst::zetLookupLink(const QString& agentId, const QJsonObject& antwoord)
{
    m_links.insert(agentId, antwoord);
}
void VelmorDienst::zetCrm(const QString& token, const QJsonArray& records) { m_crm.insert(token, records); }
void VelmorDienst::voegSleutelToe(const QString& sleutel) { m_sleutels.insert(sleutel); }
void VelmorDienst::zetAutorisatieFout(const QString& fout) { m_autorisatieFout = fout; }
void VelmorDienst::verloopToegang() { m_toegang.clear(); }
QStringList VelmorDienst::uitgegevenToegang() const { return m_uitgegeven; }
QStringList VelmorDienst::geregistreerdeClients() const { return m_clients.values(); }

bool VelmorDienst::laadVoorbeeld(const QString& pad)
{
    QFile bestand(pad);
    if (!bestand.open(QIODevice::ReadOnly))
        return false;
    const QJsonObject voorbeeld = QJsonDocument::fromJson(bestand.readAll()).object();
    if (voorbeeld.isEmpty())
        return false;
    QJsonArray gesprekken;
    for (const QJsonValue& v : voorbeeld.value(QLatin1String("gesprekken")).toArray()) {
        QJsonObject g = v.toObject();
        const QJsonValue geleden = g.take(QStringLiteral("begin_minuten_geleden"));
        if (geleden.isDouble())
            g.insert(QStringLiteral("begin"), tijdTekst(m_klok.nu().addSecs(-qint64(geleden.toDouble() * 60))));
        gesprekken.append(g);
    }
    zetGesprekken(gesprekken);
    const QJsonObject tips = voorbeeld.value(QLatin1String("tips")).toObject();
    for (auto it = tips.begin(); it != tips.end(); ++it)
        zetTips(it.key(), it.value().toArray());
    zetAgents(voorbeeld.value(QLatin1String("agents")).toArray());
    const QJsonObject links = voorbeeld.value(QLatin1String("links")).toObject();
    for (auto it = links.begin(); it != links.end(); ++it)
        zetLookupLink(it.key(), it.value().toObject());
    const QJsonObject crm = voorbeeld.value(QLatin1String("crm")).toObject();
    for (auto it = crm.begin(); it != crm.end(); ++it)
        zetCrm(it.key(), it.value().toArray());
    for (const QJsonValue& s : voorbeeld.value(QLatin1String("sleutels")).toArray())
        voegSleutelToe(s.toString());
    return true;
}

// ---- Built-in behaviour -------------------------------------------------------

VelmorDienst::Antwoord VelmorDienst::beantwoord(const Verzoek& verzoek)
{
    auto& rij = m_volgende[verzoek.route()];
    if (!rij.isEmpty())
        return rij.dequeue();
    if (m_regel)
        if (auto a = m_regel(verzoek))
            return *a;

    const QByteArray& m = verzoek.methode;
    if (verzoek.pad == mcpPad && m == "POST")
        return mcp(verzoek);
    if (verzoek.pad == lookupPad && m == "GET")
        return crm(verzoek);
    if (verzoek.pad == QLatin1String("/register") && m == "POST")
        return registreer(verzoek);
    if (verzoek.pad == QLatin1String("/authorize") && m == "GET")
        return autoriseer(verzoek);
    if (verzoek.pad == QLatin1String("/token") && m == "POST")
        return token(verzoek);
    if (verzoek.pad == QLatin1String("/revoke") && m == "POST")
        return trekIn(verzoek);
    return Antwoord::json(404, QJsonObject{{QStringLiteral("error"), QStringLiteral("Niet gevonden")}});
}

VelmorDienst::Antwoord VelmorDienst::mcp(const Verzoek& verzoek)
{
    const QByteArray auth = verzoek.header("Authorization");
    const QString credential = auth.startsWith("Bearer ") ? QString::fromUtf8(auth.mid(7)) : QString();
    if (!m_sleutels.contains(credential) && !m_toegang.contains(credential)) {
        Antwoord a = Antwoord::ruw(401, QByteArray(), QByteArray());
        a.headers.emplaceBack("WWW-Authenticate",
                              "Bearer resource_metadata=\"" + adres().toUtf8()
                                  + "/.well-known/oauth-protected-resource\"");
        return a;
    }
    if (verzoek.header("MCP-Protocol-Version") != "2025-06-18")
        return Antwoord::json(400,
                              QJsonObject{{QStringLiteral("error"), QStringLiteral("Onbekende MCP-Protocol-Version")}});
    const QByteArray accept = verzoek.header("Accept");
    if (!accept.contains("application/json") || !accept.contains("text/event-stream"))
        return Antwoord::json(
            406,
            QJsonObject{
                {QStringLiteral("error"), QStringLiteral("Accept moet application/json en text/event-stream noemen")}});
    if (!verzoek.header("Content-Type").startsWith("application/json"))
        return Antwoord::json(415, QJsonObject{{QStringLiteral("error"), QStringLiteral("Alleen application/json")}});

    const QJsonObject bericht = verzoek.json();
    if (bericht.value(QLatin1String("jsonrpc")) != QLatin1String("2.0") || !bericht.contains(QLatin1String("id")))
        return Antwoord::rpcFout(QJsonObject{{QStringLiteral("code"), -32600},
                                             {QStringLiteral("message"), QStringLiteral("Invalid Request")}});
    if (bericht.value(QLatin1String("method")) != QLatin1String("tools/call"))
        return Antwoord::rpcFout(QJsonObject{{QStringLiteral("code"), -32601},
                                             {QStringLiteral("message"), QStringLiteral("Method not found")}});
    return tool(verzoek.tool(), verzoek.argumenten());
}

VelmorDienst::Antwoord VelmorDienst::tool(const QString& naam, const QJsonObject& args) const
{
    auto gesprek = [this](const QString& id) -> std::optional<QJsonObject> {
        for (const QJsonValue& v : m_gesprekken)
            if (v.toObject().value(QLatin1String("id")) == id)
                return v.toObject();
        return std::nullopt;
    };

    if (naam == QLatin1String("lijst_gesprekken")) {
        static const QRegularExpression vorm(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$"));
        const QString vanTekst = args.value(QLatin1String("van")).toString();
        if (!vorm.match(vanTekst).hasMatch())
            return Antwoord::toolTekst(QStringLiteral("Ongeldige waarde voor van"), true);
        const QDateTime van = leesTijd(vanTekst);
        const int limiet = std::clamp(args.value(QLatin1String("limiet")).toInt(50), 1, 100);
        const int cursor = std::max(0, args.value(QLatin1String("cursor")).toInt(0));
        QList<QJsonObject> binnen;
        for (const QJsonValue& v : m_gesprekken) {
            QJsonObject g = v.toObject();
            if (leesTijd(g.value(QLatin1String("begin")).toString()) < van)
                continue;
            for (const char* sleutel : {"analyse", "transcript", "acties"})
                g.remove(QLatin1String(sleutel));
            binnen.append(g);
        }
        std::stable_sort(binnen.begin(), binnen.end(), [](const QJsonObject& a, const QJsonObject& b) {
            return leesTijd(a.value(QLatin1String("begin")).toString())
                > leesTijd(b.value(QLatin1String("begin")).toString());
        });
        QJsonArray pagina;
        for (qsizetype i = cursor; i < binnen.size() && i < cursor + limiet; ++i)
            pagina.append(binnen[i]);
        QJsonObject uit{{QStringLiteral("gesprekken"), pagina}};
        if (cursor + limiet < binnen.size())
            uit.insert(QStringLiteral("volgende"), cursor + limiet);
        return Antwoord::toolResultaat(uit);
    }
    if (naam == QLatin1String("gesprek_details")) {
        const auto g = gesprek(args.value(QLatin1String("gesprek_id")).toString());
        return g ? Antwoord::toolResultaat(*g) : Antwoord::toolTekst(geenToegang, true);
    }
    if (naam == QLatin1String("gesprek_tips")) {
        const QString id = args.value(QLatin1String("gesprek_id")).toString();
        if (!gesprek(id))
            return Antwoord::toolTekst(geenToegang, true);
        const QJsonArray tips = m_tips.value(id);
        const QString sinds = args.value(QLatin1String("sinds")).toString();
        const qsizetype vanaf =
            sinds.startsWith(QLatin1String("t-")) ? std::clamp<qsizetype>(sinds.mid(2).toInt(), 0, tips.size()) : 0;
        QJsonArray nieuw;
        for (qsizetype i = vanaf; i < tips.size(); ++i)
            nieuw.append(tips[i]);
        return Antwoord::toolResultaat(QJsonObject{{QStringLiteral("tips"), nieuw},
                                                   {QStringLiteral("tot"), QStringLiteral("t-%1").arg(tips.size())}});
    }
    if (naam == QLatin1String("lijst_agents"))
        return Antwoord::toolResultaat(QJsonObject{{QStringLiteral("agents"), m_agents}});
    if (naam == QLatin1String("caller_lookup_link")) {
        const QString id = args.value(QLatin1String("agent_id")).toString();
        const bool bestaat = std::any_of(m_agents.begin(), m_agents.end(), [&](const QJsonValue& a) {
            return a.toObject().value(QLatin1String("id")) == id;
        });
        if (!bestaat)
            return Antwoord::toolTekst(QStringLiteral("Agent niet gevonden"), true);
        return Antwoord::toolResultaat(m_links.value(id));
    }
    return Antwoord::rpcFout(QJsonObject{{QStringLiteral("code"), -32602},
                                         {QStringLiteral("message"), QStringLiteral("Unknown tool: %1").arg(naam)}});
}

VelmorDienst::Antwoord VelmorDienst::crm(const Verzoek& verzoek) const
{
    const QString token = verzoek.queryWaarde(QStringLiteral("token"));
    if (!m_crm.contains(token))
        return Antwoord::json(401, QJsonObject{{QStringLiteral("error"), QStringLiteral("Ongeldige lookup-token")}});
    const QString cli = cijfers(verzoek.queryWaarde(QStringLiteral("cli")));
    if (cli.size() < 7)
        return Antwoord::json(400, QJsonObject{{QStringLiteral("error"), QStringLiteral("Ongeldig nummer")}});
    for (const QJsonValue& v : m_crm.value(token)) {
        QJsonObject record = v.toObject();
        if (cijfers(record.value(QLatin1String("telefoon")).toString()).right(9) != cli.right(9))
            continue;
        record.insert(QStringLiteral("found"), true);
        return Antwoord::json(200, record);
    }
    return Antwoord::json(200, QJsonObject{{QStringLiteral("found"), false}, {QStringLiteral("success"), false}});
}

VelmorDienst::Antwoord VelmorDienst::registreer(const Verzoek& verzoek)
{
    const QJsonObject aanvraag = verzoek.json();
    const QJsonArray redirects = aanvraag.value(QLatin1String("redirect_uris")).toArray();
    const bool loopback =
        !redirects.isEmpty() && std::all_of(redirects.begin(), redirects.end(), [](const QJsonValue& r) {
            const QUrl url(r.toString());
            return url.scheme() == QLatin1String("http") && url.host() == QLatin1String("127.0.0.1")
                && url.path() == QLatin1String("/callback");
        });
    if (!loopback)
        return oauthFout(QStringLiteral("invalid_redirect_uri"),
                         QStringLiteral("Alleen http://127.0.0.1/callback is toegestaan"));
    if (aanvraag.value(QLatin1String("token_endpoint_auth_method")) != QLatin1String("none"))
        return oauthFout(QStringLiteral("invalid_client_metadata"), QStringLiteral("Alleen publieke clients"));
    const QString client = willekeurig(QStringLiteral("client-"));
    m_clients.insert(client);
    QJsonObject uit = aanvraag;
    uit.insert(QStringLiteral("client_id"), client);
    return Antwoord::json(201, uit);
}

VelmorDienst::Antwoord VelmorDienst::autoriseer(const Verzoek& verzoek)
{
    auto v = [&](const char* naam) { return verzoek.queryWaarde(QLatin1String(naam)); };
    QUrl terug(v("redirect_uri"));
    if (terug.scheme() != QLatin1String("http") || terug.host() != QLatin1String("127.0.0.1")
        || terug.path() != QLatin1String("/callback") || terug.port() <= 0)
        return Antwoord::ruw(400, "text/plain; charset=utf-8", "Ongeldige redirect_uri");

    QString fout = std::exchange(m_autorisatieFout, QString());
    if (fout.isEmpty()) {
        if (!m_clients.contains(v("client_id")))
            fout = QStringLiteral("invalid_client");
        else if (v("response_type") != QLatin1String("code") || v("code_challenge_method") != QLatin1String("S256")
                 || v("code_challenge").size() != 43 || v("state").isEmpty())
            fout = QStringLiteral("invalid_request");
        else if (v("scope") != scope)
            fout = QStringLiteral("invalid_scope");
        else if (v("resource") != adres() + QStringLiteral("/mcp"))
            fout = QStringLiteral("invalid_target");
    }
    // Built by hand: QUrlQuery would leave a "+" in a value unescaped.
    auto item = [](const QString& naam, const QString& waarde) {
        return naam + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(waarde));
    };
    QStringList items;
    if (fout.isEmpty()) {
        const QString code = willekeurig(QStringLiteral("code-"));
        m_codes.insert(code, Code{v("client_id"), v("redirect_uri"), v("code_challenge")});
        items << item(QStringLiteral("code"), code);
    } else {
        items << item(QStringLiteral("error"), fout);
    }
    items << item(QStringLiteral("state"), v("state")) << item(QStringLiteral("iss"), adres());
    terug.setQuery(items.join(QLatin1Char('&')), QUrl::StrictMode);
    return Antwoord::doorsturen(302, terug.toString(QUrl::FullyEncoded));
}

VelmorDienst::Antwoord VelmorDienst::geefTokens(const QString& client, bool metRefresh)
{
    const QString toegang = willekeurig(QStringLiteral("vlm_at_"));
    QJsonObject uit{
        {QStringLiteral("access_token"), toegang},
        {QStringLiteral("token_type"), QStringLiteral("Bearer")},
        {QStringLiteral("expires_in"), 3600},
        {QStringLiteral("scope"), scope},
    };
    QString refresh;
    if (metRefresh) {
        refresh = willekeurig(QStringLiteral("vlm_rt_"));
        m_refresh.insert(refresh, client);
        uit.insert(QStringLiteral("refresh_token"), refresh);
    }
    m_toegang.insert(toegang, refresh);
    m_uitgegeven.append(toegang);
    return Antwoord::json(200, uit);
}

VelmorDienst::Antwoord VelmorDienst::token(const Verzoek& verzoek)
{
    const auto f = verzoek.formulier();
    if (f.value(QStringLiteral("resource")) != adres() + QStringLiteral("/mcp"))
        return oauthFout(QStringLiteral("invalid_target"), QStringLiteral("Onbekende resource"));
    const QString soort = f.value(QStringLiteral("grant_type"));
    const QString client = f.value(QStringLiteral("client_id"));
    if (soort == QLatin1String("authorization_code")) {
        const auto code = m_codes.take(f.value(QStringLiteral("code")));
        if (code.client.isEmpty() || code.client != client)
            return oauthFout(QStringLiteral("invalid_grant"), QStringLiteral("Onbekende of gebruikte code"));
        if (code.redirect != f.value(QStringLiteral("redirect_uri")))
            return oauthFout(QStringLiteral("invalid_grant"), QStringLiteral("redirect_uri klopt niet"));
        if (pkce(f.value(QStringLiteral("code_verifier"))) != code.challenge)
            return oauthFout(QStringLiteral("invalid_grant"), QStringLiteral("code_verifier klopt niet"));
        return geefTokens(client, true);
    }
    if (soort == QLatin1String("refresh_token")) {
        const QString refresh = f.value(QStringLiteral("refresh_token"));
        if (!m_refresh.contains(refresh) || m_refresh.value(refresh) != client)
            return oauthFout(QStringLiteral("invalid_grant"), QStringLiteral("Refresh-token ongeldig of ingetrokken"));
        Antwoord a = geefTokens(client, false);
        // The new access token belongs to the same refresh token.
        const QString toegang = m_uitgegeven.constLast();
        m_toegang.insert(toegang, refresh);
        return a;
    }
    return oauthFout(QStringLiteral("unsupported_grant_type"), QStringLiteral("Onbekend grant_type"));
}

VelmorDienst::Antwoord VelmorDienst::trekIn(const Verzoek& verzoek)
{
    const QString refresh = verzoek.formulier().value(QStringLiteral("token"));
    if (m_refresh.remove(refresh)) {
        for (auto it = m_toegang.begin(); it != m_toegang.end();)
            it = it.value() == refresh ? m_toegang.erase(it) : std::next(it);
    }
    return Antwoord::ruw(200, QByteArray(), QByteArray());
}
