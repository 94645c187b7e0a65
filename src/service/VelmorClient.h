#pragma once

#include "base/Klok.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>

class Instellingen;
class Kluis;
class OAuthBron;
class QNetworkAccessManager;
class QNetworkRequest;

// The one gateway to the Velmor service: MCP tool calls (JSON-RPC 2.0 over
// HTTPS POST) and the REST caller lookup. It picks the credential, turns every
// failure into one Dutch sentence and logs how long each tool call took.
class VelmorClient : public QObject {
    Q_OBJECT
public:
    // A failure the caller can show: one Dutch sentence.
    struct Fout {
        QString tekst;
    };
    // The caller's own token was cancelled. Never shown.
    struct Geannuleerd {};
    template <typename T>
    using Uitkomst = std::variant<T, Fout, Geannuleerd>;

    // One caller-lookup source: the token with which an agent's CRM lookup is
    // called. Stored as a JSON object with the keys "token", "agentID", "naam".
    struct LookupBron {
        QString token;
        std::optional<QString> agentID; // nothing for a token typed in by hand
        std::optional<QString> naam;

        // Nothing unless `json` is an object with a non-empty text "token".
        static std::optional<LookupBron> lees(const QJsonValue& json);
        QJsonObject json() const;
        bool operator==(const LookupBron&) const = default;
    };
    // The stored list of sources: a JSON array, or (older stores) one token a line.
    static QList<LookupBron> leesBronnen(const QString& tekst);
    static QString schrijfBronnen(const QList<LookupBron>& bronnen);

    // What asking for an agent's lookup token gave: a source to add, a reason
    // why the agent cannot be used, or the failure.
    struct Klaar {
        LookupBron bron;
    };
    struct NietBruikbaar {
        QString tekst;
    };
    using LookupKeuze = std::variant<Klaar, NietBruikbaar, Fout>;

    // An active voice agent of the service.
    struct Agent {
        QString id;
        QString naam;
        bool operator==(const Agent&) const = default;
    };
    // The answer of "lijst_agents": active voice agents in natural order of name.
    static QList<Agent> leesAgents(const QJsonValue& antwoord);

    // The readers of the service's answers, apart from the network: a tool
    // call's answer (status and body), a caller lookup's body, and the
    // JSON-RPC response with `id` in an event stream that came in these
    // pieces (empty when there is none). A failure's text from the service
    // comes cut to a paragraph and scrubbed.
    static Uitkomst<QJsonValue> leesToolAntwoord(int status, const QByteArray& antwoord);
    static std::optional<QJsonObject> leesLookup(const QByteArray& antwoord);
    static QByteArray leesStroom(const QByteArrayList& stukken, qint64 id);

    // The error says the service has no such tool.
    static bool isOnbekendeTool(const QString& fout);

    // The two credential forms a user may paste.
    static inline const QString mcpVoorvoegsel = QStringLiteral("vlm_live_");
    static inline const QString toegangVoorvoegsel = QStringLiteral("vlm_at_");

    // Without progress for this long, a request counts as failed.
    static constexpr std::chrono::seconds tijdslimiet{20};
    // However it trickles, a request that has not ended by then has failed.
    static constexpr std::chrono::seconds termijn{60};

    VelmorClient(Instellingen& instellingen, Kluis& kluis, OAuthBron& oauth, Klok& klok = Klok::systeem(),
                 QObject* ouder = nullptr);
    ~VelmorClient() override;
    static VelmorClient& shared();

    // "velmorBase", or the built-in address when that is empty. Used as it is.
    QString basisURL() const;
    // `basis` + `pad` when that is an https address, or plain http on a
    // loopback host; nothing otherwise.
    static std::optional<QUrl> adres(const QString& basis, const QString& pad);

    bool isGekoppeld() const;
    // The credential of a tool call: the OAuth access token while signed in,
    // else the stored MCP key.
    QCoro::Task<Uitkomst<QString>> bearer(Token annulering = {});
    // One MCP tool call. `sleutel` replaces the credential (to test a key
    // before it is stored). Gives the parsed JSON of the tool's text result.
    QCoro::Task<Uitkomst<QJsonValue>> tool(QString naam, QJsonObject argumenten, Token annulering = {},
                                           std::optional<QString> sleutel = std::nullopt);
    // The same, read on by `lezer` into what the caller keeps. A large
    // answer is parsed and read on a thread of the pool, so `lezer` uses
    // nothing but the value it is given (and thread-safe helpers).
    template <typename Lezer>
    requires std::invocable<Lezer&, const QJsonValue&>
        QCoro::Task<Uitkomst<std::invoke_result_t<Lezer&, const QJsonValue&>>> tool(QString naam,
                                                                                    QJsonObject argumenten, Lezer lezer,
                                                                                    Token annulering = {});
    // Resumes once every tool call under way has handed its body over to
    // the network, or after `hoogstens`. Qt asks the GUI thread for a body
    // only once the connection stands, so a long job there (building a
    // card) would hold a request back that was sent before it.
    QCoro::Task<> verstuurd(std::chrono::milliseconds hoogstens);
    // One CRM caller lookup; nothing on any failure.
    QCoro::Task<std::optional<QJsonObject>> callerLookup(QString token, QString cli, Token annulering = {});

    // Loads the caller-lookup sources from the vault, once per process, and
    // then reports koppelingGewijzigd. While the vault cannot be read nothing
    // is loaded, and the next call reads again. Calls made while a read is
    // under way wait for that read instead of queueing reads of their own.
    QCoro::Task<> laadGeheimen();
    bool tokensGeladen() const { return m_tokensGeladen; }
    // Empty until the sources are loaded or set.
    const QList<LookupBron>& lookupBronnen() const { return m_bronnen; }
    QStringList lookupTokens() const;
    // Replaces the sources at once; the result says whether the vault holds them.
    QCoro::Task<bool> setLookupBronnen(QList<LookupBron> bronnen);

