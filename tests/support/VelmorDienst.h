#pragma once

#include "base/Klok.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QQueue>
#include <QSet>
#include <QString>
#include <QUrlQuery>

#include <functional>
#include <memory>
#include <optional>

class QTcpServer;
class QTcpSocket;

// A stand-in for the Velmor service: a small HTTP/1.1 server on 127.0.0.1 that
// speaks what the app relies on, and nothing more.
//
// - MCP: POST /functions/v1/mcp, JSON-RPC 2.0 "tools/call" for the tools
//   lijst_gesprekken (filtered by "van", paged by "limiet"/"cursor", next page
//   in "volgende"), gesprek_details, gesprek_tips ("sinds"/"tot"),
//   lijst_agents and caller_lookup_link; a Bearer credential (an MCP key
//   added with voegSleutelToe, or an access token it issued) is required.
// - CRM: GET /functions/v1/caller-lookup?token=…&cli=….
// - OAuth on the same address as issuer: /register, /authorize (redirects to
//   the loopback callback with code, state and iss), /token (authorization
//   code with PKCE S256, refresh token), /revoke.
//
// Each test scripts what it needs: one-off answers per route (volgende), a
// rule that sees every request first (zetRegel), delays on the given clock,
// stalls, dropped connections and event-stream answers. Every request is
// logged (verzoeken) before it is answered.
class VelmorDienst : public QObject {
    Q_OBJECT
public:
    struct Verzoek {
        QByteArray methode;
        QString pad; // without the query
        QUrlQuery query;
        QList<std::pair<QByteArray, QByteArray>> headers;
        QByteArray body;

        // The first header of that name, names compared without case.
        QByteArray header(const QByteArray& naam) const;
        bool heeftHeader(const QByteArray& naam) const;
        // The body as a JSON object, else empty.
        QJsonObject json() const;
        // A form-encoded body ("+" is a blank).
        QMap<QString, QString> formulier() const;
        // A query item, percent-decoded.
        QString queryWaarde(const QString& naam) const;
        // For a tools/call: the tool's name and arguments.
        QString tool() const;
        QJsonObject argumenten() const;
        // The tool name for MCP calls, else the path.
        QString route() const;
    };

    struct Antwoord {
        int status = 200;
        QList<std::pair<QByteArray, QByteArray>> headers;
        QByteArray body;
        // A JSON-RPC message; "jsonrpc" and the request's "id" are added when sent.
        std::optional<QJsonObject> rpc;
        Klok::Duur vertraging{0};
        bool hangt = false;    // never answers
        bool verbreek = false; // closes the connection without an answer
        // Sent in this many pieces, `tussenpoos` apart on the clock: the
        // head with the first piece of the body, then the rest of it.
        int delen = 1;
        Klok::Duur tussenpoos{0};
        // Sent without a length: the body ends when the connection closes.
        bool zonderLengte = false;

        Antwoord na(Klok::Duur duur) const;
        Antwoord inDelen(int aantal, Klok::Duur tussenpozen) const;
        Antwoord alsZonderLengte() const;

        static Antwoord json(int status, const QJsonValue& body);
        static Antwoord ruw(int status, const QByteArray& type, const QByteArray& body);
        static Antwoord doorsturen(int status, const QString& naar);
        // A tool result whose first content element holds `tekst`.
        static Antwoord toolTekst(const QString& tekst, bool isError = false);
        // A tool result holding `waarde` as compact JSON text.
        static Antwoord toolResultaat(const QJsonValue& waarde);
        // A JSON-RPC error object.
        static Antwoord rpcFout(const QJsonObject& fout);
        // Any JSON-RPC message.
        static Antwoord rpcBericht(const QJsonObject& bericht);
        static Antwoord stil();
        static Antwoord zonderAntwoord();
    };

    using Regel = std::function<std::optional<Antwoord>(const Verzoek&)>;

    // An MCP key that every new stand-in accepts.
    static const QString testSleutel;

    explicit VelmorDienst(Klok& klok = Klok::systeem(), QObject* ouder = nullptr);
    ~VelmorDienst() override;

    // Listens on 127.0.0.1 (or another loopback address, as a second host);
    // port 0 lets the system choose.
    bool start(quint16 poort = 0, const QString& host = QStringLiteral("127.0.0.1"));
    quint16 poort() const;
    // "http://<host>:<port>": the app's "velmorBase" and the OAuth issuer.
    QString adres() const;

