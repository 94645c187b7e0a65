#pragma once

#include "base/Klok.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>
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

    // Without progress for this long, a request counts as failed.
    static constexpr std::chrono::seconds tijdslimiet{20};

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
    // One CRM caller lookup; nothing on any failure.
    QCoro::Task<std::optional<QJsonObject>> callerLookup(QString token, QString cli, Token annulering = {});

Q_SIGNALS:
    // The link state may have changed (signed in or out, MCP key stored or
    // cleared, lookup sources loaded).
    void koppelingGewijzigd();

private:
    struct Ontvangen;
    QCoro::Task<Ontvangen> stuur(QNetworkRequest verzoek, std::optional<QByteArray> body, Token annulering,
                                 std::optional<qint64> rpcId);

    Instellingen& m_instellingen;
    Kluis& m_kluis;
    OAuthBron& m_oauth;
    Klok& m_klok;
    QNetworkAccessManager* m_net;
    qint64 m_rpcID = 0;
};

QString beschrijving(const VelmorClient::Fout& fout);