    // One-source changes, made on the list the client holds, so that a window
    // never writes an old copy back over another window's change. Each takes
    // effect at once and goes to the vault in the order made. Before the
    // stored list is loaded nothing changes (it would overwrite that list).
    // The result says whether the list changed.
    //
    // Adds `bron` at the end, in place of every source with its token or,
    // when it has one, its agent.
    bool kiesBron(const LookupBron& bron);
    // Adds a pasted token (see plakToken) unless a source already has it.
    bool voegTokenToe(const QString& geplakt);
    // Removes every source equal to `bron`.
    bool verwijderBron(const LookupBron& bron);
    // Removes every source of the agent.
    bool verwijderAgent(const QString& agentID);
    // The token a pasted text gives: trimmed of whitespace and line breaks,
    // and at least 16 characters; nothing otherwise. One rule for the button
    // that adds and for the adding.
    static std::optional<QString> plakToken(const QString& geplakt);
    static constexpr qsizetype minTokenLengte = 16;
    // Stores the key (trimmed), or removes it for nothing or blanks. The link
    // flag is set only once the vault holds the key; removing clears it at once.
    // The result says whether the vault took the change.
    QCoro::Task<bool> setMcpSleutel(std::optional<QString> sleutel);
    // Checks a pasted key's form, tries it on the service and stores it.
    // Nothing on success, else the Dutch message to show.
    QCoro::Task<std::optional<QString>> koppelSleutel(QString geplakt, Token annulering = {});
    QCoro::Task<LookupKeuze> kiesLookup(QString agentID, QString naam, Token annulering = {});
    QCoro::Task<Uitkomst<QList<Agent>>> telefoonAgents(Token annulering = {});

Q_SIGNALS:
    // The link state may have changed (signed in or out, MCP key stored or
    // cleared, lookup sources loaded).
    void koppelingGewijzigd();
    // The sources changed: loaded, set, or one of them added, replaced or removed.
    void bronnenGewijzigd();
    // A read of the lookup sources ended, loaded or not.
    void geheimenGelezen();
    // Every tool call under way has handed its body over.
    void allesVerstuurd();

private:
    struct Ontvangen;
    // A tool call's answer as it came: its HTTP status and body.
    struct Ruw {
        int status = 0;
        QByteArray body;
    };
    QCoro::Task<Uitkomst<Ruw>> vraag(QString naam, QJsonObject argumenten, Token annulering,
                                     std::optional<QString> sleutel);
    // Runs `werk`, the reading of something `grootte` long: here, or on a
    // thread of the pool when it is large.
    static QCoro::Task<> leesErgens(qsizetype grootte, std::function<void()> werk);
    // The answer read by `lezer`, where its size decides.
    template <typename Lezer>
    static QCoro::Task<Uitkomst<std::invoke_result_t<Lezer&, const QJsonValue&>>> gelezen(Uitkomst<Ruw> ontvangen,
                                                                                          Lezer lezer);
    bool zetBronnen(QList<LookupBron> bronnen);
    QCoro::Task<Ontvangen> stuur(QNetworkRequest verzoek, std::optional<QByteArray> body, Token annulering,
                                 std::optional<qint64> rpcId);

    Instellingen& m_instellingen;
    Kluis& m_kluis;
    OAuthBron& m_oauth;
    Klok& m_klok;
    QNetworkAccessManager* m_net;
    qint64 m_rpcID = 0;
    // Tool calls whose body the network has not taken yet.
    int m_teVersturen = 0;
    QList<LookupBron> m_bronnen;
    bool m_tokensGeladen = false;
    bool m_geheimenLezen = false;
    // Counts changes of the MCP key, so that a slow store cannot undo a later one.
    quint64 m_sleutelWijziging = 0;
};

QString beschrijving(const VelmorClient::Fout& fout);

template <typename Lezer>
QCoro::Task<VelmorClient::Uitkomst<std::invoke_result_t<Lezer&, const QJsonValue&>>> VelmorClient::gelezen(
    Uitkomst<Ruw> ontvangen, Lezer lezer)
{
    using T = std::invoke_result_t<Lezer&, const QJsonValue&>;
    if (auto* fout = std::get_if<Fout>(&ontvangen))
        co_return *fout;
    if (std::holds_alternative<Geannuleerd>(ontvangen))
        co_return Geannuleerd{};
    const Ruw ruw = std::get<Ruw>(std::move(ontvangen));
    auto uit = std::make_shared<Uitkomst<T>>(Geannuleerd{});
    auto lezen = leesErgens(ruw.body.size(), [uit, ruw, lezer]() mutable {
        const Uitkomst<QJsonValue> uitkomst = leesToolAntwoord(ruw.status, ruw.body);
        if (const auto* waarde = std::get_if<QJsonValue>(&uitkomst))
            *uit = lezer(*waarde);
        else if (const auto* fout = std::get_if<Fout>(&uitkomst))
            *uit = *fout;
    });
    co_await lezen;
    co_return std::move(*uit);
}

template <typename Lezer>
requires std::invocable<Lezer&, const QJsonValue&>
    QCoro::Task<VelmorClient::Uitkomst<std::invoke_result_t<Lezer&, const QJsonValue&>>> VelmorClient::tool(
        QString naam, QJsonObject argumenten, Lezer lezer, Token annulering)
{
    auto vragen = vraag(std::move(naam), std::move(argumenten), std::move(annulering), std::nullopt);
    auto lezen = gelezen(co_await vragen, std::move(lezer));
    co_return co_await lezen;
}