    // Service data. Conversations are whole objects as gesprek_details gives
    // them; lijst_gesprekken leaves out "analyse", "transcript" and "acties".
    void zetGesprekken(const QJsonArray& gesprekken);
    void zetTips(const QString& gesprekId, const QJsonArray& tips);
    void zetAgents(const QJsonArray& agents);
    // The answer of caller_lookup_link for an agent; other agents get {}.
    void zetLookupLink(const QString& agentId, const QJsonObject& antwoord);
    // CRM records of a lookup token, found by the last 9 digits of "telefoon".
    void zetCrm(const QString& token, const QJsonArray& records);
    void voegSleutelToe(const QString& sleutel);
    // Sample data from a JSON file (see fixtures/velmor-dienst.json); a
    // conversation's "begin_minuten_geleden" becomes "begin" relative to now.
    bool laadVoorbeeld(const QString& pad);

    // The next /authorize redirects with this error code instead of a code.
    void zetAutorisatieFout(const QString& fout);
    // Every access token issued so far stops working.
    void verloopToegang();
    QStringList uitgegevenToegang() const;
    QStringList geregistreerdeClients() const;

    void volgende(const QString& route, const Antwoord& antwoord);
    // Every answer on `route` (on every route when it is empty) waits this
    // long on the stand-in's clock, unless it was scripted with a delay.
    void zetVertraging(Klok::Duur duur, const QString& route = {});
    void zetRegel(Regel regel);
    // Answers every JSON-RPC message as text/event-stream: first a
    // notification, then the response. `openHouden` keeps the stream open
    // afterwards, as a server may.
    void zetEventStream(bool aan, bool openHouden = false);

    const QList<Verzoek>& verzoeken() const { return m_verzoeken; }
    QList<Verzoek> verzoeken(const QString& route) const;
    void wisLog() { m_verzoeken.clear(); }

Q_SIGNALS:
    void ontvangen(const VelmorDienst::Verzoek& verzoek);

private:
    struct Verbinding;
    struct Code {
        QString client, redirect, challenge;
    };

    void nieuweVerbinding();
    void verwerk(const std::shared_ptr<Verbinding>& verbinding);
    void stuur(const std::shared_ptr<Verbinding>& verbinding, const Verzoek& verzoek, Antwoord antwoord);
    void stuurDelen(const std::shared_ptr<Verbinding>& verbinding, QByteArrayList delen, Klok::Duur tussenpoos,
                    std::function<void()> klaar);
    QByteArray verpak(const Verzoek& verzoek, const Antwoord& antwoord, bool& sluiten, bool& openHouden) const;

    Antwoord beantwoord(const Verzoek& verzoek);
    Antwoord mcp(const Verzoek& verzoek);
    Antwoord tool(const QString& naam, const QJsonObject& argumenten) const;
    Antwoord crm(const Verzoek& verzoek) const;
    Antwoord registreer(const Verzoek& verzoek);
    Antwoord autoriseer(const Verzoek& verzoek);
    Antwoord token(const Verzoek& verzoek);
    Antwoord trekIn(const Verzoek& verzoek);
    Antwoord geefTokens(const QString& client, bool metRefresh);

    Klok& m_klok;
    QTcpServer* m_server;
    QHash<QTcpSocket*, std::shared_ptr<Verbinding>> m_verbindingen;
    QList<Verzoek> m_verzoeken;
    QHash<QString, QQueue<Antwoord>> m_volgende;
    Regel m_regel;
    QHash<QString, Klok::Duur> m_vertraging;
    bool m_eventStream = false;
    bool m_streamOpen = false;

    QJsonArray m_gesprekken;
    QHash<QString, QJsonArray> m_tips;
    QJsonArray m_agents;
    QHash<QString, QJsonObject> m_links;
    QHash<QString, QJsonArray> m_crm;
    QSet<QString> m_sleutels;

    QSet<QString> m_clients;
    QHash<QString, Code> m_codes;
    QHash<QString, QString> m_refresh; // refresh token -> client
    QHash<QString, QString> m_toegang; // access token -> refresh token ("" without)
    QStringList m_uitgegeven;
    QString m_autorisatieFout;
};
